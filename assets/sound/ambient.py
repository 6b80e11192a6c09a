"""Ambient loops: stereo, LENGTH seconds, written as Ogg Vorbis and looped by the game.

Each recipe makes a little more than one pass; the build folds the extra tail over the
start (a one-second cross-fade), so the last sample runs straight into the first.
"""
import numpy as np

from dsp import RATE, bell, instrument, mix, noise, seconds, silence, sox

LENGTH = 16.0
EXTRA = 1.0
JINGLE, TUBULAR, WOODBLOCK = 83, 14, 77


def stereo(left, right):
    n = min(len(left), len(right))
    return np.stack([left[:n], right[:n]], axis=1)


def wind(dur, seed, centre, q, depth, rate_hz):
    """Wind: band-passed pink noise with a slow swell."""
    t = seconds(dur)
    swell = 1 - depth + depth * (0.5 + 0.5 * np.sin(2 * np.pi * rate_hz * t + seed))
    return sox(noise(dur, seed, "pink"), "bandpass %d %gq lowpass 2500" % (centre, q)) * swell


def howl(dur, seed):
    """A whistling gust: a narrow resonance that glides."""
    t = seconds(dur)
    n = noise(dur, seed, "pink")
    out = silence(dur)
    steps = 64
    seg = dur / steps
    for i in range(steps):
        fc = 520 + 260 * np.sin(2 * np.pi * i / steps * 2 + seed)
        a, b = int(i * seg * RATE), int((i + 1) * seg * RATE) + 2000
        part = sox(n[a:b], "bandpass %d 12q" % fc) * np.hanning(len(n[a:b]))
        out = mix((0, out), (i * seg, part))
    return out[: len(t)] * (0.3 + 0.7 * np.sin(np.pi * t / dur) ** 2)


def distant(signal, amount=70):
    return sox(signal, "lowpass 3000 pad 0 1 reverb %d 60 100" % amount)


def ambient1():
    """Levels 1-10: a calm snowy day, a soft breeze and far-off sleigh bells."""
    dur = LENGTH + EXTRA
    rng = np.random.default_rng(1)
    bells = []
    for start in (2.0, 9.5):
        bells += [(start + i * 0.11 + rng.uniform(0, 0.02), JINGLE, 0.1, int(60 + rng.uniform(0, 30)))
                  for i in range(14)]
    jing = distant(instrument(bells, drum=True, tail=1.0))
    l = wind(dur, 11, 500, 0.6, 0.5, 1 / 8)
    r = wind(dur, 12, 560, 0.6, 0.5, 1 / 8)
    j = np.resize(np.pad(jing, (0, max(0, len(l) - len(jing)))), len(l))
    return stereo(l + 0.22 * j, r + 0.18 * np.roll(j, 300))


def ambient2():
    """Levels 11-20: dusk in the pine forest, wind in the branches and a far church bell."""
    dur = LENGTH + EXTRA
    l = wind(dur, 21, 800, 1.0, 0.6, 1 / 4) + 0.6 * wind(dur, 23, 300, 0.7, 0.4, 1 / 16)
    r = wind(dur, 22, 860, 1.0, 0.6, 1 / 4) + 0.6 * wind(dur, 24, 320, 0.7, 0.4, 1 / 16)
    church = distant(instrument([(3.0, 57, 2.0, 80), (6.5, 52, 2.0, 75)], TUBULAR, tail=3.0), 80)
    c = np.resize(np.pad(church, (0, max(0, len(l) - len(church)))), len(l))
    return stereo(l + 0.35 * c, r + 0.3 * np.roll(c, 500))


def ambient3():
    """Levels 21-30: night at the North Pole, gusts and a whistling wind."""
    dur = LENGTH + EXTRA
    l = wind(dur, 31, 400, 0.8, 0.7, 1 / 5.333) + 0.5 * howl(dur, 33)
    r = wind(dur, 32, 440, 0.8, 0.7, 1 / 5.333) + 0.5 * howl(dur, 34)
    return stereo(l, r)


def ambient_room():
    """The room: a crackling fireplace and a slow clock."""
    dur = LENGTH + EXTRA
    rng = np.random.default_rng(41)
    rumble = sox(noise(dur, 42, "brown"), "lowpass 300") * 0.5
    crackle = silence(dur)
    for i in range(int(dur * 9)):
        at = rng.uniform(0, dur - 0.05)
        ln = rng.uniform(0.002, 0.012)
        pop = noise(ln, 1000 + i) * np.hanning(int(round(ln * RATE))) * rng.uniform(0.1, 1.0) ** 2
        crackle = mix((0, crackle), (at, pop))
    crackle = sox(crackle, "highpass 700 lowpass 6000")[: len(rumble)]
    ticks = instrument([(i * 1.0, WOODBLOCK, 0.05, 45 if i % 2 else 55) for i in range(int(dur))],
                       drum=True, tail=0.5)
    tk = np.resize(np.pad(ticks, (0, max(0, len(rumble) - len(ticks)))), len(rumble))
    l = rumble + 1.4 * crackle + 0.25 * tk
    r = rumble + 1.4 * np.roll(crackle, 220) + 0.25 * tk
    return stereo(l, r)


AMBIENTS = [("ambient1", ambient1), ("ambient2", ambient2), ("ambient3", ambient3),
            ("ambient_room", ambient_room)]
