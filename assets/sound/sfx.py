"""Sound-effect recipes. Each function returns a mono signal; the build trims, fades and
normalises it and writes data/snd/<file>.wav (44100 Hz, 16-bit).

SOUNDS lists every entry of data/snd/sounds.ini: (section, file or None, variants, keys).
"""
import numpy as np

from dsp import (bell, env_ad, env_decay, instrument, mix, noise, seconds, silence, sox, sweep,
                 tone, voice)

# General MIDI programs (0-based) and percussion keys used here.
CELESTA, GLOCKENSPIEL, MUSIC_BOX, TUBULAR, HARP, BRASS, PIZZ, MARIMBA = 8, 9, 10, 14, 46, 61, 45, 12
JINGLE, TRIANGLE, WOODBLOCK, HIGH_WOODBLOCK = 83, 81, 77, 76


def jingles(start, count, step, vel=90, seed=0):
    """A shake of sleigh bells: percussion 'jingle bell' hits."""
    rng = np.random.default_rng(seed)
    return [(start + i * step + rng.uniform(0, step * 0.2), JINGLE, 0.1, int(vel - rng.uniform(0, 25)))
            for i in range(count)]


def snow_crunch(seed, dur=0.14, centre=1800):
    """One foot in dry snow: a few grains of band-passed noise."""
    rng = np.random.default_rng(seed)
    out = silence(dur)
    for g in range(5):
        at = rng.uniform(0, dur * 0.45)
        gl = rng.uniform(0.02, 0.05)
        grain = noise(gl, seed * 10 + g) * env_decay(gl, gl / 3, 0.002)
        out = mix((0, out), (at, grain * rng.uniform(0.5, 1.0)))
    out = sox(out, "bandpass %d 1.2q lowpass 5000" % centre)
    return out[: int(dur * 44100)]


def thump(freq=90, dur=0.3):
    f = sweep(freq * 1.8, freq, dur)
    return tone(f, dur) * env_decay(dur, 0.07, 0.002)


def tinkles(dur, count, seed, lo=2600, hi=6000, tau=0.15):
    """Crystal ice tinkles at random times."""
    rng = np.random.default_rng(seed)
    out = silence(dur)
    for i in range(count):
        f = rng.uniform(lo, hi)
        at = rng.uniform(0, dur * 0.7)
        out = mix((0, out), (at, rng.uniform(0.3, 1.0) * bell(f, min(0.5, dur - at), tau,
                                                               ((1, 1), (2.32, 0.4), (4.25, 0.2)))))
    return out


def whoosh(dur, f0, f1, seed, q=1.5):
    """Air rushing past: band-passed noise whose centre moves from f0 to f1, swelling."""
    n = noise(dur, seed)
    parts = []
    steps = 24
    seg = dur / steps
    for i in range(steps):
        fc = f0 * (f1 / f0) ** (i / (steps - 1))
        s = n[int(i * seg * 44100): int((i + 1) * seg * 44100) + 400]
        parts.append((i * seg, sox(s, "bandpass %d %gq" % (fc, q)) * np.hanning(len(s))))
    out = mix(*parts)[: int(dur * 44100)]
    t = seconds(len(out) / 44100)
    return out * np.sin(np.pi * t / t[-1]) ** 1.5


def elf(pitch_from, pitch_to, vowels, dur, seed=1, speed=1.0):
    """An elf's voice: small, high and quick."""
    v = voice(sweep(pitch_from, pitch_to, dur), vowels, dur, seed)
    return v * env_ad(len(v) / 44100, 0.015, 0.05)


# ------------------------------------------------------------------ gameplay sounds

def gift_in_sledge():
    bells = instrument([(0, 88, 0.3, 115), (0.07, 92, 0.3, 115), (0.14, 95, 0.6, 120)], GLOCKENSPIEL, tail=0.6)
    return mix((0, bells), (0, 0.6 * instrument(jingles(0, 3, 0.05, 100, 1), drum=True, tail=0.4)))


def path_in_sledge():
    return instrument([(0, 84, 0.25, 100), (0.06, 91, 0.4, 105)], CELESTA, tail=0.5)


