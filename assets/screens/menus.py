#!/usr/bin/python3
"""Draws the pictures of the menu screens under data/menu/: the main-menu backdrop and logo,
the level map (the journey from the village by day through the forest at dusk to the North
Pole at night) with its level points and snowflake marker, the level display's icons, the
results stamps and the sledge picture, the elf of the in-game menu, the hint board and the
tutorial page, and Santa's yard with the decorations the room shows.
The layout files that place them (data/menu/*.ini) are written by hand.

usage: menus.py [out data folder] [work folder]
"""
import importlib.util
import math
import os
import random
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, os.path.join(REPO, "assets", "characters"))
sys.path.insert(0, os.path.join(REPO, "assets", "scenery"))

from svgtools import Renderer, P, f, circle, ellipse, path, poly, line, rect, group, star  # noqa: E402
import elves  # noqa: E402
import sledge  # noqa: E402


def _load(name, rel):
    spec = importlib.util.spec_from_file_location(name, os.path.join(REPO, rel))
    mod = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(mod)
    return mod


scenery = _load("scenery_build", "assets/scenery/build.py")
screens = _load("screens_build", "assets/screens/build.py")

OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(REPO, "data")
WORK = sys.argv[2] if len(sys.argv) > 2 else os.path.join(REPO, "build-assets", "svg", "menus")
W, H = 1024, 768
TITLE_FONT = screens.TITLE_FONT
text = screens.text
place = screens.place

# The thirty level points of the map, in the order of play: a winding trail from the village
# (lower left) through the forest (middle) to the North Pole (upper right). map.ini places
# the points at these centres minus half a point picture.
POINT = 48


# Each look's ten levels are spread evenly along its own stretch of the trail.
STRETCHES = (
    ((60, 712), (200, 700), (170, 620), (70, 560), (110, 470), (250, 480)),          # village
    ((330, 560), (430, 690), (560, 650), (540, 540), (420, 450), (520, 340), (650, 330)),  # forest
    ((740, 400), (800, 520), (940, 520), (960, 400), (860, 330), (800, 250)),          # North Pole
)


def even_points(way, n):
    """n points spaced evenly along the polyline through the waypoints, both ends included."""
    seg = [math.dist(way[i], way[i + 1]) for i in range(len(way) - 1)]
    total = sum(seg)
    pts = []
    for k in range(n):
        d = total * k / (n - 1)
        i = 0
        while i < len(seg) - 1 and d > seg[i]:
            d -= seg[i]
            i += 1
        t = min(1.0, d / seg[i])
        (x0, y0), (x1, y1) = way[i], way[i + 1]
        pts.append((round(x0 + (x1 - x0) * t), round(y0 + (y1 - y0) * t)))
    return pts


def trail_points():
    return [p for way in STRETCHES for p in even_points(way, 10)]


def gradient(gid, stops):
    s = "".join('<stop offset="%s" stop-color="%s"/>' % (f(o), c) for o, c in stops)
    return '<linearGradient id="%s" x1="0" y1="0" x2="0" y2="1">%s</linearGradient>' % (gid, s)


def tree(x, y, s, seed=0):
    return place(scenery.fir(80, 130, 3, seed), x - 40 * s, y - 130 * s, s)


def house_at(style, x, y, s):
    w, h, body = scenery.house(style, 1.0)
    return place(body, x - w * s / 2, y - h * s, s)


# ---------------------------------------------------------------- main menu
def main_back():
    defs, out = screens.night_sky(41)
    out += circle(100, 96, 50, P.PAPER, stroke=P.SHINE, sw=4)
    out += house_at(0, 150, 590, 1.0) + house_at(1, 880, 600, 0.95)
    for x, s, seed in ((40, 1.2, 0), (300, 0.9, 2), (730, 1.0, 1), (990, 1.3, 3)):
        out += tree(x, 610, s, seed)
    for i, k in enumerate(("Elf", "FastElf", "FatDwarf")):
        out += place(elves.elf(k, 0, i / 3.0), 110 + i * 70, 630, 1.6)
    out += place(sledge.sledge_frame(4), 700, 560, 1.05)
    out += place(sledge.reindeer(), 890, 600, 0.9)
    return defs, out


