#!/usr/bin/python3
"""Measures every music track and sound of a data folder and checks them against their
loudness targets (docs/ART.md, "Loudness"): the integrated loudness (EBU R128, by ffmpeg's
ebur128 filter), the sample peak, and for every looping file the seam where its end runs
into its start.

usage: check_audio.py <data folder> [--table]

--table prints the figures as the Markdown table of docs/ART.md. The exit status is 1 when a
file misses its target, clips, or loops with a seam.
"""
import os
import re
import subprocess
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import dsp  # noqa: E402

# A short knock or click reaches the peak limit before its target: quieter than its target
# by up to this much, with its peak at the limit, it is as loud as it can be without clipping.
PEAK_BOUND_SHORTFALL_LU = 7.0
# The seam: the step from the last sample to the first may be no larger than the large
# steps inside the track (its 99.9th percentile: a click would stand out), and the change of
# level between the half seconds either side of it no larger than the largest such change
# inside by more than a quarter (a gap or a jump in level would). Loops shorter than four half seconds (the alarm's
# beeps) are checked for clicks only.
STEP_PERCENTILE = 99.9
LEVEL_WINDOW_S = 0.5


def kind_of(folder, name):
    stem = os.path.splitext(name)[0]
    if folder == "music":
        return "jingle" if stem in dsp.JINGLES else "music"
    if stem.startswith("ambient"):
        return "ambient"
    return "soft" if dsp.SOFT_SOUNDS.match(stem) else "effect"


def decoded(path):
    """The file's samples as float stereo (or mono) at 44100 Hz, decoded by ffmpeg."""
    run = subprocess.run(["ffmpeg", "-hide_banner", "-loglevel", "error", "-i", path, "-f", "f32le",
                          "-acodec", "pcm_f32le", "-"], check=True, capture_output=True)
    channels = int(subprocess.run(["ffprobe", "-v", "error", "-show_entries", "stream=channels", "-of",
                                   "csv=p=0", path], check=True, capture_output=True,
                                  text=True).stdout.split()[0])
    return np.frombuffer(run.stdout, dtype="<f4").reshape(-1, channels).astype(np.float64)


def seam(x):
    """(the step at the seam, the change of level across it), each as a share of the large
    ones inside the track (the level's None for a short loop): 1 or less is a seam no ear
    can tell from the music around it."""
    steps = np.abs(np.diff(x, axis=0)).max(axis=1)
    step = np.abs(x[0] - x[-1]).max() / max(np.percentile(steps, STEP_PERCENTILE), 1e-9)
    n = int(LEVEL_WINDOW_S * dsp.RATE)
    if len(x) < 4 * n:
        return step, None
    windows = x[: len(x) // n * n].reshape(-1, n, x.shape[1])
    level = 10 * np.log10(np.mean(windows ** 2, axis=(1, 2)) + 1e-10)
    change = abs(level[0] - level[-1]) / max(np.abs(np.diff(level)).max(), 1e-9)
    return step, change


def sections_of(path):
    """{section: {key: value}} of an INI script, keys in lower case."""
    out, keys = {}, None
    for line in open(path, encoding="latin-1").read().splitlines():
        line = line.strip()
        m = re.fullmatch(r"\[(.*)\]", line)
        if m:
            keys = out.setdefault(m.group(1).lower(), {})
        elif keys is not None and "=" in line and not line.startswith(";"):
            k, v = line.split("=", 1)
            keys[k.strip().lower()] = v.strip()
    return out


def looping_files(data):
    """The files the scripts loop: every music track but the jingles, and the ambient loops."""
    loops = set()
    for script in ("snd/music.ini", "snd/sounds.ini"):
        sections = sections_of(os.path.join(data, script))
        main_loop = sections.get("main", {}).get("loop", "0")
        for section, keys in sections.items():
            if section != "main" and keys.get("name") and keys.get("loop", main_loop) == "1":
                loops.add(os.path.basename(keys["name"]))
    return loops


def main():
    data = sys.argv[1]
    table = "--table" in sys.argv[2:]
    loops = looping_files(data)
    rows, faults = [], []
    for folder in ("music", "snd"):
        for name in sorted(os.listdir(os.path.join(data, folder))):
            if not name.endswith((".wav", ".ogg")):
                continue
            path = os.path.join(data, folder, name)
            kind = kind_of(folder, name)
            target, tolerance, peak_limit = dsp.LOUDNESS[kind]
            lufs, peak = dsp.loudness_of_file(path)
            seam_text = ""
            if name in loops:
                step, change = seam(decoded(path))
                seam_text = "%.2f, %s" % (step, "-" if change is None else "%.2f" % change)
                if step > 1.0 or (change or 0) > 1.25:
                    faults.append("%s: loops with a seam (step %.2f, change of level %s of the large ones inside)"
                                  % (path, step, seam_text.split(", ")[1]))
            peak_bound = peak > peak_limit - 0.5 and target - lufs <= PEAK_BOUND_SHORTFALL_LU
            if abs(lufs - target) > tolerance and not (lufs < target and peak_bound):
                faults.append("%s: %.1f LUFS, the %s target is %.0f +- %.0f" % (path, lufs, kind, target, tolerance))
            if peak > peak_limit + 0.05:
                faults.append("%s: peak %.1f dBFS, above %.0f" % (path, peak, peak_limit))
            rows.append((folder + "/" + name, kind, lufs, peak, seam_text))
    if table:
        print("| file | kind | loudness (LUFS) | peak (dBFS) | seam (step, change of level) |")
        print("|---|---|---|---|---|")
        for path, kind, lufs, peak, seam_text in rows:
            print("| `%s` | %s | %.1f | %.1f | %s |" % (path, kind, lufs, peak, seam_text))
    for f in faults:
        print("check_audio: " + f, file=sys.stderr)
    print("check_audio: %d files, %d outside their targets" % (len(rows), len(faults)))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
