#!/usr/bin/python3
"""Draws the scenery of Tinsel Trails: bonus pick-ups and their flares, houses with glowing
windows, trees, barriers (fences, snowdrifts, rocks), secrets, the hint arrow and the level
backgrounds. Writes the pictures under <out>/bonus, <out>/scenery and <out>/maps, the bonus
kinds in <out>/bonus/bonuses.ini and the catalogue fragment assets/anim/scenery.xml.

usage: build.py [out data folder] [work folder]
"""
import math
import os
import random
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, os.path.join(REPO, "assets", "characters"))

from svgtools import (Renderer, anim_line, P, f, circle, ellipse, path, poly, line, limb,  # noqa: E402
                      rect, group, star)
import background  # noqa: E402

OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(REPO, "data")
WORK = sys.argv[2] if len(sys.argv) > 2 else os.path.join(REPO, "build-assets", "svg", "scenery")
SHADOW = 'fill-opacity="0.25"'


# ---------------------------------------------------------------- bonuses (48 x 48)
def orb(base, hi, sh, symbol):
    defs = ""
    out = circle(24, 24, 20, base, sw=3)
    out += path("M8,26 A16,16 0 0 0 40,26 A18,14 0 0 1 8,26 Z", sh, stroke=None, extra='fill-opacity="0.8"')
    out += symbol
    out += path("M12,17 A13,13 0 0 1 22,9", "none", stroke=P.SNOW, sw=3, extra='stroke-opacity="0.85"')
    out += circle(13.5, 21.5, 1.6, P.SNOW, stroke=None, extra='fill-opacity="0.85"')
    return out


def sym_invisible():
    # a dashed elf hat: the elf is there but cannot be seen
    return (path("M14,34 Q18,16 30,11 Q28,22 34,34 Z", P.SNOW, stroke=P.INK, sw=2.2,
                 extra='fill-opacity="0.35" stroke-dasharray="3 2.5"') +
            ellipse(24, 34, 11, 3.4, P.SNOW, stroke=P.INK, sw=2, extra='fill-opacity="0.6" stroke-dasharray="3 2.5"') +
            circle(30, 11, 2.6, P.SHINE, stroke=P.INK, sw=1.5))


def sym_slowmove():
    # a snail
    return (path("M12,34 L36,34 Q38,30 34,30 L16,30 Z", P.PARCHMENT, sw=2) +
            circle(22, 24, 8, P.WOOD, sw=2.2) + path("M22,24 m-4,0 a4,4 0 1 1 4,4 a2,2 0 1 1 -2,-2", "none", stroke=P.PAPER, sw=1.6) +
            line(33, 30, 35, 22, P.INK, 1.6) + line(35, 30, 38, 23, P.INK, 1.6) +
            circle(35, 22, 1.4, P.INK, stroke=None) + circle(38, 23, 1.4, P.INK, stroke=None))


def sym_slowtime():
    # an hourglass
    return (rect(15, 11, 18, 3, P.WOOD, sw=1.8, rx=1) + rect(15, 34, 18, 3, P.WOOD, sw=1.8, rx=1) +
            path("M17,14 L31,14 L25,24 L31,34 L17,34 L23,24 Z", P.ICE, sw=2) +
            path("M19,16 L29,16 L24,22 Z M18.5,33 L29.5,33 L24,27 Z", P.GOLD, stroke=None))


def snowflake(cx, cy, r, col=P.SNOW, sw=2.6):
    out = ""
    for i in range(6):
        a = math.radians(i * 60 - 90)
        x1, y1 = cx + r * math.cos(a), cy + r * math.sin(a)
        out += line(cx, cy, x1, y1, P.INK, sw + 2.4)
        bx, by = cx + r * 0.6 * math.cos(a), cy + r * 0.6 * math.sin(a)
        for s in (-1, 1):
            b = a + s * 0.7
            out += line(bx, by, bx + r * 0.3 * math.cos(b), by + r * 0.3 * math.sin(b), P.INK, sw + 1.6)
    for i in range(6):
        a = math.radians(i * 60 - 90)
        x1, y1 = cx + r * math.cos(a), cy + r * math.sin(a)
        out += line(cx, cy, x1, y1, col, sw)
        bx, by = cx + r * 0.6 * math.cos(a), cy + r * 0.6 * math.sin(a)
        for s in (-1, 1):
            b = a + s * 0.7
            out += line(bx, by, bx + r * 0.3 * math.cos(b), by + r * 0.3 * math.sin(b), col, sw - 0.8)
    return out


def sym_freeze():
    return snowflake(24, 24, 12)


