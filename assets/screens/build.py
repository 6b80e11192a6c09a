#!/usr/bin/python3
"""Draws the start-up logo and the two comic pages in the characters' own style: the title
card (data/logo/title.png) and the intro and final pages (data/comics/intro.png,
data/comics/final.png, without their words: the game writes those in the player's
language), each 1024 x 768 and opaque. The characters are the same vector
drawings the game's animations are made from.

usage: build.py [out data folder] [work folder]
"""
import os
import random
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, os.path.join(REPO, "assets", "characters"))
sys.path.insert(0, os.path.join(REPO, "assets", "scenery"))

from svgtools import Renderer, P, circle, path, poly, rect, group, star  # noqa: E402
import elves  # noqa: E402
import sledge  # noqa: E402

OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(REPO, "data")
WORK = sys.argv[2] if len(sys.argv) > 2 else os.path.join(REPO, "build-assets", "svg", "screens")
W, H = 1024, 768
TITLE_FONT = 'font-family="Lobster Two" font-weight="bold" font-style="italic"'
TEXT_FONT = 'font-family="Andika" font-weight="bold"'


def place(body, x, y, scale=1.0, mirror=False):
    sx = -scale if mirror else scale
    return group(body, "translate(%g %g) scale(%g %g)" % (x, y, sx, scale))


def text(x, y, size, words, fill, font=TEXT_FONT, anchor="middle", outline=None, width=0):
    stroke = ' stroke="%s" stroke-width="%g" stroke-linejoin="round" paint-order="stroke"' % (outline, width) if outline else ""
    return '<text x="%g" y="%g" font-size="%g" %s text-anchor="%s" fill="%s"%s>%s</text>' % (
        x, y, size, font, anchor, fill, stroke, words)


def night_sky(seed, x0=0, y0=0, w=W, h=H, ground=0.72):
    rnd = random.Random(seed)
    gid = "sky%d" % seed
    defs = ('<linearGradient id="%s" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="%s"/>'
            '<stop offset="1" stop-color="%s"/></linearGradient>' % (gid, P.NIGHT, P.SKY))
    out = rect(x0, y0, w, h, "url(#%s)" % gid, stroke=None)
    for _ in range(int(w * h / 9000)):
        out += circle(x0 + rnd.uniform(0, w), y0 + rnd.uniform(0, h * ground), rnd.uniform(0.8, 2.2), P.SNOW,
                      stroke=None, extra='fill-opacity="%.2f"' % rnd.uniform(0.4, 0.9))
    gy = y0 + h * ground
    hill = "M%g,%g Q%g,%g %g,%g T%g,%g L%g,%g L%g,%g Z" % (x0, gy + 10, x0 + w * 0.25, gy - 40, x0 + w * 0.5, gy,
                                                         x0 + w, gy - 10, x0 + w, y0 + h, x0, y0 + h)
    out += path(hill, P.SNOW, stroke=P.FROST, sw=3)
    return defs, out


def fir(x, y, s):
    out = ""
    for i, (hw, top) in enumerate(((34, 0), (28, 26), (20, 50))):
        ty = y - 110 * s + top * s
        out += path("M%g,%g L%g,%g L%g,%g Z" % (x, ty, x - hw * s * 1.4, ty + 48 * s, x + hw * s * 1.4, ty + 48 * s),
                    P.PINE if i % 2 == 0 else P.FIR, sw=3)
    out += rect(x - 5 * s, y - 14 * s, 10 * s, 14 * s, P.WOOD, sw=2)
    return out


def title_card():
    defs, out = night_sky(3)
    out += circle(820, 150, 70, P.PAPER, stroke=P.SHINE, sw=4)
    for x, s in ((90, 1.3), (180, 1.0), (900, 1.2), (980, 0.9)):
        out += fir(x, 600, s)
    flight = sledge.deer_flight()[2]
    out += place(flight, 560, 120, 0.9)
    out += place(sledge.sledge_frame(4), 660, 150, 0.7)
    out += text(512, 330, 140, "Tinsel Trails", P.GOLD, font=TITLE_FONT, outline=P.INK, width=10)
    for i, x in enumerate((380, 470, 560)):
        out += place(elves.elf(("Elf", "FastElf", "FatDwarf")[i], 0, i / 3.0), x, 560, 1.4)
    return defs, out


def panel(x, y, w, h, body_defs_body):
    """A framed scene with an empty paper strip along its foot: the game writes the caption
    there (data/menu/comics.ini), in the player's language."""
    defs, body = body_defs_body
    cid = "clip%d_%d" % (x, y)
    defs += '<clipPath id="%s"><rect x="%g" y="%g" width="%g" height="%g" rx="14"/></clipPath>' % (cid, x, y, w, h)
    out = '<g clip-path="url(#%s)">%s</g>' % (cid, body)
    out += rect(x, y, w, h, "none", stroke=P.INK, sw=6, rx=14)
    out += rect(x + 12, y + h - 62, w - 24, 50, P.PAPER, stroke=P.INK, sw=3, rx=10)
    return defs, out


def page(panels):
    """The parchment page; its title is written by the game, like the captions."""
    defs = ""
    out = rect(0, 0, W, H, P.PARCHMENT, stroke=None)
    for d, body in panels:
        defs += d
        out += body
    return defs, out


def scene(seed, x, y, w, h, extra):
    defs, out = night_sky(seed, x, y, w, h, ground=0.55)
    return defs, out + extra


def intro_page():
    p1 = scene(11, 28, 90, 476, 320,
               place(sledge.sledge_frame(0), 190, 190, 1.2) + place(sledge.reindeer(), 60, 200, 1.1) +
               fir(440, 380, 0.8))
    p2 = scene(12, 520, 90, 476, 320,
               "".join(place(elves.elf(k, 90, i / 4.0), 560 + i * 120, 210, 1.5)
                       for i, k in enumerate(("Elf", "FastElf", "FatDwarf"))))
    trail = path("M120,655 C260,610 380,720 520,668 S720,640 818,650", "none", stroke=P.HOLLY, sw=5,
                 extra='stroke-dasharray="14 10"')
    p3 = scene(13, 28, 426, 968, 320,
               place(elves.elf("Elf", 90, 0.3), 60, 560, 1.4) + trail +
               place(sledge.sledge_frame(1), 820, 520, 0.9) + poly(star(930, 500, 18, 8), P.GOLD, sw=2))
    return page([panel(28, 90, 476, 320, p1), panel(520, 90, 476, 320, p2), panel(28, 426, 968, 320, p3)])


def final_page():
    p1 = scene(21, 28, 90, 968, 380,
               circle(760, 180, 70, P.PAPER, stroke=P.SHINE, sw=4) + place(sledge.deer_flight()[3], 420, 110, 1.1) +
               place(sledge.sledge_frame(4), 540, 140, 0.9) + fir(120, 375, 1.0) + fir(900, 380, 0.9))
    p2 = scene(22, 28, 486, 968, 260,
               "".join(place(elves.elf(k, 0, i / 5.0), 150 + i * 150, 560, 1.3)
                       for i, k in enumerate(("Elf", "FastElf", "FatDwarf", "Elf", "FastElf"))))
    return page([panel(28, 90, 968, 380, p1), panel(28, 486, 968, 260, p2)])


def main():
    r = Renderer(WORK, OUT)
    for rel, (defs, body) in (("logo/title.png", title_card()), ("comics/intro.png", intro_page()),
                              ("comics/final.png", final_page())):
        img = r.sheet(rel, W, H, [body], defs)
        r.save(img, rel, opaque=True)


if __name__ == "__main__":
    main()
