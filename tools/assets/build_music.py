#!/usr/bin/python3
"""Arranges the tunes of assets/music/tunes.py, renders them with FluidR3_GM and writes
seamless Ogg Vorbis loops to <out>/music/, and <out>/snd/music.ini.

usage: build_music.py <repo> <out data folder> <work folder>
"""
import os
import re
import subprocess
import sys

import mido
import numpy as np

repo, out, work = sys.argv[1:4]
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(repo, "assets", "music"))
import dsp  # noqa: E402
import tunes as T  # noqa: E402

TPQ = 480
LENGTHS = {"w": 4.0, "h": 2.0, "q": 1.0, "e": 0.5, "s": 0.25}
STEPS = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def pitch(name):
    m = re.fullmatch(r"([A-G])([#b]?)(-?\d)", name)
    if not m:
        raise ValueError("bad note %r" % name)
    n = STEPS[m.group(1)] + {"#": 1, "b": -1, "": 0}[m.group(2)]
    return 12 * (int(m.group(3)) + 1) + n


def length(tok):
    dotted = tok.endswith(".")
    v = LENGTHS[tok.rstrip(".")]
    return v * 1.5 if dotted else v


def parse_voice(text, beats):
    """-> list of (start_beat, midi_note or None, length_beats); checks every bar."""
    notes, t = [], 0.0
    for b, bar in enumerate(text.split("|")):
        start = t
        for tok in bar.split():
            name, ln = tok.split(":")
            d = length(ln)
            notes.append((t, None if name == "R" else pitch(name), d))
            t += d
        if abs(t - start - beats) > 1e-9:
            raise ValueError("bar %d holds %g beats, not %d: %s" % (b + 1, t - start, beats, bar))
    return notes, t


def chord_notes(name):
    m = re.fullmatch(r"([A-G][#b]?)(m?)(7?)", name)
    root = pitch(m.group(1) + "3")
    third = 3 if m.group(2) else 4
    out = [root, root + third, root + 7]
    if m.group(3):
        out.append(root + 10)
    return out


def parse_chords(text, beats):
    chords, t = [], 0.0
    for b, bar in enumerate(text.split("|")):
        start = t
        for tok in bar.split():
            name, n = tok.split(":")
            chords.append((t, chord_notes(name), float(n)))
            t += float(n)
        if abs(t - start - beats) > 1e-9:
            raise ValueError("chord bar %d holds %g beats" % (b + 1, t - start))
    return chords, t


class Song:
    def __init__(self):
        self.events = []  # (tick, order, channel, kind, a, b)

    def note(self, ch, beat, note, dur, vel, gate=0.92):
        if note is None:
            return
        on = int(round(beat * TPQ))
        off = int(round((beat + dur * gate) * TPQ))
        self.events.append((on, 1, ch, "note_on", note, vel))
        self.events.append((off, 0, ch, "note_off", note, 0))


# How each style voices a tune: the programs of its channels, and the parts it plays.
#   lead      channel of the melody (first section) and of later sections (a second colour)
#   double    channel doubling the melody an octave up, with its velocity (None: no double)
#   bass      "oompah" (root on beat one, fifth on beat three), "waltz" (root, then chords on
#             beats two and three), "harp" (broken chords in eighths) or "long" (held roots)
#   pad       velocity of the held chord on channel 4 (0: none)
#   drums     "march", "waltz", "soft" (a triangle every other bar) or "" (none)
STYLES = {
    "waltz": dict(programs={0: T.CELESTA, 1: T.FLUTE, 3: T.PIZZ, 4: T.STRINGS, 5: T.GLOCK},
                  lead=(0, 1), lead_vel=96, double=(5, 52), double_from=1, bass="waltz", pad=50,
                  drums="waltz"),
    "march": dict(programs={0: T.FLUTE, 2: T.PIANO, 3: T.TUBA, 4: T.STRINGS, 5: T.GLOCK},
                  lead=(0, 0), lead_vel=104, double=(5, 60), double_from=0, bass="oompah", pad=42,
                  drums="march"),
    "polka": dict(programs={0: T.CLARINET, 1: T.FLUTE, 2: T.ACCORDION, 3: T.TUBA, 4: T.STRINGS,
                            5: T.GLOCK},
                  lead=(0, 1), lead_vel=100, double=(5, 54), double_from=0, bass="oompah", pad=36,
                  drums="march"),
    "dusk": dict(programs={0: T.OBOE, 1: T.FLUTE, 2: T.HARP, 3: T.PIZZ, 4: T.STRINGS, 5: T.CELESTA},
                 lead=(1, 0), lead_vel=92, double=(5, 40), double_from=1, bass="harp", pad=46,
                 drums="soft"),
    "night": dict(programs={0: T.CELESTA, 1: T.MUSIC_BOX, 2: T.HARP, 3: T.ACOUSTIC_BASS, 4: T.STRINGS,
                            5: T.CHOIR},
                  lead=(0, 1), lead_vel=90, double=None, double_from=0, bass="harp", pad=44,
                  drums="soft"),
    "box": dict(programs={0: T.MUSIC_BOX, 1: T.VIBES, 2: T.CELESTA, 3: T.PIZZ, 4: T.STRINGS, 5: T.GLOCK},
                lead=(0, 1), lead_vel=96, double=(5, 34), double_from=1, bass="oompah", pad=34,
                drums=""),
    "fanfare": dict(programs={0: T.BRASS, 2: T.PIANO, 3: T.TUBA, 4: T.STRINGS, 5: T.GLOCK},
                    lead=(0, 0), lead_vel=108, double=(5, 70), double_from=0, bass="long", pad=56,
                    drums="fanfare"),
    "sigh": dict(programs={0: T.TROMBONE, 3: T.TUBA, 4: T.STRINGS},
                 lead=(0, 0), lead_vel=96, double=None, double_from=0, bass="long", pad=40,
                 drums=""),
}