def sym_freezesingle():
    # one ice cube with a small flake
    return (path("M14,20 L24,15 L34,20 L34,32 L24,37 L14,32 Z", P.ICE, sw=2.2) +
            path("M14,20 L24,25 L34,20 M24,25 L24,37", "none", stroke=P.INK, sw=1.6) +
            path("M16,21 L24,17 L31,20.5 L24,24 Z", P.SNOW, stroke=None) +
            snowflake(29, 30, 4, P.SNOW, 1.4))


def sym_nodwarfs():
    # an elf hat with a red slash
    return (path("M13,34 Q17,16 29,11 Q27,22 35,34 Z", P.HOLLY, sw=2.2) +
            ellipse(24, 34, 11.5, 3.6, P.SNOW, sw=2) + circle(29, 11, 2.6, P.GOLD, sw=1.5) +
            line(12, 12, 36, 36, P.INK, 6.5) + line(12, 12, 36, 36, P.HOLLY, 3.5))


def sym_fastmove():
    # a winged boot
    return (path("M17,13 L26,13 L26,27 L35,30 Q37,35 33,35 L17,35 Z", P.HOLLY, sw=2.2) +
            rect(16, 11, 11, 4, P.SNOW, sw=1.8, rx=1.5) +
            path("M26,18 q8,-6 13,-5 q-3,3 -5,4 q4,0 6,1 q-5,3 -14,3 z", P.SNOW, sw=1.8) +
            line(10, 22, 14, 22, P.INK, 2) + line(8, 28, 14, 28, P.INK, 2))


def sym_random():
    return ('<text x="24" y="34" font-family="DejaVu Sans" font-weight="bold" font-size="28" '
            'text-anchor="middle" fill="%s" stroke="%s" stroke-width="2.2" paint-order="stroke">?</text>' % (P.SHINE, P.INK))


def sym_score():
    return poly(star(24, 25, 13, 5.6), P.GOLD, sw=2.4) + poly(star(22, 23, 5, 2.2), P.SHINE, stroke=None)


BONUSES = [
    # section, id suffix, orb colours, symbol, pick-up sound
    ("BonusInvisible", "Invisible", (P.ICE, P.SNOW, P.FROST), sym_invisible, "bonus_invisible"),
    ("BonusSlowMove", "SlowMove", (P.SPROUT, P.SNOW, P.PINE), sym_slowmove, "bonus_points"),
    ("BonusSlowTime", "SlowTime", (P.SKY, P.ICE, P.NIGHT), sym_slowtime, "bonus_points"),
    ("BonusFreeze", "Freeze", (P.SKY, P.ICE, P.NIGHT), sym_freeze, "bonus_points"),
    ("BonusNoDwarfs", "NoDwarfs", (P.PARCHMENT, P.PAPER, P.BRASS), sym_nodwarfs, "bonus_points"),
    ("BonusFreezeSingle", "FreezeSingle", (P.FROST, P.ICE, P.SKY), sym_freezesingle, "bonus_points"),
    ("BonusFastMove", "FastMove", (P.GOLD, P.SHINE, P.BRASS), sym_fastmove, "bonus_fast"),
    ("BonusRandom", "Random", (P.CANDY, P.BLUSH, P.HOLLY), sym_random, "bonus_points"),
    ("BonusScore", "Score", (P.HOLLY, P.CANDY, P.BERRY), sym_score, "bonus_points"),
]


def flares(i, n):
    """Gold sparkles circling a bonus. They are drawn over the snow with an outline of dark
    gold, not added to it: on white ground an added glow would not show at all."""
    out = circle(32, 32, 27, "none", stroke=P.GOLD, sw=2.5,
                 extra='stroke-opacity="%s"' % f(0.45 + 0.3 * math.sin(2 * math.pi * i / n)))
    for k in range(4):
        a = 2 * math.pi * (i / float(n) + k / 4.0)
        x, y = 32 + 25 * math.cos(a), 32 + 25 * math.sin(a)
        s = 6 + 1.5 * math.sin(2 * math.pi * (i / float(n)) * 2 + k)
        out += poly(star(x, y, s, s * 0.3, 4, 0), P.GOLD, stroke=P.BRASS, sw=1.2)
        out += circle(x, y, 1.6, P.SHINE, stroke=None)
    return out


# ---------------------------------------------------------------- houses
def snow_cap(d):
    return path(d, P.SNOW, sw=4)