def logo():
    out = text(320, 118, 120, "Tinsel Trails", P.GOLD, font=TITLE_FONT, outline=P.INK, width=9)
    out += poly(star(596, 40, 26, 11), P.GOLD, sw=3) + poly(star(44, 150, 16, 7), P.SHINE, sw=2.5)
    return out


# ---------------------------------------------------------------- level map
def map_back():
    rnd = random.Random(7)
    defs = gradient("day", ((0, P.SKY), (1, P.ICE))) + gradient("dusk", ((0, P.NIGHT), (0.55, P.BERRY), (1, P.CANDY)))
    defs += gradient("night", ((0, "#0F2347"), (1, P.NIGHT)))
    # three bands of sky, left to right, parted by soft diagonal edges
    out = rect(0, 0, W, H, "url(#day)", stroke=None)
    out += path("M330,0 L720,0 L620,768 L230,768 Z", "url(#dusk)", stroke=None)
    out += path("M720,0 L1024,0 L1024,768 L620,768 Z", "url(#night)", stroke=None)
    for _ in range(90):
        x, y = rnd.uniform(640, 1024), rnd.uniform(0, 520)
        if x > 720 - (y / 768.0) * 100:
            out += circle(x, y, rnd.uniform(0.8, 2.2), P.SNOW, stroke=None,
                          extra='fill-opacity="%.2f"' % rnd.uniform(0.5, 0.95))
    out += circle(120, 200, 46, P.SHINE, stroke=P.GOLD, sw=4)              # the day sun
    out += circle(850, 150, 36, P.PAPER, stroke=P.SHINE, sw=4)              # the night moon
    # the snowy land: rolling hills over the whole width
    land = "M0,470 Q180,420 360,450 T720,300 T1024,200 L1024,768 L0,768 Z"
    out += path(land, P.SNOW, stroke=P.FROST, sw=4)
    # the snow takes the light of each look: rosy at dusk, blue at night
    defs += '<clipPath id="land"><path d="%s"/></clipPath>' % land
    out += group(path("M330,0 L720,0 L620,768 L230,768 Z", P.CANDY, stroke=None, extra='fill-opacity="0.18"') +
                 path("M720,0 L1024,0 L1024,768 L620,768 Z", P.FROST, stroke=None, extra='fill-opacity="0.6"'),
                 extra='clip-path="url(#land)"')
    out += path("M0,600 Q260,560 520,610 T1024,560 L1024,768 L0,768 Z", P.ICE, stroke=None, extra='fill-opacity="0.45"')
    # village by day
    out += house_at(0, 290, 660, 0.5) + house_at(0, 200, 560, 0.45) + house_at(1, 60, 440, 0.4)
    out += tree(130, 640, 0.45) + tree(30, 690, 0.5, 2)
    # forest at dusk
    for x, y, s in ((470, 600, 0.7), (640, 560, 0.7), (330, 750, 0.8), (640, 740, 0.7), (350, 450, 0.6),
                    (620, 440, 0.6), (450, 370, 0.5)):
        out += tree(x, y, s, int(x) % 4)
    # North Pole at night: a striped pole and a workshop
    out += rect(960, 90, 14, 150, P.SNOW, sw=4)
    for k in range(5):
        out += rect(960, 100 + k * 28, 14, 12, P.HOLLY, stroke=None)
    out += circle(967, 84, 12, P.GOLD, sw=3)
    out += house_at(1, 878, 490, 0.45) + tree(1000, 330, 0.6, 1) + tree(740, 660, 0.55, 3)
    # the trail between the points
    pts = trail_points()
    d = "M%d,%d" % pts[0]
    for (x0, y0), (x1, y1) in zip(pts, pts[1:]):   # gentle curves: through each midpoint
        d += " Q%d,%d %s,%s" % (x0, y0, f((x0 + x1) / 2), f((y0 + y1) / 2))
    d += " L%d,%d" % pts[-1]
    out += path(d, "none", stroke=P.INK, sw=9) + path(d, "none", stroke=P.PARCHMENT, sw=5,
                                                       extra='stroke-dasharray="10 8"')
    # the names of the three looks are written by the game (data/menu/map.ini), in the
    # player's language
    return defs, out