def elf_on_finger():
    return elf(560, 780, [(0, "h"), (0.25, "e"), (1, "i")], 0.17, 3)


def path_break():
    snap = sox(noise(0.05, 5) * env_decay(0.05, 0.008), "highpass 1500")
    bonk = tone(sweep(420, 160, 0.22), 0.22, "triangle") * env_decay(0.22, 0.07)
    return mix((0, snap), (0.01, sox(bonk, "lowpass 1800") * 0.8))


def dwarf_rotate_after_hit():
    dur = 0.42
    t = seconds(dur)
    f = 260 + 140 * np.sin(2 * np.pi * 14 * t) * np.exp(-t / 0.18) + 80 * (1 - t / dur)
    boing = tone(f, dur) * env_decay(dur, 0.15, 0.003)
    return mix((0, boing), (0, 0.5 * snow_crunch(11)))


def sledge_hit():
    knock = sox(noise(0.12, 7) * env_decay(0.12, 0.02), "lowpass 900")
    rattle = instrument(jingles(0.01, 2, 0.04, 70, 3), drum=True, tail=0.3)
    return mix((0, thump(85, 0.32)), (0, knock * 0.9), (0.01, rattle * 0.5))


def dwarf_hit():
    crunch = mix((0, snow_crunch(21, 0.2, 1400)), (0.05, snow_crunch(22, 0.2, 1100)))
    oof = elf(420, 250, [(0, "o"), (0.5, "u"), (1, "u")], 0.22, 4)
    return mix((0, thump(70, 0.4) * 1.1), (0, crunch * 1.2), (0.06, oof * 0.7))


def earthquake():
    dur = 1.6
    t = seconds(dur)
    rumble = sox(noise(dur, 31, "brown"), "lowpass 140 lowpass 140")
    shake = 0.6 + 0.4 * np.sin(2 * np.pi * 7 * t) ** 2
    low = tone(sweep(48, 36, dur), dur) * 0.5
    return (rumble + low) * shake * env_ad(dur, 0.08, 0.7)


def level_up():
    fan = [(0, 72, 0.14, 110), (0.14, 76, 0.14, 110), (0.28, 79, 0.14, 115), (0.42, 84, 0.7, 120),
           (0.42, 76, 0.7, 95), (0.42, 79, 0.7, 95)]
    brass = instrument(fan, BRASS, tail=0.6)
    spark = instrument([(0.42, 96, 0.3, 110), (0.5, 100, 0.3, 100), (0.58, 103, 0.5, 100)], GLOCKENSPIEL, tail=0.8)
    bells = instrument(jingles(0.42, 8, 0.07, 100, 5), drum=True, tail=0.4)
    return mix((0, brass), (0, spark * 0.7), (0, bells * 0.6))


def deer_flight():
    air = whoosh(1.8, 350, 2200, 41)
    bells = instrument(jingles(0.15, 18, 0.085, 95, 6), drum=True, tail=0.5)
    return mix((0, air * 1.2), (0, bells * 0.55))


def sledge_appear():
    bells = instrument(jingles(0, 10, 0.06, 100, 8), drum=True, tail=0.4)
    chime = instrument([(0.1, 72, 0.2, 100), (0.18, 76, 0.2, 100), (0.26, 79, 0.2, 100), (0.34, 84, 0.6, 110)],
                       CELESTA, tail=0.7)
    return mix((0, bells * 0.7), (0, chime))


# ------------------------------------------------------------------ bonuses

def bonus_appear():
    arp = [(i * 0.05, n, 0.3, 95 + i * 4) for i, n in enumerate((84, 88, 91, 96, 100))]
    return sox(instrument(arp, CELESTA, tail=0.6), "pad 0 0.4 reverb 40 50 70")


def bonus_pick():
    pop = tone(sweep(500, 1400, 0.03), 0.03) * env_decay(0.03, 0.01)
    return mix((0, pop), (0.02, instrument([(0, 91, 0.2, 115), (0.06, 98, 0.4, 115)], GLOCKENSPIEL, tail=0.4)))


