"""Level backgrounds (1024 x 768, opaque). The middle of the field stays calm, light snow;
the decoration sits at the edges, the top strip lies under the level display."""
import math
import random

from svgtools import P, f, circle, ellipse, path, poly, line, rect, group, star

W, H = 1024, 768


def hills(rnd, y0, amp, colour, stroke, n=7):
    d = "M0,%s " % f(y0)
    step = W / float(n)
    for i in range(n):
        x1 = (i + 0.5) * step
        x2 = (i + 1) * step
        d += "Q%s,%s %s,%s " % (f(x1), f(y0 - amp * rnd.uniform(0.5, 1.2)), f(x2), f(y0 + rnd.uniform(-8, 8)))
    d += "L%d,0 L0,0 Z" % W
    return d


def pine_silhouette(x, y, s, colour):
    pts_ = [(x, y - 40 * s), (x + 12 * s, y - 18 * s), (x + 7 * s, y - 18 * s), (x + 17 * s, y),
            (x - 17 * s, y), (x - 7 * s, y - 18 * s), (x - 12 * s, y - 18 * s)]
    return poly(pts_, colour, stroke=None) + poly([(x, y - 40 * s), (x + 5 * s, y - 31 * s), (x - 5 * s, y - 31 * s)],
                                                 P.SNOW, stroke=None, extra='fill-opacity="0.9"')


def level1():
    rnd = random.Random(1)
    defs = ('<linearGradient id="sky" x1="0" y1="0" x2="0" y2="1">'
            '<stop offset="0" stop-color="%s"/><stop offset="1" stop-color="%s"/></linearGradient>'
            '<linearGradient id="field" x1="0" y1="0" x2="0" y2="1">'
            '<stop offset="0" stop-color="#EAF5FD"/><stop offset="0.5" stop-color="%s"/>'
            '<stop offset="1" stop-color="#F2F8FD"/></linearGradient>'
            '<radialGradient id="pond" cx="0.45" cy="0.4" r="0.6"><stop offset="0" stop-color="%s"/>'
            '<stop offset="1" stop-color="%s"/></radialGradient>' % (P.NIGHT, P.SKY, P.SNOW, P.ICE, "#8FC3EA"))
    out = rect(0, 0, W, H, "url(#field)", stroke=None)
    # sky and far hills under the level display
    out += rect(0, 0, W, 150, "url(#sky)", stroke=None)
    for i in range(40):
        x, y = rnd.uniform(0, W), rnd.uniform(6, 70)
        out += circle(x, y, rnd.uniform(0.8, 1.8), P.SNOW, stroke=None, extra='fill-opacity="0.8"')
    out += poly(star(910, 34, 7, 2.5, 4, 0), P.SHINE, stroke=None)
    out += path(hills(rnd, 120, 46, 0, 0, 6), "none", stroke=None)
    far = "M0,112 " + " ".join("Q%s,%s %s,%s" % (f(x + 64), f(70 + rnd.uniform(-14, 14)), f(x + 128), f(104 + rnd.uniform(-6, 6)))
                               for x in range(0, W, 128)) + " L%d,200 L0,200 Z" % W
    out += path(far, P.FROST, stroke=None)
    for i in range(26):
        x = 10 + i * 40 + rnd.uniform(-12, 12)
        out += pine_silhouette(x, 118 + rnd.uniform(-6, 6), rnd.uniform(0.6, 0.95), "#5B84B3")
    near = "M0,142 " + " ".join("Q%s,%s %s,%s" % (f(x + 85), f(104 + rnd.uniform(-12, 10)), f(x + 170), f(136 + rnd.uniform(-6, 6)))
                                for x in range(0, W + 170, 170)) + " L%d,230 L0,230 Z" % (W + 170)
    out += path(near, "#DCEBF8", stroke=None)
    out += path(near.split(" L")[0], "none", stroke=P.SNOW, sw=3)
    for x in (60, 120, 190, 860, 930, 990):
        out += pine_silhouette(x, 150 + rnd.uniform(-4, 4), rnd.uniform(1.0, 1.3), P.FIR)
    out += rect(0, 150, W, 618, "url(#field)", stroke=None, extra='fill-opacity="0.0"')
    # soft drifts across the field: big, low-contrast frost shapes
    for (cx, cy, rx, ry, op) in ((180, 300, 260, 40, 0.35), (760, 260, 300, 36, 0.3), (520, 520, 380, 46, 0.22),
                                 (140, 640, 240, 34, 0.3), (860, 640, 260, 40, 0.3), (480, 360, 200, 22, 0.18)):
        out += ellipse(cx, cy + 10, rx, ry, P.FROST, stroke=None, extra='fill-opacity="%s"' % f(op))
        out += ellipse(cx - 10, cy, rx, ry, P.SNOW, stroke=None)
    # a frozen pond in the lower left corner
    out += ellipse(96, 716, 150, 58, P.FROST, stroke=None, extra='fill-opacity="0.6"')
    out += ellipse(92, 712, 140, 50, "url(#pond)", stroke=P.INK, sw=4)
    out += path("M20,700 q40,-22 90,-20", "none", stroke=P.SNOW, sw=5, extra='stroke-opacity="0.8"')
    out += path("M120,740 q30,-6 60,-22", "none", stroke=P.SNOW, sw=3, extra='stroke-opacity="0.7"')
    out += path("M-20,700 Q20,664 90,660 Q170,658 236,700 Q230,676 170,650 Q90,640 -20,668 Z", P.SNOW, sw=3)
    # small things at the edges: tufts of dry grass, twigs, pebbles, footprints of a bird
    for (x, y) in ((40, 260), (990, 300), (30, 470), (1000, 520), (960, 740), (300, 745), (620, 750), (700, 200),
                   (330, 196), (1005, 420)):
        for k in range(3):
            a = math.radians(-90 + (k - 1) * 22)
            out += line(x + k * 3, y, x + k * 3 + 10 * math.cos(a), y + 12 * math.sin(a), P.BRASS, 2.2)
        out += path("M%s,%s q9,-5 18,0 Z" % (f(x - 4), f(y + 1)), P.SNOW, stroke=None)
    for (x, y) in ((980, 610), (24, 380), (560, 742), (420, 205)):
        out += ellipse(x, y, 7, 4.5, P.GREY, sw=2) + ellipse(x + 10, y + 3, 5, 3.4, P.GREY_LIGHT, sw=2)
        out += path("M%s,%s q7,-5 13,-1" % (f(x - 6), f(y - 3)), P.SNOW, stroke=None)
    for i in range(7):
        x, y = 880 + i * 16, 700 - i * 12
        for s in (-1, 1):
            out += line(x, y, x + 4 * s, y - 5, P.FROST, 2) 
        out += line(x, y, x, y - 6, P.FROST, 2)
    # a bank of deeper snow along the bottom edge
    bank = "M0,748 " + " ".join("Q%s,%s %s,%s" % (f(x + 40), f(734 + rnd.uniform(-4, 4)), f(x + 80), f(748)) for x in range(240, W, 80))
    out += path("M240,768 L240,748 " + bank[8:] + " L%d,768 Z" % W, P.SNOW, stroke=P.FROST, sw=3)
    return defs, out


def build(r, anims):
    defs, body = level1()
    img = r.sheet("maps/map1_back.png", W, H, [body], defs)
    # backgrounds carry no transparency
    r.save(img, "maps/map1_back.png", opaque=True)
    anims.append('<Animation id="Map1_Back" path="data/maps/map1_back.png" frames="1"/>')