def house(style, lit):
    """lit: 0..1 brightness of the window glow."""
    warm = "#FFD66B"
    glow_op = 0.35 + 0.45 * lit
    if style == 0:  # a log cottage, 200 x 184
        w, h = 200, 184
        out = ellipse(106, 172, 92, 11, P.NIGHT, stroke=None, extra=SHADOW)
        out += rect(26, 84, 148, 84, P.WOOD, sw=4, rx=4)
        for y in range(96, 166, 14):
            out += line(30, y, 170, y, P.BARK, 2.5)
        out += rect(28, 86, 10, 80, "#A06B36", stroke=None)
        # chimney
        out += rect(134, 30, 22, 46, P.HOLLY, sw=4) + rect(130, 24, 30, 10, P.SNOW, sw=3, rx=4)
        # roof
        out += poly([(12, 92), (100, 26), (188, 92)], P.BERRY, sw=4)
        out += poly([(30, 86), (100, 36), (110, 42), (46, 88)], P.HOLLY, stroke=None)
        out += snow_cap("M8,94 L100,22 L192,94 Q186,104 176,96 Q166,106 154,96 Q140,104 128,94 L100,70 "
                        "L72,94 Q60,104 46,96 Q34,106 24,96 Q16,104 8,94 Z")
        out += path("M24,92 L100,32", "none", stroke=P.FROST, sw=3)
        # door
        out += path("M88,168 L88,126 Q100,112 112,126 L112,168 Z", P.BARK, sw=4)
        out += circle(106, 148, 2.5, P.GOLD, sw=1.5)
        out += path("M86,124 Q100,108 114,124", "none", stroke=P.PINE, sw=6)  # wreath-like garland
        for x, y in ((88, 120), (100, 114), (112, 120)):
            out += circle(x, y, 2.6, P.HOLLY, sw=1.2)
        wins = [(44, 112, 30, 28), (126, 112, 30, 28)]
    else:  # a tall workshop with a round window, 232 x 200
        w, h = 232, 200
        out = ellipse(122, 188, 106, 11, P.NIGHT, stroke=None, extra=SHADOW)
        out += rect(22, 92, 188, 92, P.PARCHMENT, sw=4, rx=4)
        out += rect(22, 92, 188, 14, P.WOOD, sw=4)
        for x in (22, 116, 210):
            out += rect(x - 5, 92, 10, 92, P.WOOD, sw=3)
        out += poly([(8, 100), (116, 20), (224, 100)], P.FIR, sw=4)
        out += poly([(28, 94), (116, 30), (126, 36), (44, 96)], P.PINE, stroke=None)
        out += snow_cap("M4,102 L116,16 L228,102 Q220,112 208,104 Q196,114 182,104 Q168,112 156,102 L116,72 "
                        "L76,102 Q62,112 50,104 Q36,114 24,104 Q14,112 4,102 Z")
        out += path("M22,100 L116,26", "none", stroke=P.FROST, sw=3)
        # round attic window
        out += circle(116, 62, 13, P.BARK, sw=4)
        out += path("M76,184 L76,136 L100,136 L100,184 Z", P.HOLLY, sw=4) + circle(95, 162, 2.4, P.GOLD, sw=1.5)
        out += path("M74,134 L102,134 L96,126 L80,126 Z", P.SNOW, sw=3)
        # a lantern by the door
        out += line(108, 146, 114, 146, P.INK, 3) + rect(112, 146, 8, 12, warm, sw=2.5, rx=2)
        wins = [(36, 124, 30, 30), (134, 124, 30, 30), (172, 124, 26, 30)]
    # windows: frame, warm glow (brightness varies by frame), cross bars, snow on the sill
    for (x, y, ww, hh) in wins:
        out += rect(x - 5, y - 5, ww + 10, hh + 10, warm, stroke=None, rx=8, extra='fill-opacity="%s"' % f(glow_op * 0.5))
        out += rect(x, y, ww, hh, P.NIGHT, sw=4, rx=3)
        out += rect(x + 2, y + 2, ww - 4, hh - 4, warm, stroke=None, rx=2, extra='fill-opacity="%s"' % f(0.55 + 0.45 * lit))
        out += line(x + ww / 2, y, x + ww / 2, y + hh, P.BARK, 3) + line(x, y + hh / 2, x + ww, y + hh / 2, P.BARK, 3)
        out += path("M%s,%s q%s,-6 %s,0 Z" % (f(x - 4), f(y + hh + 3), f((ww + 8) / 2), f(ww + 8)), P.SNOW, sw=2.5)
    if style == 1:
        out += circle(116, 62, 9, warm, stroke=None, extra='fill-opacity="%s"' % f(0.55 + 0.45 * lit))
        out += line(107, 62, 125, 62, P.BARK, 2.5) + line(116, 53, 116, 71, P.BARK, 2.5)
    return w, h, out