def level_point(gold, state):
    """States: 0 locked, 1 normal, 2 under the mouse, 3 pressed. The map writes the level's
    number over the point."""
    base, hi, sh = (P.GOLD, P.SHINE, P.BRASS) if gold else (P.SKY, P.ICE, P.NIGHT)
    if state == 0:
        base, hi, sh = P.GREY, P.GREY_LIGHT, P.GREY_DARK
    dy = 2 if state == 3 else 0
    out = ""
    if state != 3:
        out += circle(24, 27, 18, P.NIGHT, stroke=None, extra='fill-opacity="0.35"')
    if state == 2:
        out += circle(24, 24, 22, P.SHINE, stroke=None, extra='fill-opacity="0.7"')
    out += circle(24, 23 + dy, 18, sh if state == 3 else base, sw=4)
    out += circle(19, 18 + dy, 6, hi, stroke=None)
    return out


def marker(glow):
    out = ""
    if glow:
        out += circle(36, 36, 30, P.SHINE, stroke=None, extra='fill-opacity="0.55"')
    out += circle(36, 36, 26, P.SKY, sw=4, extra='fill-opacity="0.5"')
    out += scenery.snowflake(36, 36, 22, sw=4)
    return out


# ---------------------------------------------------------------- level display icons (48 x 48)
def icon_gift():
    return place(sledge.gift24(), 2, 2, 1.8)


def icon_score():
    return poly(star(24, 25, 21, 9), P.GOLD, sw=3) + poly(star(20, 21, 7, 3), P.SHINE, stroke=None)


def icon_secret():
    return (circle(24, 24, 20, P.ICE, sw=3) + path("M16,22 a8,8 0 1,1 12,7 l-2,5 h-4 z", "none", stroke=None) +
            text(24, 37, 34, "?", P.NIGHT, font=TITLE_FONT))


def icon_level():
    return (line(12, 44, 12, 6, P.INK, 6) + line(12, 44, 12, 6, P.WOOD, 3) +
            path("M14,7 L40,14 L14,24 Z", P.HOLLY, sw=3) + ellipse(14, 44, 10, 3, P.FROST, stroke=None))


# ---------------------------------------------------------------- results
def stamp(won):
    # no words: a star or a cross says it in every language
    ring, fill = (P.FIR, P.SPROUT) if won else (P.BERRY, P.CANDY)
    out = circle(110, 110, 100, "none", stroke=ring, sw=12, extra='stroke-opacity="0.9"')
    out += circle(110, 110, 82, "none", stroke=ring, sw=4, extra='stroke-opacity="0.9"')
    out += circle(110, 110, 78, fill, stroke=None, extra='fill-opacity="0.35"')
    sym = poly(star(110, 110, 48, 20), ring, stroke=None) if won else path(
        "M80,80 L140,140 M140,80 L80,140", "none", stroke=ring, sw=16)
    out += sym
    return group(out, "rotate(-12 110 110)")


def score_row():
    return rect(2, 2, 356, 48, P.PARCHMENT, stroke=P.BRASS, sw=2, rx=12)


def glow(w, h):
    gid = "glow%dx%d" % (w, h)
    defs = ('<radialGradient id="%s"><stop offset="0" stop-color="%s" stop-opacity="0.8"/>'
            '<stop offset="1" stop-color="%s" stop-opacity="0"/></radialGradient>' % (gid, P.SHINE, P.SHINE))
    return defs, ellipse(w / 2, h / 2, w / 2, h / 2, "url(#%s)" % gid, stroke=None)


def slider_pad(w, h):
    return (rect(4, 8, w - 8, h - 8, P.NIGHT, stroke=None, rx=(h - 8) / 2, extra='fill-opacity="0.35"') +
            rect(2, 2, w - 8, h - 8, P.NIGHT, stroke=P.INK, sw=4, rx=(h - 8) / 2))