def bonus_slow_time():
    dur = 1.0
    t = seconds(dur)
    f = sweep(900, 220, dur) * (1 + 0.02 * np.sin(2 * np.pi * (9 - 6 * t) * t))
    s = tone(f, dur, "triangle") * env_ad(dur, 0.03, 0.4)
    return sox(s, "lowpass 2500 pad 0 0.4 reverb 50 50 80")


def bonus_slow_time_stop():
    dur = 0.6
    s = tone(sweep(220, 900, dur), dur, "triangle") * env_ad(dur, 0.03, 0.2)
    return sox(s, "lowpass 2500 pad 0 0.3 reverb 40 50 60")


def bonus_freezex_start():
    air = whoosh(1.1, 3000, 900, 51, q=0.8)
    return mix((0, air * 0.8), (0.1, tinkles(1.0, 14, 52)))


def bonus_no_elves():
    puff = sox(noise(0.35, 61) * env_ad(0.35, 0.02, 0.3), "bandpass 900 0.7q")
    box = instrument([(0.05, 96, 0.2, 100), (0.13, 91, 0.2, 100), (0.21, 88, 0.2, 100), (0.29, 84, 0.5, 105)],
                     MUSIC_BOX, tail=0.6)
    return mix((0, puff), (0, box))


def bonus_freeze1_start():
    dur = 0.45
    zing = tone(sweep(1800, 3400, dur), dur) * env_decay(dur, 0.15, 0.005)
    return mix((0, zing * 0.6), (0.02, tinkles(0.45, 5, 71)))


def bonus_freeze1_on():
    crackle = silence(0.35)
    rng = np.random.default_rng(81)
    for i in range(14):
        at = rng.uniform(0, 0.3)
        crackle = mix((0, crackle), (at, noise(0.006, 800 + i) * rng.uniform(0.3, 1)))
    crackle = sox(crackle, "highpass 2500")
    return mix((0, crackle), (0.05, tinkles(0.4, 4, 82) * 0.8))


def bonus_freezex_on():
    return tinkles(0.3, 3, 91)


def bonus_freeze_hit():
    return mix((0, bell(2400, 0.25, 0.06, ((1, 1), (2.6, 0.5), (4.9, 0.3)))), (0, 0.4 * thump(300, 0.1)))


def bonus_freeze_dec():
    crack = sox(noise(0.04, 101) * env_decay(0.04, 0.01), "bandpass 3200 1q")
    return mix((0, crack * 1.3), (0.02, tinkles(0.3, 4, 102)))


def bonus_freeze1_off():
    shatter = tinkles(0.7, 22, 111, 2000, 7000, 0.12)
    crack = sox(noise(0.05, 112) * env_decay(0.05, 0.012), "highpass 1800")
    return mix((0, crack), (0.01, shatter))


def bonus_points():
    return instrument([(0, 96, 0.15, 110), (0.08, 103, 0.4, 115)], GLOCKENSPIEL, tail=0.4)


def bonus_fast():
    zip_ = tone(sweep(300, 1800, 0.25), 0.25, "saw") * env_ad(0.25, 0.01, 0.1)
    return mix((0, sox(zip_, "lowpass 3000") * 0.5), (0.15, bonus_points() * 0.8))


def bonus_invisible():
    dur = 0.7
    shimmer = sum(tone(f, dur) * 0.25 for f in (1318.5, 1661, 1975.5)) * (
        0.5 + 0.5 * np.sin(2 * np.pi * 11 * seconds(dur))) * env_ad(dur, 0.05, 0.5)
    return sox(shimmer, "pad 0 0.3 reverb 50 50 80")


def grinch_chased():
    """The thief, caught in the act: a low grumble, then he scurries off through the snow."""
    grumble = elf(210, 150, [(0, "o"), (0.4, "a"), (1, "u")], 0.3, 61, 0.8)
    scurry = mix(*[(0.05 + 0.07 * k, snow_crunch(62 + k, 0.08, 1500 + 120 * k) * (1 - 0.15 * k)) for k in range(5)])
    return mix((0, grumble), (0.22, sox(whoosh(0.35, 900, 300, 63), "lowpass 2500") * 0.6), (0.25, scurry * 0.7))