def transposed(notes, semitones):
    return [(s, None if n is None else n + semitones, d) for s, n, d in notes]


def play_bass(song, style, beats, t0, s, notes, d):
    """The bass and the chord part of one chord lasting d beats from beat s."""
    if style["bass"] == "long":
        song.note(3, t0 + s, notes[0] - 12, d, 80, gate=1.0)
        return
    for k in range(int(round(d))):
        beat = s + k
        in_bar = round(beat) % beats
        if style["bass"] == "harp":
            # the chord broken in eighths: root, fifth, tenth, fifth
            broken = [notes[0], notes[2], notes[1] + 12, notes[2]]
            for h in range(2):
                song.note(2, t0 + beat + 0.5 * h, broken[(2 * k + h) % 4], 0.5, 58, gate=1.6)
            if in_bar == 0:
                song.note(3, t0 + beat, notes[0] - 12, beats, 70, gate=0.95)
        elif style["bass"] == "waltz":
            if in_bar == 0:
                song.note(3, t0 + beat, notes[0] - 12, 1, 84)
            else:
                for n in notes[:3]:
                    song.note(3, t0 + beat, n + 12, 1, 52)
        else:  # oompah
            if in_bar in (0, 2):
                song.note(3, t0 + beat, (notes[0] if in_bar == 0 else notes[0] + 7) - 12, 1, 92)
            else:
                for n in notes:
                    song.note(2, t0 + beat, n + 12, 0.5, 66)


def play_drums(song, style, beats, nbeats):
    for b in range(nbeats):
        in_bar = b % beats
        bar = b // beats
        kind = style["drums"]
        if kind == "waltz":
            if in_bar == 0 and bar % 2 == 0:
                song.note(9, b, T.TRIANGLE, 0.5, 38)
            if in_bar != 0:
                song.note(9, b, T.JINGLE, 0.5, 42)
        elif kind == "march":
            song.note(9, b, T.JINGLE, 0.25, 84)
            song.note(9, b + 0.5, T.JINGLE, 0.25, 58)
            if in_bar in (0, 2):
                song.note(9, b, T.KICK, 0.5, 72)
            else:
                song.note(9, b, T.BRUSH, 0.5, 46)
        elif kind == "soft":
            if in_bar == 0 and bar % 2 == 0:
                song.note(9, b, T.TRIANGLE, 0.5, 34)
        elif kind == "fanfare":
            if b == 0:
                song.note(9, b, T.CRASH, 2, 70)
            song.note(9, b, T.TAMBOURINE, 0.5, 50)


def arrange(track):
    beats = track["beats"]
    style = STYLES[track["style"]]
    song = Song()
    t0 = 0.0
    for idx, section in enumerate(track["sections"]):
        mel_text, chord_text = section[:2]
        shift = section[2] if len(section) > 2 else 0
        mel, total = parse_voice(mel_text, beats)
        chords, ctotal = parse_chords(chord_text, beats)
        assert abs(total - ctotal) < 1e-9, "melody and chords differ in length"
        mel = transposed(mel, shift)
        lead = style["lead"][0 if idx == 0 else 1]
        for s, n, d in mel:
            song.note(lead, t0 + s, n, d, style["lead_vel"])
            if style["double"] and idx >= style["double_from"]:
                ch, vel = style["double"]
                song.note(ch, t0 + s, None if n is None else n + 12, d, vel)
        for s, notes, d in chords:
            notes = [n + shift for n in notes]
            play_bass(song, style, beats, t0, s, notes, d)
            if style["pad"]:
                for n in notes[:3]:
                    song.note(4, t0 + s, n + 12, d, style["pad"], gate=1.0)
        t0 += total
    play_drums(song, style, beats, int(round(t0)))
    return song, t0