# ---------------------------------------------------------------- trees
def fir(w, h, tiers, seed=0):
    """A fir tree with snow on every tier; trunk at the bottom middle."""
    cx = w / 2.0
    base = h - 12
    out = ellipse(cx + 6, base + 3, w * 0.38, 8, P.NIGHT, stroke=None, extra=SHADOW)
    out += rect(cx - 7, base - 22, 14, 24, P.WOOD, sw=3.5, rx=2) + rect(cx - 4, base - 20, 4, 20, "#A06B36", stroke=None)
    top = 10
    span = (base - 16 - top)
    for i in range(tiers):
        k = (i + 1) / float(tiers)
        ty = top + span * (i / float(tiers)) * 0.9
        by = top + span * k
        half = (w / 2.0 - 6) * (0.45 + 0.55 * k)
        pts_ = [(cx, ty), (cx + half, by), (cx - half, by)]
        out += path("M%s,%s L%s,%s Q%s,%s %s,%s Z" % (f(cx), f(ty), f(cx + half), f(by), f(cx), f(by + 8),
                                                      f(cx - half), f(by)), P.PINE, sw=4)
        out += path("M%s,%s L%s,%s Q%s,%s %s,%s Z" % (f(cx + 2), f(ty + 8), f(cx + half - 4), f(by - 1),
                                                      f(cx + half * 0.4), f(by + 3), f(cx + 4), f(by - 6)), P.FIR, stroke=None)
        out += path("M%s,%s L%s,%s" % (f(cx - 3), f(ty + 8), f(cx - half * 0.6), f(by - 6)), "none", stroke=P.SPROUT, sw=2.5)
        # snow on the tier: a cap over its upper part with a scalloped lower edge, and snow
        # lying on the tips of the branches
        u = 0.5
        lx, ly = cx - half * u, ty + (by - ty) * u
        rx_, ry = cx + half * u, ty + (by - ty) * u
        n = 3
        d = "M%s,%s L%s,%s " % (f(cx), f(ty - 2), f(lx - 1), f(ly))
        for j in range(n):
            x0 = lx + (rx_ - lx) * j / n
            x1 = lx + (rx_ - lx) * (j + 1) / n
            d += "Q%s,%s %s,%s " % (f((x0 + x1) / 2), f(ly + 7), f(x1), f(ly))
        d += "L%s,%s Z" % (f(cx), f(ty - 2))
        out += path(d, P.SNOW, sw=3)
        out += path("M%s,%s L%s,%s" % (f(cx + 3), f(ty + 5), f(cx + half * 0.3), f(ly - 2)), "none",
                    stroke=P.FROST, sw=2.5)
        for sx_ in (-1, 1):
            tx = cx + sx_ * (half - 3)
            out += path("M%s,%s q%s,-6 %s,-1 q-2,4 %s,3 z" % (f(tx - 8 * sx_ * 0 - (10 if sx_ > 0 else -2)), f(by - 1),
                                                           f(6), f(12), f(-12)), P.SNOW, sw=2.5)
    out += poly(star(cx, top + 1, 7, 3), P.GOLD, sw=2) if seed == 1 else ""
    return out


# ---------------------------------------------------------------- barriers
def fence_h(w=168, h=64):
    out = ellipse(w / 2 + 4, 54, w / 2 - 4, 7, P.NIGHT, stroke=None, extra=SHADOW)
    out += rect(8, 24, w - 16, 9, P.WOOD, sw=3, rx=2) + rect(8, 38, w - 16, 9, P.WOOD, sw=3, rx=2)
    for x in range(14, w - 8, 28):
        out += path("M%d,56 L%d,16 L%d,10 L%d,16 L%d,56 Z" % (x - 6, x - 6, x, x + 6, x + 6), P.WOOD, sw=3)
        out += line(x - 2.5, 18, x - 2.5, 52, "#A06B36", 2)
        out += path("M%d,14 Q%d,6 %d,14 Z" % (x - 7, x, x + 7), P.SNOW, sw=2)
    out += path("M8,24 q20,-5 40,0 q20,-5 40,0 q20,-5 40,0 q16,-4 %d,0" % (w - 136), "none", stroke=P.SNOW, sw=3)
    out += path("M4,58 q20,-8 40,-2 q30,-8 60,-1 q30,-8 %d,0 L%d,62 L4,62 Z" % (w - 108, w - 4), P.SNOW, sw=3)
    return w, h, out


