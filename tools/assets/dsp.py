"""Small sound-making helpers for the sound recipes (assets/sound/*.py).

Signals are numpy float64 arrays at 44100 Hz, mono unless stated. Filters and reverb go
through sox (run with -R, so its random numbers repeat); notes played on instruments go
through fluidsynth with the FluidR3_GM sound font. Everything is deterministic.
"""
import os
import re
import subprocess
import tempfile

import mido
import numpy as np

RATE = 44100
SOUNDFONT = "/usr/share/sounds/sf2/FluidR3_GM.sf2"
_tmp = tempfile.mkdtemp(prefix="tinsel-snd-")


def seconds(n):
    return np.arange(int(round(n * RATE))) / RATE


def silence(dur):
    return np.zeros(int(round(dur * RATE)))


def tone(freq, dur, wave="sine", phase=0.0):
    """A tone whose frequency may be a number or an array (one value per sample)."""
    n = int(round(dur * RATE))
    f = np.broadcast_to(np.asarray(freq, dtype=float), (n,))
    ph = phase + 2 * np.pi * np.cumsum(f) / RATE
    if wave == "sine":
        return np.sin(ph)
    if wave == "saw":
        return 2 * ((ph / (2 * np.pi)) % 1.0) - 1
    if wave == "square":
        return np.sign(np.sin(ph))
    if wave == "triangle":
        return 2 * np.abs(2 * ((ph / (2 * np.pi)) % 1.0) - 1) - 1
    raise ValueError(wave)


def sweep(f0, f1, dur, curve="exp"):
    """A frequency array from f0 to f1."""
    n = int(round(dur * RATE))
    x = np.linspace(0, 1, n)
    if curve == "exp":
        return f0 * (f1 / f0) ** x
    return f0 + (f1 - f0) * x


def noise(dur, seed, colour="white"):
    rng = np.random.default_rng(seed)
    n = int(round(dur * RATE))
    w = rng.standard_normal(n)
    if colour == "brown":
        w = np.cumsum(w)
        w -= np.convolve(w, np.ones(2001) / 2001, mode="same")
        w /= np.max(np.abs(w)) + 1e-12
    elif colour == "pink":
        spec = np.fft.rfft(w)
        f = np.arange(len(spec))
        f[0] = 1
        w = np.fft.irfft(spec / np.sqrt(f), n)
        w /= np.max(np.abs(w)) + 1e-12
    return w


def env_decay(dur, tau, attack=0.003):
    t = seconds(dur)
    e = np.exp(-t / tau)
    a = np.minimum(1.0, t / max(attack, 1e-6))
    return e * a


def env_ad(dur, attack, release):
    """Rise over attack seconds, then fall to 0 at the end (linear)."""
    t = seconds(dur)
    up = np.minimum(1.0, t / max(attack, 1e-6))
    down = np.clip((dur - t) / max(release, 1e-6), 0, 1)
    return up * down


def bell(freq, dur, tau=0.5, partials=((1, 1.0), (2.76, 0.5), (5.40, 0.25), (8.93, 0.12)), bright=1.0):
    """A struck metal tone: inharmonic partials, the higher ones dying sooner."""
    out = np.zeros(int(round(dur * RATE)))
    for ratio, amp in partials:
        out += amp * bright ** (ratio - 1) * tone(freq * ratio, dur) * env_decay(dur, tau / ratio ** 0.7, 0.001)
    return out


def place(track, sound, at):
    """Mix sound into track starting at 'at' seconds, growing the track if needed."""
    start = int(round(at * RATE))
    end = start + len(sound)
    if end > len(track):
        track = np.concatenate([track, np.zeros(end - len(track))])
    track[start:end] += sound
    return track


def mix(*parts):
    """parts: (at_seconds, signal) pairs."""
    out = np.zeros(1)
    for at, s in parts:
        out = place(out, s, at)
    return out


def sox(x, effects, channels=1):
    """Run a signal through a sox effects chain (a string)."""
    src = os.path.join(_tmp, "in.f32")
    dst = os.path.join(_tmp, "out.f32")
    np.asarray(x, dtype="<f4").tofile(src)
    fmt = ["-t", "raw", "-r", str(RATE), "-e", "floating-point", "-b", "32", "-c", str(channels)]
    subprocess.run(["sox", "-R", "-V1"] + fmt + [src] + fmt + [dst] + effects.split(), check=True)
    return np.fromfile(dst, dtype="<f4").astype(np.float64)