def write_midi(path, song, pass_beats, tempo_bpm, programs, passes=3):
    mid = mido.MidiFile(ticks_per_beat=TPQ)
    tr = mido.MidiTrack()
    mid.tracks.append(tr)
    tempo = mido.bpm2tempo(tempo_bpm)
    tr.append(mido.MetaMessage("set_tempo", tempo=tempo, time=0))
    for ch, prog in sorted(programs.items()):
        tr.append(mido.Message("program_change", channel=ch, program=prog, time=0))
        tr.append(mido.Message("control_change", channel=ch, control=91, value=50, time=0))
    pass_ticks = int(round(pass_beats * TPQ))
    evs = []
    for p in range(passes):
        for tick, order, ch, kind, a, b in song.events:
            evs.append((tick + p * pass_ticks, order, ch, kind, a, b))
    evs.sort()
    now = 0
    for tick, order, ch, kind, a, b in evs:
        tr.append(mido.Message(kind, channel=ch, note=a, velocity=b, time=tick - now))
        now = tick
    tr.append(mido.MetaMessage("end_of_track", time=TPQ * 8))
    mid.save(path)
    return tempo


MUSIC_LUFS, _, MUSIC_PEAK_DB = dsp.LOUDNESS["music"]
JINGLE_LUFS, _, JINGLE_PEAK_DB = dsp.LOUDNESS["jingle"]
JINGLE_TAIL_S = 2.0

music_dir = os.path.join(out, "music")
os.makedirs(music_dir, exist_ok=True)
mdir = os.path.join(work, "music")
os.makedirs(mdir, exist_ok=True)
report = []
for i, (name, track) in enumerate(sorted(T.TRACKS.items())):
    song, pass_beats = arrange(track)
    mpath = os.path.join(mdir, name + ".mid")
    looping = track.get("loop", True)
    tempo_us = write_midi(mpath, song, pass_beats, track["tempo"], STYLES[track["style"]]["programs"],
                          passes=3 if looping else 1)
    st = dsp.fluid(mpath, gain=0.5)
    loop_len = int(round(pass_beats * tempo_us / 1e6 * dsp.RATE))
    if looping:
        x = dsp.loop_seamless(st, loop_len, blend=0.01)
        x = dsp.normalise_loudness(x, MUSIC_LUFS, MUSIC_PEAK_DB)
    else:
        # played once: the last chord rings out and fades
        n = min(len(st), loop_len + int(JINGLE_TAIL_S * dsp.RATE))
        x = np.array(st[:n]) * np.linspace(1, 0, n)[:, None] ** 0.25
        x = dsp.normalise_loudness(x, JINGLE_LUFS, JINGLE_PEAK_DB)
    dsp.write_ogg(os.path.join(music_dir, name + ".ogg"), x, quality=3, serial=2000 + i)
    report.append("%s: %d beats, %.2f s" % (name, pass_beats, len(x) / dsp.RATE))

lines = [
    "; Music of Tinsel Trails. Generated by scripts/build-assets.sh from assets/music/;",
    "; edit the tunes there, not this file. Music is played by its section name.",
    "[main]",
    "mode=1",
    "loop=1",
    "once=0",
    "minvolume=0",
    "maxvolume=1",
    "pan=0",
    "minfrq=1",
    "maxfrq=1",
    "fade_period=1000",
]
for name in sorted(T.TRACKS):
    lines += ["", "[%s]" % name, "name=data/music/%s.ogg" % name]
    if not T.TRACKS[name].get("loop", True):
        lines.append("loop=0")
# the music of a place: one of its tracks, chosen at random each time it starts
for place, tracks in T.PLACES.items():
    lines += ["", "[%s]" % place] + ["name%d=%s" % (k, t) for k, t in enumerate(tracks)]
snd = os.path.join(out, "snd")
os.makedirs(snd, exist_ok=True)
with open(os.path.join(snd, "music.ini"), "w", encoding="latin-1", newline="\n") as f:
    f.write("\n".join(lines) + "\n")
print("\n".join(report))
