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


# Level 1's own layout of the field; the other village levels draw theirs from their number.
LEVEL1_DRIFTS = ((180, 300, 260, 40, 0.35), (760, 260, 300, 36, 0.3), (520, 520, 380, 46, 0.22),
                 (140, 640, 240, 34, 0.3), (860, 640, 260, 40, 0.3), (480, 360, 200, 22, 0.18))
LEVEL1_TUFTS = ((40, 260), (990, 300), (30, 470), (1000, 520), (960, 740), (300, 745), (620, 750), (700, 200),
                (330, 196), (1005, 420))
LEVEL1_PEBBLES = ((980, 610), (24, 380), (560, 742), (420, 205))


def field_layout(level):
    """Drifts, tufts and pebbles of a field, and whether the pond lies left, right or nowhere."""
    if level == 1:
        return LEVEL1_DRIFTS, LEVEL1_TUFTS, LEVEL1_PEBBLES, "left"
    rnd = random.Random(100 + level)
    drifts = tuple((rnd.uniform(120, 900), rnd.uniform(240, 680), rnd.uniform(180, 380), rnd.uniform(22, 46),
                    rnd.uniform(0.18, 0.35)) for _ in range(6))
    edge = lambda: (rnd.choice((rnd.uniform(20, 60), rnd.uniform(960, 1005))), rnd.uniform(200, 745))
    tufts = tuple(edge() for _ in range(10))
    pebbles = tuple(edge() for _ in range(4))
    return drifts, tufts, pebbles, ("left", "right", "none")[level % 3]


def village(level):
    """The village by day (levels 1-10): blue sky over far hills and pines, an open snow field."""
    drifts, tufts, pebbles, pond = field_layout(level)
    rnd = random.Random(level)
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
    for (cx, cy, rx, ry, op) in drifts:
        out += ellipse(cx, cy + 10, rx, ry, P.FROST, stroke=None, extra='fill-opacity="%s"' % f(op))
        out += ellipse(cx - 10, cy, rx, ry, P.SNOW, stroke=None)
    # a frozen pond in a lower corner
    if pond != "none":
        water = ellipse(96, 716, 150, 58, P.FROST, stroke=None, extra='fill-opacity="0.6"')
        water += ellipse(92, 712, 140, 50, "url(#pond)", stroke=P.INK, sw=4)
        water += path("M20,700 q40,-22 90,-20", "none", stroke=P.SNOW, sw=5, extra='stroke-opacity="0.8"')
        water += path("M120,740 q30,-6 60,-22", "none", stroke=P.SNOW, sw=3, extra='stroke-opacity="0.7"')
        water += path("M-20,700 Q20,664 90,660 Q170,658 236,700 Q230,676 170,650 Q90,640 -20,668 Z", P.SNOW, sw=3)
        out += water if pond == "left" else group(water, "translate(%d 0) scale(-1 1)" % W)
    # small things at the edges: tufts of dry grass, twigs, pebbles, footprints of a bird
    for (x, y) in tufts:
        for k in range(3):
            a = math.radians(-90 + (k - 1) * 22)
            out += line(x + k * 3, y, x + k * 3 + 10 * math.cos(a), y + 12 * math.sin(a), P.BRASS, 2.2)
        out += path("M%s,%s q9,-5 18,0 Z" % (f(x - 4), f(y + 1)), P.SNOW, stroke=None)
    for (x, y) in pebbles:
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


def field_drifts(rnd, out, tint, shade, n=6):
    """Big, low-contrast drifts over the middle of a field (paths are drawn there)."""
    for _ in range(n):
        cx, cy = rnd.uniform(120, 900), rnd.uniform(240, 690)
        rx, ry = rnd.uniform(180, 360), rnd.uniform(22, 44)
        out += ellipse(cx, cy + 10, rx, ry, shade, stroke=None, extra='fill-opacity="%s"' % f(rnd.uniform(0.2, 0.35)))
        out += ellipse(cx - 10, cy, rx, ry, tint, stroke=None)
    return out


def vignette(name, colour):
    """A gradient that darkens the corners of the field and leaves its middle light."""
    return ('<radialGradient id="%s" cx="0.5" cy="0.5" r="0.75"><stop offset="0.55" stop-color="%s" stop-opacity="0"/>'
            '<stop offset="1" stop-color="%s" stop-opacity="0.35"/></radialGradient>' % (name, colour, colour))


def edge_points(rnd, n, top=200):
    return [(rnd.choice((rnd.uniform(16, 70), rnd.uniform(954, 1008))), rnd.uniform(top, 748)) for _ in range(n)]