def notes_midi(path, notes, program=0, drum=False, tempo_bpm=120):
    """notes: (start_s, midi_note, dur_s, velocity). Writes a one-track MIDI file."""
    tpq = 480
    mid = mido.MidiFile(ticks_per_beat=tpq)
    tr = mido.MidiTrack()
    mid.tracks.append(tr)
    tempo = mido.bpm2tempo(tempo_bpm)
    tr.append(mido.MetaMessage("set_tempo", tempo=tempo, time=0))
    ch = 9 if drum else 0
    if not drum:
        tr.append(mido.Message("program_change", program=program, channel=ch, time=0))
    ticks = lambda s: int(round(s * 1e6 / tempo * tpq))
    events = []
    for start, note, dur, vel in notes:
        events.append((ticks(start), 1, note, vel))
        events.append((ticks(start + dur), 0, note, 0))
    events.sort()
    now = 0
    for t, on, note, vel in events:
        kind = "note_on" if on else "note_off"
        tr.append(mido.Message(kind, note=note, velocity=vel, channel=ch, time=t - now))
        now = t
    tr.append(mido.MetaMessage("end_of_track", time=ticks(1.0)))
    mid.save(path)


def fluid(midi_path, gain=0.6):
    """Render a MIDI file; returns stereo float samples, shape (n, 2)."""
    raw = midi_path + ".f32"
    subprocess.run(["fluidsynth", "-ni", "-q", "-g", str(gain), "-r", str(RATE), "-T", "raw",
                    "-O", "float", "-E", "little", "-o", "synth.reverb.active=1",
                    "-o", "synth.chorus.active=0", "-F", raw, SOUNDFONT, midi_path],
                   check=True, stdout=subprocess.DEVNULL)
    return np.fromfile(raw, dtype="<f4").astype(np.float64).reshape(-1, 2)


def instrument(notes, program=0, drum=False, tail=1.0):
    """Play notes (start_s, note, dur_s, velocity) on a General MIDI instrument; mono."""
    path = os.path.join(_tmp, "notes.mid")
    notes_midi(path, notes, program, drum)
    st = fluid(path)
    mono = st.mean(axis=1)
    end = max(s + d for s, _, d, _ in notes) + tail
    return mono[: int(round(end * RATE))]


def voice(pitch, vowels, dur, seed=1, vibrato=6.0, breath=0.04):
    """A short cartoon voice: a buzzing source through vowel resonances.

    pitch: frequency array or number; vowels: list of (time_fraction, vowel) with vowels
    from FORMANTS. Sped-up, high voices sound like little elves."""
    n = int(round(dur * RATE))
    t = np.arange(n) / RATE
    f = np.broadcast_to(np.asarray(pitch, dtype=float), (n,)) * (1 + 0.012 * np.sin(2 * np.pi * vibrato * t))
    src = tone(f, dur, "saw") + breath * noise(dur, seed)
    # formant frequencies follow the vowel track
    out = np.zeros(n)
    keys = [(int(fr * n), FORMANTS[v]) for fr, v in vowels]
    for k in range(3):
        fk = np.interp(np.arange(n), [p for p, _ in keys], [fm[k][0] for _, fm in keys])
        amp = np.interp(np.arange(n), [p for p, _ in keys], [fm[k][1] for _, fm in keys])
        # one resonator per formant, in blocks so that the centre can move
        y = np.zeros(n)
        y1 = y2 = 0.0
        bw = 90.0 + 40 * k
        for i0 in range(0, n, 256):
            fc = fk[i0] * 1.18  # a small head: formants a little higher
            r = np.exp(-np.pi * bw / RATE)
            c1 = 2 * r * np.cos(2 * np.pi * fc / RATE)
            c2 = -r * r
            g = (1 - r)
            for i in range(i0, min(n, i0 + 256)):
                yi = g * src[i] + c1 * y1 + c2 * y2
                y[i] = yi
                y2, y1 = y1, yi
        out += y * amp
    return out


FORMANTS = {  # (frequency, relative amplitude) of the first three formants
    "a": ((800, 1.0), (1200, 0.6), (2600, 0.25)),
    "e": ((500, 1.0), (1900, 0.5), (2600, 0.3)),
    "i": ((300, 1.0), (2300, 0.45), (3000, 0.3)),
    "o": ((500, 1.0), (850, 0.7), (2500, 0.15)),
    "u": ((320, 1.0), (800, 0.4), (2400, 0.1)),
    "h": ((600, 0.2), (1500, 0.2), (2500, 0.2)),
}


def fade_edges(x, fade_in=0.004, fade_out=0.008):
    x = np.array(x, dtype=float)
    a = min(len(x), int(fade_in * RATE))
    b = min(len(x), int(fade_out * RATE))
    if a:
        x[:a] *= np.linspace(0, 1, a)
    if b:
        x[-b:] *= np.linspace(1, 0, b)
    return x


def trim_tail(x, floor_db=-60.0):
    """Cut the near-silent end."""
    peak = np.max(np.abs(x)) + 1e-12
    loud = np.nonzero(np.abs(x) > peak * 10 ** (floor_db / 20))[0]
    if len(loud) == 0:
        return x
    return x[: loud[-1] + 1]