def options_frame(w, h):
    out = rect(6, 6, w - 12, h - 12, "none", stroke=P.BRASS, sw=8, rx=22)
    out += rect(6, 6, w - 12, h - 12, "none", stroke=P.GOLD, sw=4, rx=22)
    for x, y in ((22, 22), (w - 22, 22), (22, h - 22), (w - 22, h - 22)):
        out += circle(x - 7, y, 8, P.HOLLY, sw=2.5) + circle(x + 7, y + 2, 8, P.HOLLY, sw=2.5)
    return out


def current_marker():
    return "".join(poly(star(x, 14, r, r * 0.45), P.GOLD, sw=2.5) for x, r in ((14, 9), (32, 12), (50, 9)))


# ---------------------------------------------------------------- the room
LAMPS = ((300, 330), (660, 330), (930, 420))   # top-left corners of the lamp posts and their lights


def room_back():
    defs, out = screens.night_sky(51, ground=0.56)
    out += circle(880, 110, 48, P.PAPER, stroke=P.SHINE, sw=4)
    out += path("M0,560 Q300,520 620,570 T1024,540 L1024,768 L0,768 Z", P.ICE, stroke=None, extra='fill-opacity="0.45"')
    ldefs, lamp = scenery.lamp(False)
    for x, y in LAMPS:
        out += place(lamp, x, y, 1.0)
    return defs + ldefs, out


def gift_pile():
    out = ellipse(48, 58, 42, 6, P.NIGHT, stroke=None, extra='fill-opacity="0.25"')
    for x, y, col in ((10, 30, (P.HOLLY, P.CANDY, P.BERRY)), (40, 28, (P.PINE, P.SPROUT, P.FIR)),
                      (66, 32, (P.SKY, P.ICE, P.NIGHT)), (26, 6, (P.GOLD, P.SHINE, P.BRASS)), (52, 8, (P.HOLLY, P.CANDY, P.BERRY))):
        out += elves.gift_box(x + 12, y + 13, 24, 24, col)
    return out


def garland(w=600):
    out = path("M10,10 Q%g,70 %g,10" % (w / 2, w - 10), "none", stroke=P.FIR, sw=5)
    for i in range(1, 12):
        t = i / 12.0
        x = (1 - t) ** 2 * 10 + 2 * (1 - t) * t * w / 2 + t * t * (w - 10)
        y = (1 - t) ** 2 * 10 + 2 * (1 - t) * t * 70 + t * t * 10
        out += circle(x, y + 8, 7, (P.HOLLY, P.GOLD, P.SKY, P.SPROUT)[i % 4], sw=2.5)
    return out


def santa_sledge():
    return place(sledge.reindeer(), 0, 20, 1.0) + place(sledge.sledge_frame(4), 110, 0, 1.0)


def hint_board(r):
    """The paper of the hint dialog under the kit's gold frame."""
    from PIL import Image
    paper = r.sheet("menu/hint_board.png", 640, 480, [rect(26, 26, 588, 428, P.PAPER, stroke=None, rx=18)])
    paper.alpha_composite(Image.open(os.path.join(OUT, "ui", "frame_hint.png")).convert("RGBA"))
    r.save(paper, "menu/hint_board.png")


def separator():
    out = line(20, 6, 250, 6, P.BRASS, 3) + line(290, 6, 520, 6, P.BRASS, 3)
    return out + poly(star(270, 6, 6, 2.6), P.GOLD, sw=1.5)


def tutorial():
    out = rect(2, 2, 548, 176, P.PARCHMENT, stroke=P.BRASS, sw=2, rx=16)
    # the sledge with its door as the level shows it: the ramp outside its open back, where the
    # trail ends
    k, sx, sy = 0.85, 380, 40
    out += place(sledge.door_ramp(), sx + (2 - sledge.DW / 2) * k, sy + (78 - sledge.DH / 2) * k, k)
    out += place(sledge.sledge_frame(1), sx, sy, k)
    trail = "M90,150 C170,80 240,190 300,130 S340,104 370,106"
    out += path(trail, "none", stroke=P.HOLLY, sw=6, extra='stroke-dasharray="16 10"')
    out += place(elves.elf("Elf", 90, 0.25), 40, 50, 1.6)
    # the red pointer pressing on the elf
    out += group(path("M0,0 l10,28 l6,-8 l12,14 l6,-6 l-12,-14 l10,-4 z", P.HOLLY, sw=3),
                 "translate(104 110)")
    return out