def secret_found():
    harp = instrument([(i * 0.035, n, 0.4, 100) for i, n in enumerate((67, 71, 74, 79, 83, 86, 91))], HARP, tail=0.6)
    glock = instrument([(0.3, 91, 0.3, 110), (0.38, 95, 0.3, 110), (0.46, 98, 0.6, 115)], GLOCKENSPIEL, tail=0.8)
    return mix((0, harp), (0, glock * 0.8))


# ------------------------------------------------------------------ results, room, menus

def scroll_open():
    dur = 0.8
    rng_env = np.abs(sox(noise(dur, 121), "lowpass 30")) * 6 + 0.2
    rustle = sox(noise(dur, 122), "bandpass 3000 0.8q") * rng_env * env_ad(dur, 0.05, 0.25)
    return rustle


def stamp_start():
    return whoosh(0.45, 2200, 450, 131)


def stamp_stop():
    slap = sox(noise(0.06, 141) * env_decay(0.06, 0.012), "bandpass 1200 1q")
    return mix((0, thump(75, 0.35) * 1.2), (0, slap))


def stamp_stop_win():
    return mix((0, stamp_stop()), (0.04, gift_in_sledge() * 0.8))


def room_item_appear():
    arp = [(i * 0.06, n, 0.3, 100) for i, n in enumerate((96, 91, 88, 91, 96, 100))]
    return sox(instrument(arp, GLOCKENSPIEL, tail=0.6), "pad 0 0.3 reverb 40 50 60")


def result_star():
    """A star of the results lands: one bright chime over a short sparkle."""
    chime = instrument([(0, 93, 0.3, 112), (0.05, 100, 0.4, 105)], GLOCKENSPIEL, tail=0.5)
    return mix((0, chime), (0.02, tinkles(0.35, 5, 171, lo=4000, hi=7500, tau=0.08) * 0.35))


def alarm():
    """One pass of the looping warning: two quick bell tones and a rest, 0.8 s exactly."""
    dur = 0.8
    a = bell(1568, dur, 0.06, ((1, 1), (2.0, 0.3), (3.0, 0.15)))
    b = bell(1318.5, dur - 0.16, 0.06, ((1, 1), (2.0, 0.3), (3.0, 0.15)))
    out = mix((0, a), (0.16, b))[: int(dur * 44100)]
    return out


def button_hover():
    return bell(2637, 0.12, 0.03, ((1, 1), (2.0, 0.2)))


def button_click():
    knock = instrument([(0, HIGH_WOODBLOCK, 0.1, 100)], drum=True, tail=0.15)
    return mix((0, knock), (0.01, 0.5 * bell(1975.5, 0.25, 0.06)))


# ------------------------------------------------------------------ elves

def elf_step(seed):
    # a soft, low crunch: a bright one ticks when it comes every few tenths of a second
    return lambda: sox(snow_crunch(200 + seed, 0.12, 700 + 90 * seed), "lowpass 2400 fade q 0.01 0.12 0.05")


def elf_joy(k):
    shapes = (
        (640, 900, [(0, "h"), (0.2, "i"), (1, "i")], 0.22),       # "hee!"
        (600, 820, [(0, "i"), (0.4, "a"), (1, "i")], 0.26),       # "yay!"
        (700, 950, [(0, "u"), (0.3, "i"), (1, "i")], 0.2),        # "whee!"
    )
    f0, f1, v, d = shapes[k]
    return lambda: elf(f0, f1, v, d, 300 + k)


def elf_oof(k):
    shapes = ((480, 300, [(0, "o"), (1, "u")], 0.2), (520, 340, [(0, "a"), (0.6, "u"), (1, "u")], 0.22))
    f0, f1, v, d = shapes[k]
    return lambda: mix((0, elf(f0, f1, v, d, 400 + k)), (0, 0.5 * snow_crunch(410 + k, 0.12, 1200)))