def fence_v(w=48, h=168):
    """A fence running down the screen: posts one below another, rails seen end-on."""
    out = ellipse(28, h / 2 + 4, 14, h / 2 - 8, P.NIGHT, stroke=None, extra=SHADOW)
    out += rect(17, 14, 9, h - 30, P.WOOD, sw=3, rx=2) + rect(22, 18, 9, h - 30, P.BARK, sw=3, rx=2)
    for y in range(16, h - 16, 30):
        out += path("M16,%d L16,%d L24,%d L32,%d L32,%d Z" % (y + 28, y + 4, y - 2, y + 4, y + 28), P.WOOD, sw=3)
        out += path("M15,%d Q24,%d 33,%d Z" % (y + 2, y - 6, y + 2), P.SNOW, sw=2)
        out += path("M10,%d q14,-6 28,0 Z" % (y + 30), P.SNOW, sw=2.5)
    return w, h, out


def drift(w=152, h=72):
    out = ellipse(w / 2 + 6, h - 12, w / 2 - 6, 9, P.NIGHT, stroke=None, extra=SHADOW)
    d = "M6,%d Q14,34 40,30 Q56,10 82,18 Q104,8 122,26 Q146,30 %d,%d Z" % (h - 14, w - 6, h - 14)
    out += path(d, P.SNOW, sw=4)
    out += path("M30,%d Q70,%d %d,%d Q%d,44 %d,%d" % (h - 16, h - 26, w - 30, h - 22, w - 16, w - 10, h - 15), P.FROST, stroke=None)
    out += path("M26,36 Q44,26 58,24", "none", stroke=P.ICE, sw=3)
    out += path("M72,22 Q90,14 104,18", "none", stroke=P.ICE, sw=3)
    return w, h, out


def rock(w=96, h=72, small=False):
    s = 0.62 if small else 1.0
    out = ellipse(w / 2 + 5, h - 12, w / 2 - 8, 8, P.NIGHT, stroke=None, extra=SHADOW)
    d = "M10,%s L16,30 L38,12 L66,14 L86,34 L88,%s Q48,%s 10,%s Z" % (h - 14, h - 16, h - 6, h - 14)
    body = path(d, P.GREY, sw=4)
    body += path("M18,34 L38,16 L50,18 L30,40 Z", P.GREY_LIGHT, stroke=None)
    body += path("M66,18 L84,36 L84,%d L62,%d Z" % (h - 18, h - 14), P.GREY_DARK, stroke=None)
    body += path("M50,30 L56,44 L52,56", "none", stroke=P.GREY_DARK, sw=2.5)
    body += path("M30,16 Q38,6 52,10 Q64,8 70,16 Q60,20 52,16 Q40,22 30,16 Z", P.SNOW, sw=3)
    body += path("M6,%d q20,-8 40,-2 q24,-6 46,2 L90,%d L6,%d Z" % (h - 14, h - 8, h - 8), P.SNOW, sw=3)
    if small:
        body = group(body, "translate(%s %s) scale(%s)" % (f(w * (1 - s) / 2), f(h * (1 - s) - 4 * s), f(s)))
    return w, h, out + body


# ---------------------------------------------------------------- forest and North Pole pieces
def log(w=168, h=64):
    """A fallen log lying across the way, snow along its top, a cut end facing the viewer."""
    out = ellipse(w / 2 + 6, h - 10, w / 2 - 10, 8, P.NIGHT, stroke=None, extra=SHADOW)
    out += rect(14, 22, w - 40, 30, P.WOOD, sw=4, rx=14)
    out += path("M22,44 L%d,44" % (w - 36), "none", stroke=P.BARK, sw=2.5)
    out += path("M40,30 L70,30 M90,36 L120,36", "none", stroke=P.BARK, sw=2)
    out += ellipse(w - 26, 37, 12, 16, "#C9955A", sw=4)
    out += ellipse(w - 26, 37, 6, 8, "none", stroke=P.WOOD, sw=2)
    out += path("M70,22 l-6,-12 l10,6", P.BARK, sw=2.5)  # a broken branch
    out += path("M12,26 Q30,12 60,18 Q90,10 120,18 Q136,14 %d,24 Q120,28 90,24 Q60,30 30,26 Z" % (w - 24), P.SNOW, sw=3)
    return w, h, out


def stump(w=72, h=64):
    out = ellipse(w / 2 + 4, h - 10, 26, 6, P.NIGHT, stroke=None, extra=SHADOW)
    out += path("M14,%d L18,22 L54,22 L58,%d Q36,%d 14,%d Z" % (h - 12, h - 12, h - 6, h - 12), P.WOOD, sw=4)
    out += path("M28,26 L26,%d M44,26 L46,%d" % (h - 14, h - 14), "none", stroke=P.BARK, sw=2)
    out += ellipse(36, 22, 20, 7, P.SNOW, sw=3)
    out += path("M10,%d q6,-8 12,-2 M50,%d q8,-8 14,0" % (h - 10, h - 12), "none", stroke=P.BARK, sw=4)
    return w, h, out