def result_star(size, full):
    """A star of a level's result: gold when earned, a pale slot when not."""
    c = size / 2.0
    outer, inner = size * 0.46, size * 0.2
    width = 3 if size >= 40 else 2
    if not full:
        return poly(star(c, c + size * 0.03, outer, inner), P.PARCHMENT, stroke=P.BRASS, sw=width,
                    extra='fill-opacity="0.8" stroke-opacity="0.7"')
    out = poly(star(c, c + size * 0.03, outer, inner), P.GOLD, sw=width)
    out += poly(star(c - size * 0.08, c - size * 0.06, outer * 0.32, inner * 0.32), P.SHINE, stroke=None)
    return out


def main():
    r = Renderer(WORK, OUT)
    defs, body = main_back()
    r.save(r.sheet("menu/main_back.png", W, H, [body], defs), "menu/main_back.png", opaque=True)
    r.sheet("menu/logo.png", 640, 180, [logo()])
    r.sheet("menu/logo_small.png", 400, 112, [place(logo(), 0, 0, 0.625)])
    r.sheet("menu/current.png", 64, 28, [current_marker()])
    defs, body = map_back()
    r.save(r.sheet("menu/map_back.png", W, H, [body], defs), "menu/map_back.png", opaque=True)
    for gold, name in ((False, "blue"), (True, "gold")):
        for state, suffix in enumerate(("ignore", "normal", "active", "press")):
            r.sheet("menu/point_%s_%s.png" % (name, suffix), POINT, POINT, [level_point(gold, state)])
    r.sheet("menu/snowflake.png", 72, 72, [marker(False)])
    r.sheet("menu/snowflake_glow.png", 72, 72, [marker(True)])
    for name, draw in (("gifts", icon_gift), ("score", icon_score), ("secrets", icon_secret), ("level", icon_level)):
        r.sheet("menu/icon_%s.png" % name, 48, 48, [draw()])
    r.sheet("menu/stamp_won.png", 220, 220, [stamp(True)])
    r.sheet("menu/stamp_lost.png", 220, 220, [stamp(False)])
    r.sheet("menu/row.png", 360, 52, [score_row()])
    defs, body = glow(260, 78)
    r.sheet("menu/glow.png", 260, 78, [body], defs)
    r.sheet("menu/slider_pad.png", 384, 64, [slider_pad(384, 64)])
    r.sheet("menu/frame_options.png", 680, 500, [options_frame(680, 500)])
    r.sheet("menu/santa.png", 300, 128, [santa_sledge()])
    r.sheet("menu/elf_menu.png", 128, 150, [place(elves.elf("Elf", 0, 0.0), 0, -10, 2.0)])
    r.sheet("menu/hint_tutorial.png", 552, 180, [tutorial()])
    defs, body = room_back()
    r.save(r.sheet("menu/room_back.png", W, H, [body], defs), "menu/room_back.png", opaque=True)
    r.sheet("menu/room_gifts.png", 96, 64, [gift_pile()])
    r.sheet("menu/room_garland.png", 600, 96, [garland()])
    r.sheet("menu/room_star.png", 96, 96, [poly(star(48, 50, 44, 19), P.GOLD, sw=4) + poly(star(40, 42, 12, 5), P.SHINE, stroke=None)])
    r.sheet("menu/room_reindeer.png", 128, 100, [sledge.reindeer()])
    for kind, name in (("FastElf", "fast"), ("FatDwarf", "heavy")):
        r.sheet("menu/room_elf_%s.png" % name, 128, 150, [place(elves.elf(kind, 0, 0.0), 0, -10, 2.0)])
    hint_board(r)
    r.sheet("menu/line.png", 540, 12, [separator()])
    for full, name in ((True, "full"), (False, "empty")):
        r.sheet("menu/star_%s.png" % name, 52, 52, [result_star(52, full)])
        r.sheet("menu/star_small_%s.png" % name, 18, 18, [result_star(18, full)])


if __name__ == "__main__":
    main()