def forest(level):
    """The forest at dusk (levels 11-20): a violet sky going gold at the tree line, dark firs
    close together along the top, a lavender-white clearing with a frozen stream."""
    rnd = random.Random(level)
    defs = ('<linearGradient id="sky" x1="0" y1="0" x2="0" y2="1">'
            '<stop offset="0" stop-color="#3A2E6E"/><stop offset="0.6" stop-color="#B5608A"/>'
            '<stop offset="1" stop-color="%s"/></linearGradient>'
            '<linearGradient id="field" x1="0" y1="0" x2="0" y2="1">'
            '<stop offset="0" stop-color="#E6DDF0"/><stop offset="0.45" stop-color="#F6F1FA"/>'
            '<stop offset="1" stop-color="#ECE4F4"/></linearGradient>'
            '<linearGradient id="stream" x1="0" y1="0" x2="1" y2="0"><stop offset="0" stop-color="%s"/>'
            '<stop offset="1" stop-color="#9DB8E0"/></linearGradient>' % (P.SHINE, P.ICE)) + vignette("dusk", "#5E4C8C")
    out = rect(0, 0, W, H, "url(#field)", stroke=None)
    out += rect(0, 0, W, 160, "url(#sky)", stroke=None)
    out += circle(rnd.uniform(600, 900), 128, 34, P.SHINE, stroke=None, extra='fill-opacity="0.55"')  # low sun
    for i in range(14):
        out += circle(rnd.uniform(0, W), rnd.uniform(6, 50), rnd.uniform(0.8, 1.5), P.SNOW, stroke=None,
                      extra='fill-opacity="0.7"')
    # two rows of firs: far ones violet, near ones dark green with snow on top
    for i in range(30):
        x = i * 36 + rnd.uniform(-10, 10)
        out += pine_silhouette(x, 140 + rnd.uniform(-6, 6), rnd.uniform(0.9, 1.3), "#5E4C8C")
    bank = "M0,170 " + " ".join("Q%s,%s %s,%s" % (f(x + 64), f(150 + rnd.uniform(-8, 8)), f(x + 128), f(166 + rnd.uniform(-5, 5)))
                                for x in range(0, W, 128)) + " L%d,260 L0,260 Z" % W
    out += path(bank, "#DCD0EA", stroke=None)
    for i in range(22):
        x = 8 + i * 48 + rnd.uniform(-12, 12)
        out += pine_silhouette(x, 176 + rnd.uniform(-6, 4), rnd.uniform(1.2, 1.7), P.FIR)
    out += path(bank.split(" L")[0].replace("M0,170", "M0,190"), "none", stroke=P.SNOW, sw=4)
    # tall firs standing at both sides of the clearing
    for side in (0, 1):
        for k in range(4):
            x = (rnd.uniform(8, 46) if side == 0 else rnd.uniform(978, 1016))
            y = 300 + k * 130 + rnd.uniform(-30, 30)
            out += ellipse(x + 8, y + 2, 26, 6, P.NIGHT, stroke=None, extra='fill-opacity="0.2"')
            out += pine_silhouette(x, y, rnd.uniform(1.5, 2.0), P.FIR)
    out = field_drifts(rnd, out, "#FBF8FD", "#C9B8DE")
    out += rect(0, 160, W, H - 160, "url(#dusk)", stroke=None)
    # a frozen stream across one lower corner
    left = level % 2 == 0
    stream = ("M-20,640 C90,620 160,690 260,700 C330,708 380,740 420,790 L360,790 C320,750 280,730 220,726 "
              "C130,720 70,670 -20,680 Z")
    water = path(stream, "url(#stream)", stroke=P.INK, sw=3)
    water += path("M20,656 C90,646 150,690 230,704", "none", stroke=P.SNOW, sw=3, extra='stroke-opacity="0.8"')
    out += water if left else group(water, "translate(%d 0) scale(-1 1)" % W)
    # twigs, fallen cones and footprints of a fox at the edges
    for (x, y) in edge_points(rnd, 10, 230):
        out += line(x - 10, y, x + 10, y - 4, P.BARK, 2.5) + line(x, y - 2, x + 5, y - 9, P.BARK, 2)
    for (x, y) in edge_points(rnd, 6, 230):
        out += ellipse(x, y, 5, 3.5, P.WOOD, sw=1.5)
    fx, fy = rnd.uniform(200, 800), 740
    for i in range(8):
        out += ellipse(fx + i * 18, fy - (i % 2) * 8, 3, 2.2, "#C9B8DE", stroke=None)
    return defs, out