def snow_start():
    """A snowfall begins: a soft gust of wind rising and dying away, with a few ice tinkles."""
    dur = 2.2
    gust = sox(noise(dur, 611, "pink"), "bandpass 500 0.8q lowpass 1800") * env_ad(dur, 0.9, 1.2)
    return mix((0, gust), (0.5, 0.25 * tinkles(1.5, 5, 612, tau=0.3)))


def elf_alarm():
    uh = elf(620, 600, [(0, "a"), (1, "o")], 0.14, 501)
    oh = elf(520, 430, [(0, "o"), (1, "u")], 0.2, 502)
    return mix((0, uh), (0.19, oh))


# ------------------------------------------------------------------ the script
# (section, file name without .wav, recipe, extra keys)
# Sections with a list of variants instead of one file get name0..nameN entries.

ONE_SHOTS = [
    ("GiftInSledge", gift_in_sledge, {}),
    ("PathInSledge", path_in_sledge, {}),
    ("elf_on_finger", elf_on_finger, {}),
    ("path_break", path_break, {"once": 1}),
    ("DwarfRotateAfterHit", dwarf_rotate_after_hit, {}),
    ("SledgeHit", sledge_hit, {}),
    ("DwarfHit", dwarf_hit, {}),
    ("earthquake", earthquake, {"pan": 0}),
    ("LevelUp", level_up, {"pan": 0}),
    ("deer_flight", deer_flight, {"pan": 0}),
    ("sledge_appear0", sledge_appear, {"pan": 0}),
    ("BonusAppear", bonus_appear, {}),
    ("BonusPick", bonus_pick, {}),
    ("bonus_slow_time", bonus_slow_time, {"pan": 0}),
    ("bonus_slow_time_stop", bonus_slow_time_stop, {"pan": 0}),
    ("bonus_freezex_start", bonus_freezex_start, {"pan": 0}),
    ("bonus_no_elves", bonus_no_elves, {"pan": 0}),
    ("bonus_freeze1_start", bonus_freeze1_start, {}),
    ("bonus_freeze1_on", bonus_freeze1_on, {}),
    ("bonus_freezex_on", bonus_freezex_on, {"once": 1, "pan": 0}),
    ("bonus_freeze_hit", bonus_freeze_hit, {}),
    ("bonus_freeze_dec", bonus_freeze_dec, {}),
    ("bonus_freeze1_off", bonus_freeze1_off, {}),
    ("bonus_points", bonus_points, {}),
    ("bonus_fast", bonus_fast, {}),
    ("bonus_invisible", bonus_invisible, {}),
    ("SecretFound", secret_found, {}),
    ("GrinchChased", grinch_chased, {}),
    ("scroll_open", scroll_open, {"pan": 0}),
    ("stamp_start", stamp_start, {"pan": 0}),
    ("stamp_stop", stamp_stop, {"pan": 0}),
    ("stamp_stop_win", stamp_stop_win, {"pan": 0}),
    ("room_item_appear", room_item_appear, {}),
    ("result_star", result_star, {"pan": 0}),
    ("button_hover", button_hover, {"pan": 0, "maxvolume": 0.6}),
    ("button_click", button_click, {"pan": 0}),
    ("elf_alarm", elf_alarm, {"once": 1}),
    ("snow_start", snow_start, {"pan": 0, "once": 1, "maxvolume": 0.6}),
]

# Loops written as WAV: (section, recipe, keys). Not trimmed; their length is one pass.
LOOPS = [
    ("alarm", alarm, {"loop": 1, "once": 1, "pan": 0}),
]

# Entries with variants: (section, [(variant file, recipe)], keys of the entry).
VARIANTS = [
    ("elf_step", [("elf_step%d" % i, elf_step(i)) for i in range(4)], {"maxvolume": 0.3}),
    ("elf_joy", [("elf_joy%d" % i, elf_joy(i)) for i in range(3)], {}),
    ("elf_oof", [("elf_oof%d" % i, elf_oof(i)) for i in range(2)], {}),
]