def ice_blocks(w=128, h=96):
    """A pile of ice blocks: three cubes, the top one set back."""
    out = ellipse(w / 2 + 6, h - 10, w / 2 - 10, 8, P.NIGHT, stroke=None, extra=SHADOW)

    def cube(x, y, s):
        c = path("M%s,%s l%s,%s l%s,%s l0,%s l%s,%s l%s,%s Z" % (f(x), f(y), f(s * 0.5), f(-s * 0.25), f(s * 0.5), f(s * 0.25),
                                                            f(s * 0.7), f(-s * 0.5), f(s * 0.25), f(-s * 0.5), f(-s * 0.25)),
                 P.ICE, sw=3)
        c += path("M%s,%s l%s,%s l0,%s l%s,%s Z" % (f(x + s * 0.5), f(y + s * 0.25), f(s * 0.5), f(-s * 0.25), f(s * 0.7),
                                                 f(-s * 0.5), f(s * 0.25)), P.FROST, stroke=None)
        c += path("M%s,%s l%s,%s l%s,%s l%s,%s Z" % (f(x + 2), f(y), f(s * 0.48), f(-s * 0.24), f(s * 0.48), f(s * 0.24),
                                                  f(-s * 0.48), f(s * 0.24)), P.SNOW, stroke=None)
        c += line(x + s * 0.5, y + s * 0.25, x + s * 0.5, y + s * 0.95, P.INK, 2)
        c += line(x + s * 0.15, y + s * 0.3, x + s * 0.15, y + s * 0.6, P.SNOW, 2.5)
        return c
    out += cube(8, 34, 54) + cube(62, 38, 50) + cube(34, 10, 46)
    return w, h, out


def candy_fence(w=168, h=64):
    """A fence of candy-striped posts with a gold rail."""
    out = ellipse(w / 2 + 4, 54, w / 2 - 4, 7, P.NIGHT, stroke=None, extra=SHADOW)
    out += rect(8, 28, w - 16, 8, P.GOLD, sw=3, rx=3)
    for x in range(16, w - 8, 34):
        out += rect(x - 6, 12, 12, 44, P.SNOW, sw=3, rx=4)
        for k in range(3):
            out += path("M%d,%d l12,-7 l0,7 l-12,7 Z" % (x - 6, 24 + k * 12), P.HOLLY, stroke=None)
        out += path("M%d,14 Q%d,4 %d,14 Z" % (x - 7, x, x + 7), P.SNOW, sw=2)
    out += path("M4,58 q20,-8 40,-2 q30,-8 60,-1 q30,-8 %d,0 L%d,62 L4,62 Z" % (w - 108, w - 4), P.SNOW, sw=3)
    return w, h, out


def igloo(lit):
    """A snow-block igloo with a round door and a warm glow inside, 184 x 128."""
    w, h = 184, 128
    warm = "#FFD66B"
    out = ellipse(96, 114, 86, 10, P.NIGHT, stroke=None, extra=SHADOW)
    out += path("M12,112 A80,84 0 0 1 172,112 Z", P.SNOW, sw=4)
    for y, r_ in ((90, 74), (68, 62), (46, 44)):
        out += path("M%s,%s Q92,%s %s,%s" % (f(92 - r_), f(y), f(y - 8), f(92 + r_), f(y)), "none", stroke=P.FROST, sw=2.5)
    for x in (40, 72, 112, 144):
        out += line(x, 92, x + 4, 110, P.FROST, 2)
    out += path("M120,40 A60,60 0 0 1 160,100", "none", stroke=P.ICE, sw=5)
    out += path("M62,112 L62,86 A30,28 0 0 1 122,86 L122,112 Z", P.SNOW, sw=4)
    out += path("M72,112 L72,90 A20,20 0 0 1 112,90 L112,112 Z", P.NIGHT, sw=3)
    out += path("M76,112 L76,92 A16,16 0 0 1 108,92 L108,112 Z", warm, stroke=None,
                extra='fill-opacity="%s"' % f(0.5 + 0.45 * lit))
    out += ellipse(92, 112, 40, 6, warm, stroke=None, extra='fill-opacity="%s"' % f(0.15 + 0.25 * lit))
    return w, h, out