# Loudness targets by kind of sound: (integrated loudness in LUFS, tolerance in LU, highest
# sample peak in dBFS). The music and the effects sit at one level, the sounds that repeat
# all the time (footsteps, the hover tick) and the ambient loops below them; the effects keep
# headroom under full scale, since several of them play at once over the music. The builds
# aim at the target; tools/assets/check_audio.py holds every shipped file to it.
LOUDNESS = {
    "music": (-21.0, 1.0, -1.0),
    "jingle": (-20.0, 1.0, -1.0),
    "effect": (-20.0, 2.0, -4.0),
    "soft": (-27.0, 2.0, -4.0),
    "ambient": (-29.0, 2.0, -3.0),
}
JINGLES = {"level_won", "level_lost"}
SOFT_SOUNDS = re.compile(r"^(elf_step\d|button_hover)$")


def loudness(x):
    """Integrated loudness (EBU R128, LUFS) and sample peak (dBFS) of a signal, measured by
    ffmpeg's ebur128 filter. Half a second of silence is added, so that a sound shorter than
    the 400 ms measuring block still gets a figure (silence is gated out of the measure)."""
    # measured at a peak of one half (a 16-bit file would clip a louder signal), then scaled back
    peak = max(float(np.max(np.abs(x))), 1e-12)
    tmp = os.path.join(_tmp, "measure.wav")
    write_wav(tmp, np.asarray(x) * (0.5 / peak))
    integrated, sample_peak = loudness_of_file(tmp)
    back = 20 * np.log10(peak / 0.5)
    return integrated + back, sample_peak + back


def loudness_of_file(path):
    """(integrated LUFS, sample peak dBFS) of a WAV or Ogg file, as loudness() measures."""
    run = subprocess.run(["ffmpeg", "-hide_banner", "-nostats", "-i", path, "-af",
                          "apad=pad_dur=0.5,ebur128=peak=sample", "-f", "null", "-"],
                         check=True, capture_output=True, text=True)
    summary = run.stderr[run.stderr.rindex("Summary:"):]
    integrated = float(summary.split("I:")[1].split()[0])
    peak = float(summary.split("Peak:")[1].split()[0])
    return integrated, peak


def normalise_loudness(x, lufs, peak_db=-1.0):
    """Scale to an integrated loudness of lufs, but the peak never above peak_db."""
    measured, _ = loudness(x)
    g = 10 ** ((lufs - measured) / 20)
    peak = np.max(np.abs(x)) * g
    limit = 10 ** (peak_db / 20)
    if peak > limit:
        g *= limit / peak
    return x * g


def write_wav(path, x):
    """16-bit PCM WAV, mono or stereo (shape (n, 2)), rounded without dither."""
    import wave
    x = np.asarray(x)
    ch = 1 if x.ndim == 1 else x.shape[1]
    pcm = np.clip(np.round(x * 32767), -32768, 32767).astype("<i2")
    with wave.open(path, "wb") as w:
        w.setnchannels(ch)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(pcm.tobytes())


def write_ogg(path, x, quality=3, serial=20241224):
    """Ogg Vorbis through oggenc with a fixed stream serial, so the bytes repeat."""
    tmp = os.path.join(_tmp, "enc.wav")
    write_wav(tmp, x)
    subprocess.run(["oggenc", "-Q", "-q", str(quality), "--serial", str(serial), "-o", path, tmp],
                   check=True)


def loop_seamless(x, loop_len, blend=0.01):
    """Cut one pass of loop_len samples out of x (which holds three passes) so that it loops
    without a seam: the middle pass, with its first 'blend' seconds faded from the samples that
    follow the cut (so the end runs straight into the start)."""
    n = loop_len
    out = np.array(x[n:2 * n], dtype=float)
    follow = np.array(x[2 * n:2 * n + int(blend * RATE)], dtype=float)
    k = len(follow)
    ramp = np.linspace(0, 1, k)
    if out.ndim == 2:
        ramp = ramp[:, None]
    out[:k] = follow * (1 - ramp) + out[:k] * ramp
    return out


def crossfade_loop(x, loop_len, overlap):
    """One pass of loop_len samples from x (which runs overlap samples longer): the extra
    tail is cross-faded (equal power) over the start, so the pass loops without a seam."""
    out = np.array(x[:loop_len], dtype=float)
    tail = np.array(x[loop_len:loop_len + overlap], dtype=float)
    k = len(tail)
    a = np.sin(np.linspace(0, np.pi / 2, k))
    b = np.cos(np.linspace(0, np.pi / 2, k))
    if out.ndim == 2:
        a, b = a[:, None], b[:, None]
    out[:k] = out[:k] * a + tail * b
    return out