def northpole(level):
    """The North Pole at night (levels 21-30): stars and a green aurora over ice mountains, a
    pale blue ice field with frozen cracks, the striped pole at the top of the field."""
    rnd = random.Random(level)
    defs = ('<linearGradient id="sky" x1="0" y1="0" x2="0" y2="1">'
            '<stop offset="0" stop-color="#0E1F3F"/><stop offset="1" stop-color="%s"/></linearGradient>'
            '<linearGradient id="field" x1="0" y1="0" x2="0" y2="1">'
            '<stop offset="0" stop-color="#D5E6F7"/><stop offset="0.4" stop-color="#EEF5FC"/>'
            '<stop offset="1" stop-color="#DDEBF8"/></linearGradient>'
            '<linearGradient id="aurora" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="%s" stop-opacity="0"/>'
            '<stop offset="0.6" stop-color="%s" stop-opacity="0.55"/><stop offset="1" stop-color="%s" stop-opacity="0"/>'
            '</linearGradient>' % (P.NIGHT, P.SPROUT, P.SPROUT, P.ICE)) + vignette("night", P.NIGHT)
    out = rect(0, 0, W, H, "url(#field)", stroke=None)
    out += rect(0, 0, W, 170, "url(#sky)", stroke=None)
    for i in range(70):
        out += circle(rnd.uniform(0, W), rnd.uniform(4, 120), rnd.uniform(0.6, 1.8), P.SNOW, stroke=None,
                      extra='fill-opacity="%s"' % f(rnd.uniform(0.5, 1.0)))
    for i in range(3):
        x, y = rnd.uniform(40, 980), rnd.uniform(10, 60)
        out += poly(star(x, y, 6, 2, 4, 0), P.SHINE, stroke=None)
    phase = rnd.uniform(0, 6.28)
    d = "M0,%s " % f(60 + 20 * math.sin(phase))
    for x in range(0, W + 1, 64):
        d += "L%d,%s " % (x, f(50 + 24 * math.sin(phase + x / 150.0)))
    d += "L%d,%s " % (W, f(110)) + " ".join("L%d,%s" % (x, f(96 + 18 * math.sin(phase + x / 130.0))) for x in range(W, -1, -64)) + " Z"
    out += path(d, "url(#aurora)", stroke=None)
    # ice mountains under the level display
    m = "M0,168 "
    x = 0
    while x < W:
        w_ = rnd.uniform(90, 170)
        m += "L%s,%s L%s,%s " % (f(x + w_ / 2), f(rnd.uniform(92, 128)), f(x + w_), f(168))
        x += w_
    m += "L%d,240 L0,240 Z" % W
    out += path(m, "#9FB9DC", stroke="#6F8FBF", sw=3)
    out += path("M0,176 " + " ".join("Q%s,%s %s,%s" % (f(x + 60), f(164 + rnd.uniform(-5, 5)), f(x + 120), f(176))
                                     for x in range(0, W, 120)) + " L%d,250 L0,250 Z" % W, "#E4EEF9", stroke=P.SNOW, sw=3)
    # the striped pole with its gold ball, at the top of the field
    px = 180 + (level * 97) % 660
    out += ellipse(px + 8, 206, 22, 5, P.NIGHT, stroke=None, extra='fill-opacity="0.25"')
    out += rect(px - 6, 120, 12, 86, P.SNOW, sw=3, rx=3)
    for k in range(4):
        out += path("M%s,%s l12,-8 l0,8 l-12,8 Z" % (f(px - 6), f(134 + k * 20)), P.HOLLY, stroke=None)
    out += circle(px, 114, 10, P.GOLD, sw=3) + circle(px - 3, 111, 3, P.SHINE, stroke=None)
    out = field_drifts(rnd, out, "#F8FBFE", "#B5CDEA")
    out += rect(0, 170, W, H - 170, "url(#night)", stroke=None)
    # cracks in the ice and glints at the edges
    for (x, y) in edge_points(rnd, 8, 240):
        d = "M%s,%s l%s,%s l%s,%s l%s,%s" % (f(x), f(y), f(rnd.uniform(-20, 20)), f(rnd.uniform(8, 16)),
                                            f(rnd.uniform(-16, 16)), f(rnd.uniform(6, 14)), f(rnd.uniform(-12, 12)), f(8))
        out += path(d, "none", stroke="#8FB3DF", sw=2)
    for (x, y) in edge_points(rnd, 6, 240):
        out += poly(star(x, y, 5, 1.4, 4, 0), P.SNOW, stroke=None)
    # an ice shelf along the bottom edge
    shelf = "M0,744 " + " ".join("L%s,%s L%s,744" % (f(x + 30), f(728 + rnd.uniform(-6, 4)), f(x + 60)) for x in range(0, W, 60))
    out += path(shelf + " L%d,768 L0,768 Z" % W, P.ICE, stroke="#8FB3DF", sw=3)
    return defs, out


# The look of each stage: levels 1-10, 11-20 and 21-30.
LOOKS = (village, forest, northpole)


def look_of(level):
    return LOOKS[min((level - 1) // 10, 2)]


def build(r, anims):
    for level in range(1, 31):
        defs, body = look_of(level)(level)
        rel = "maps/map%d_back.png" % level
        img = r.sheet(rel, W, H, [body], defs)
        # backgrounds carry no transparency
        r.save(img, rel, opaque=True)
        anims.append('<Animation id="Map%d_Back" path="data/%s" frames="1"/>' % (level, rel))