# ---------------------------------------------------------------- secrets
def mound(found):
    """A snow mound with something gold showing; found: the gift it hid, dug out."""
    out = ellipse(36, 40, 28, 7, P.NIGHT, stroke=None, extra=SHADOW)
    if not found:
        out += path("M8,42 Q14,22 34,20 Q56,20 64,42 Z", P.SNOW, sw=3)
        out += path("M38,24 Q52,26 58,38", "none", stroke=P.FROST, sw=3)
        out += poly(star(30, 24, 4, 1.6), P.GOLD, sw=1.5)
    else:
        out += path("M4,44 Q10,36 20,38 L26,44 Z M46,44 Q54,34 68,44 Z", P.SNOW, sw=3)
        out += rect(24, 22, 24, 20, P.GOLD, sw=3, rx=2) + rect(34, 22, 4, 20, P.HOLLY, stroke=None)
        out += rect(22, 17, 28, 7, P.SHINE, sw=3, rx=2) + rect(34, 17, 4, 7, P.HOLLY, stroke=None)
        for x, y in ((16, 12), (58, 14), (36, 6)):
            out += poly(star(x, y, 5, 1.5, 4, 0), P.SHINE, sw=1.2)
    return out


def snowman(found):
    out = ellipse(38, 88, 24, 6, P.NIGHT, stroke=None, extra=SHADOW)
    out += circle(36, 70, 18, P.SNOW, sw=3.5)
    out += path("M42,56 A16,16 0 0 1 52,74", "none", stroke=P.FROST, sw=3)
    out += circle(36, 42, 13, P.SNOW, sw=3.5)
    if found:  # dressed: a hat, a scarf, a carrot nose, a smile
        out += rect(24, 18, 24, 14, P.INK, stroke=P.INK, sw=2, rx=2) + rect(20, 28, 32, 5, P.INK, stroke=P.INK, sw=2, rx=2)
        out += rect(24, 25, 24, 3, P.HOLLY, stroke=None)
        out += path("M24,52 Q36,58 48,52", "none", stroke=P.INK, sw=7) + path("M24,52 Q36,58 48,52", "none", stroke=P.HOLLY, sw=4)
        out += path("M44,54 l4,12 l-5,0 z", P.HOLLY, sw=2)
        out += poly([(36, 43), (47, 45), (36, 46)], "#F08A2C", sw=1.5)
        out += circle(31, 39, 1.8, P.INK, stroke=None) + circle(40, 39, 1.8, P.INK, stroke=None)
        out += path("M30,48 q6,4 12,0", "none", sw=1.8)
        for y in (64, 72, 80):
            out += circle(36, y, 1.8, P.INK, stroke=None)
        for x, y in ((10, 30), (62, 26), (58, 56)):
            out += poly(star(x, y, 5, 1.5, 4, 0), P.SHINE, sw=1.2)
    else:  # plain snow balls with two twig arms
        out += line(20, 66, 8, 56, P.BARK, 2.5) + line(52, 66, 64, 58, P.BARK, 2.5)
        out += path("M26,32 Q36,26 46,32", "none", stroke=P.FROST, sw=3)
    return out


def lamp(light):
    if light:  # the light overlay, drawn additively with the glow value as alpha
        defs = ('<radialGradient id="lmp" cx="0.5" cy="0.5" r="0.5"><stop offset="0" stop-color="%s" stop-opacity="1"/>'
                '<stop offset="0.35" stop-color="%s" stop-opacity="0.6"/><stop offset="1" stop-color="%s" stop-opacity="0"/>'
                '</radialGradient>' % (P.SHINE, P.GOLD, P.GOLD))
        return defs, circle(32, 26, 30, "url(#lmp)", stroke=None) + ellipse(32, 120, 24, 6, P.SHINE, stroke=None, extra='fill-opacity="0.5"')
    out = ellipse(36, 122, 16, 5, P.NIGHT, stroke=None, extra=SHADOW)
    out += rect(29, 38, 6, 84, P.INK, stroke=P.INK, sw=2, rx=2) + rect(30.5, 40, 2, 80, P.GREY_DARK, stroke=None)
    out += path("M24,122 L40,122 L36,112 L28,112 Z", P.INK, sw=2)
    out += path("M22,38 L42,38 L38,16 L26,16 Z", P.NIGHT, sw=3)
    out += path("M25,36 L39,36 L36,19 L28,19 Z", P.FROST, stroke=None, extra='fill-opacity="0.8"')
    out += path("M20,16 L44,16 L32,6 Z", P.INK, sw=2)
    out += path("M20,16 Q32,2 44,16 Z", P.SNOW, sw=2.5)
    out += path("M26,100 q6,-6 12,0 q0,6 -6,10 q-6,-4 -6,-10 Z", P.PINE, sw=2)  # a holly sprig on the post
    out += circle(32, 100, 2.4, P.HOLLY, sw=1.2)
    return "", out


# ---------------------------------------------------------------- hint arrow
def hint_arrow():
    """Points right; the tip is the middle of the right edge (the pivot of its pulse)."""
    d = "M3,16 L40,16 L40,5 L61,24 L40,43 L40,32 L3,32 Q0,24 3,16 Z"
    out = path("M5,20 L42,20 L42,9 L61,27 L42,45 L42,35 L5,35 Z", P.NIGHT, stroke=None, extra='fill-opacity="0.35"')
    out += path(d, P.GOLD, sw=3.5)
    out += path("M6,19.5 L43,19.5 L43,11", "none", stroke=P.SHINE, sw=3)
    out += path("M6,29 L42,29 L42,37 L56,24", "none", stroke=P.BRASS, sw=2.5)
    return out


def main():
    r = Renderer(WORK, OUT)
    anims = []
    ini = ["; Bonus kinds of Tinsel Trails. Generated by assets/scenery/build.py; edit it there.",
           "; Slot 1 of every bonus is taken by the flares, so each kind has one picture in anim0.", ""]
    for section, suffix, (b, hi, sh), sym, sound in BONUSES:
        rel = "bonus/%s.png" % suffix.lower()
        r.sheet(rel, 48, 48, [orb(b, hi, sh, sym())])
        aid = "Bonus_%s" % suffix
        anims.append(anim_line(aid, "data/" + rel))
        ini += ["[%s]" % section, "type=bonus", "layer=9", "isCircle=1", "boundXS=20", "boundYS=20",
                "anim0=%s" % aid, "animMax=0", "sound=%s" % sound, ""]
    with open(os.path.join(OUT, "bonus", "bonuses.ini"), "w", encoding="latin-1", newline="\r\n") as fh:
        fh.write("\n".join(ini))
    r.sheet("bonus/flares.png", 64, 64, [flares(i, 8) for i in range(8)])
    anims.append(anim_line("Bonus_Flares", "data/bonus/flares.png", 8, 800, loop=1))

    # houses: the windows glow brighter and dimmer (ping-pong over 4 frames)
    for name, draw in (("Cottage", lambda lit: house(0, lit)), ("Workshop", lambda lit: house(1, lit)),
                       ("Igloo", igloo)):
        frames = []
        for lit in (0.0, 0.5, 1.0, 0.5):
            w, h, body = draw(lit)
            frames.append(body)
        rel = "scenery/house_%s.png" % name.lower()
        r.sheet(rel, w, h, frames)
        anims.append(anim_line("House_%s" % name, "data/" + rel, 4, 1600, loop=1))
    for name, (w, h, tiers, seed) in (("Big", (128, 184, 4, 0)), ("Medium", (104, 140, 3, 1)), ("Small", (76, 100, 3, 0))):
        rel = "scenery/tree_%s.png" % name.lower()
        r.sheet(rel, w, h, [fir(w, h, tiers, seed)])
        anims.append(anim_line("Tree_%s" % name, "data/" + rel))
    for name, fn in (("Fence_H", fence_h), ("Fence_V", fence_v), ("Snowdrift", drift), ("Rock", rock),
                     ("Rock_Small", lambda: rock(small=True)),
                     ("Log", log), ("Stump", stump), ("Ice", ice_blocks), ("Candy_Fence", candy_fence)):
        w, h, body = fn()
        rel = "scenery/%s.png" % name.lower()
        r.sheet(rel, w, h, [body])
        anims.append(anim_line("Barrier_%s" % name, "data/" + rel))
    for found in (0, 1):
        suf = "_Found" if found else ""
        r.sheet("scenery/secret_mound%s.png" % suf.lower(), 72, 48, [mound(found)])
        anims.append(anim_line("Secret_Mound" + suf, "data/scenery/secret_mound%s.png" % suf.lower()))
        r.sheet("scenery/secret_snowman%s.png" % suf.lower(), 72, 96, [snowman(found)])
        anims.append(anim_line("Secret_Snowman" + suf, "data/scenery/secret_snowman%s.png" % suf.lower()))
    defs, body = lamp(False)
    r.sheet("scenery/secret_lamp.png", 64, 128, [body], defs)
    anims.append(anim_line("Secret_Lamp", "data/scenery/secret_lamp.png"))
    defs, body = lamp(True)
    r.sheet("scenery/secret_lamp_light.png", 64, 128, [body], defs)
    anims.append(anim_line("Secret_Lamp_Light", "data/scenery/secret_lamp_light.png", add=1))
    r.sheet("scenery/hint_arrow.png", 64, 48, [hint_arrow()])
    anims.append(anim_line("HintArrow", "data/scenery/hint_arrow.png"))

    background.build(r, anims)
    with open(os.path.join(REPO, "assets", "anim", "scenery.xml"), "w", encoding="ascii", newline="\n") as fh:
        fh.write("<!-- Scenery: written by assets/scenery/build.py. -->\n")
        fh.write("\n".join(sorted(anims)) + "\n")


if __name__ == "__main__":
    main()
