"""Santa's sledge, the reindeer, the gift, the gift thief and the elf overlays (ice, glow,
bonus bars)."""
import math
import random

from svgtools import (P, f, circle, ellipse, path, poly, line, limb, rect, group, star, anim_line)
import elves

SHADOW = 'fill-opacity="0.25"'


# ---------------------------------------------------------------- elf overlays
def ice_block(level):
    """Ice round a frozen elf. The picture is drawn centred 5 px left of and 10 px above the
    elf's position, so the block (x 15..59, y 36..98) covers the elf's frame."""
    rnd = random.Random(level)
    x0, y0, x1, y1 = 15, 36, 59, 98
    top = y0 + (0 if level < 3 else 6)
    body = path("M%d,%d L%d,%d L%d,%d L%d,%d Q%d,%d %d,%d Z" % (x0 + 3, top + 2, x1 - 2, top, x1, y1 - 6,
                                                            x1 - 4, y1, 37, y1 + 2, x0, y1 - 5),
                P.ICE, stroke=P.INK, sw=2.5, extra='fill-opacity="0.55" stroke-opacity="0.85"')
    if level == 3:  # chipped top
        body += poly([(x0 + 8, top + 1), (x0 + 14, top - 6), (x0 + 20, top + 1)], P.ICE, sw=2,
                     extra='fill-opacity="0.6" stroke-opacity="0.85"')
    body += path("M%d,%d L%d,%d L%d,%d Z" % (x0 + 3, top + 2, x1 - 2, top, x1 - 8, top + 7), P.SNOW,
                 stroke=None, extra='fill-opacity="0.75"')
    body += line(x0 + 5, top + 10, x0 + 5, y1 - 14, P.SNOW, 2.5, 'stroke-opacity="0.9"')
    body += line(x0 + 9, top + 12, x0 + 9, top + 22, P.SNOW, 1.6, 'stroke-opacity="0.8"')
    body += line(x1 - 5, top + 24, x1 - 5, y1 - 8, P.FROST, 2.4, 'stroke-opacity="0.9"')
    cracks = {1: 0, 2: 2, 3: 4}[level]
    for i in range(cracks):
        cx = rnd.uniform(x0 + 8, x1 - 8)
        cy = rnd.uniform(top + 8, y1 - 12)
        pts_ = [(cx, cy)]
        for _ in range(3):
            pts_.append((pts_[-1][0] + rnd.uniform(-7, 7), pts_[-1][1] + rnd.uniform(3, 8)))
        d = "M" + " L".join("%s,%s" % (f(x), f(y)) for x, y in pts_)
        body += path(d, "none", stroke=P.SNOW, sw=2.4) + path(d, "none", stroke=P.NIGHT, sw=1.1)
    # frost crust at the foot of the block
    body += path("M%d,%d q6,-6 12,-1 q6,-6 12,0 q6,-6 12,0 q4,-4 8,-1 L%d,%d Z" % (x0 - 1, y1 - 3, x1 + 1, y1 + 1),
                 P.SNOW, stroke=P.INK, sw=2, extra='stroke-opacity="0.7"')
    for i in range(3 - (level - 1)):
        body += poly(star(x1 - 6 - i * 13, top + 5 + (i % 2) * 9, 3.2, 1.0, 4, 0), P.SNOW, stroke=None)
    return body


def glow():
    defs = ('<radialGradient id="glw" cx="0.5" cy="0.5" r="0.5">'
            '<stop offset="0" stop-color="%s" stop-opacity="0.05"/>'
            '<stop offset="0.62" stop-color="%s" stop-opacity="0.45"/>'
            '<stop offset="0.8" stop-color="%s" stop-opacity="0.25"/>'
            '<stop offset="1" stop-color="%s" stop-opacity="0"/></radialGradient>' % (P.SHINE, P.GOLD, P.GOLD, P.GOLD))
    body = ellipse(48, 56, 44, 42, "url(#glw)", stroke=None)
    body += ellipse(48, 77, 22, 7, P.SHINE, stroke=None, extra='fill-opacity="0.5"')
    for i, (x, y) in enumerate([(20, 30), (78, 40), (72, 78), (26, 70), (50, 12)]):
        body += poly(star(x, y, 4.5 - (i % 2), 1.1, 4, 0), P.SHINE, stroke=None)
    return defs, body


def bar(fill, hi):
    if fill is None:
        return rect(1.5, 1.5, 41, 7, P.INK, stroke=P.INK, sw=2, rx=3.5, extra='fill-opacity="0.55"')
    return (rect(1.5, 1.5, 41, 7, fill, stroke=P.INK, sw=2, rx=3.5) +
            rect(4, 3, 36, 1.6, hi, stroke=None, rx=0.8))


# ---------------------------------------------------------------- gift
def gift24():
    return elves.gift_box(12, 13.5, 17, 15, (P.HOLLY, P.CANDY, P.BERRY), sw=2.5)


# ---------------------------------------------------------------- sledge
SW, SH = 192, 128
GIFT_COLS = [(P.HOLLY, P.CANDY, P.BERRY), (P.PINE, P.SPROUT, P.FIR), (P.SKY, P.ICE, P.NIGHT),
             (P.GOLD, P.SHINE, P.BRASS), (P.PAPER, P.SNOW, P.PARCHMENT)]

# gift heap: (x, y, w, h, colour index) added in order; step k shows the first PILE[k]
HEAP = [(52, 58, 18, 15, 0), (76, 60, 16, 13, 1), (98, 58, 17, 15, 2),
        (40, 52, 15, 13, 3), (64, 48, 19, 16, 2), (88, 46, 18, 16, 0), (110, 52, 14, 12, 4),
        (52, 36, 17, 15, 1), (76, 32, 18, 17, 3), (100, 36, 16, 14, 1), (38, 40, 13, 12, 4),
        (64, 20, 17, 15, 0), (88, 18, 16, 15, 2), (76, 6, 14, 13, 4)]
PILE = [0, 3, 7, 11, 14]


def sledge_frame(step):
    out = ellipse(100, 112, 86, 10, P.NIGHT, stroke=None, extra=SHADOW)
    # runners: gold, curling up at the front (right)
    run = "M18,104 L150,104 C172,104 182,92 178,78 C175,68 164,70 166,78"
    out += path(run, "none", stroke=P.INK, sw=9) + path(run, "none", stroke=P.GOLD, sw=4.5)
    out += path("M22,102.5 L148,102.5", "none", stroke=P.SHINE, sw=1.5)
    for x in (40, 78, 116, 146):
        out += limb(x, 92, x - 2, 103, P.BRASS, 3)
    # far wall of the cargo bay, seen over the near side
    out += path("M24,58 L28,46 L150,44 L152,56 Z", P.BERRY, sw=3)
    # the heap of gifts
    for (x, y, w, h, c) in HEAP[:PILE[step]]:
        out += elves.gift_box(x, y + 6, w, h, GIFT_COLS[c], sw=2.5)
    if step == 0:
        out += path("M40,60 q30,-8 60,0 z", P.PARCHMENT, sw=2.5)  # an empty sack, folded
    # near side of the body
    body = ("M20,58 L24,94 Q26,98 32,98 L140,98 C160,98 170,86 172,66 C174,50 168,38 178,30 "
            "C184,26 190,32 186,38 C182,44 176,46 172,44 L160,56 Z")
    out += path(body, P.HOLLY, sw=4)
    out += path("M28,66 L150,64 C156,64 162,60 166,50", "none", stroke=P.CANDY, sw=3)
    out += path("M34,92 L138,92 C152,92 160,86 164,74", "none", stroke=P.BERRY, sw=3.5)
    # gold trim and a swirl
    out += path("M20,58 L160,56", "none", stroke=P.INK, sw=7) + path("M20,58 L160,56", "none", stroke=P.GOLD, sw=3.5)
    out += path("M70,80 c0,-8 12,-8 12,0 c0,6 -8,6 -8,1", "none", stroke=P.GOLD, sw=2.5)
    out += path("M104,80 c0,-8 12,-8 12,0 c0,6 -8,6 -8,1", "none", stroke=P.GOLD, sw=2.5)
    out += poly(star(93, 76, 7, 3), P.GOLD, sw=2)
    # Santa's seat at the front: a dark red backrest
    out += path("M140,56 C140,38 150,30 160,34 L162,56 Z", P.BERRY, sw=3)
    out += path("M146,52 C146,42 150,38 156,38", "none", stroke=P.HOLLY, sw=2.5)
    # snow on the rim
    out += path("M22,56 q8,-5 16,-1 q6,-3 10,1 L46,58 Z", P.SNOW, sw=2)
    out += path("M150,54 q5,-4 10,-1 L160,57 Z", P.SNOW, sw=2)
    # the open side (door) is drawn by the game beside the picture (door_ramp), on whichever
    # side the level turns it to
    return out


# ---------------------------------------------------------------- the door
# Drawn by the sledge on the snow outside its open side and turned with it: the picture's
# +x points into the sledge, its height runs along the door.
DW, DH = 56, 104


def door_ramp():
    """A wooden ramp with a red runner and gold chevrons pointing in, between two lanterns
    seen from above; reads the same at any heading."""
    out = rect(8, 14, 44, 76, P.NIGHT, stroke=None, rx=8, extra=SHADOW)
    out += rect(6, 12, 44, 76, P.WOOD, sw=3, rx=7)
    for y in (31, 50, 69):
        out += line(9, y, 47, y, P.BARK, 2)
    out += rect(14, 30, 28, 40, P.HOLLY, sw=2.5, rx=3)
    for x in (18, 30):
        out += path("M%d,39 L%d,50 L%d,61" % (x, x + 9, x), "none", stroke=P.INK, sw=6.5)
        out += path("M%d,39 L%d,50 L%d,61" % (x, x + 9, x), "none", stroke=P.GOLD, sw=3.5)
    # the two lanterns at the ends of the doorway: a warm light round a gold lamp
    for y in (9, 95):
        out += circle(44, y, 8.5, P.SHINE, stroke=None, extra='fill-opacity="0.55"')
        out += circle(44, y, 5.5, P.GOLD, sw=2.5) + circle(43, y - 1, 2, P.SNOW, stroke=None)
    return out


def door_glow():
    """The doorway lit up while a path is being drawn: a warm halo round the ramp (pulsing)."""
    defs = ('<radialGradient id="dgl" cx="0.5" cy="0.5" r="0.5">'
            '<stop offset="0" stop-color="%s" stop-opacity="0.95"/>'
            '<stop offset="0.6" stop-color="%s" stop-opacity="0.75"/>'
            '<stop offset="1" stop-color="%s" stop-opacity="0"/></radialGradient>' % (P.SHINE, P.GOLD, P.GOLD))
    return defs, ellipse(56, 72, 54, 70, "url(#dgl)", stroke=None)


def enter_mark():
    """The end of a path that goes in through the door: a green badge with an arrow in."""
    out = circle(20, 21, 16, P.NIGHT, stroke=None, extra=SHADOW)
    out += circle(19, 19, 15, P.PINE, sw=3) + circle(19, 19, 11, P.SPROUT, stroke=None, extra='fill-opacity="0.45"')
    out += path("M9,19 L26,19 M20,12 L27,19 L20,26", "none", stroke=P.INK, sw=6)
    out += path("M9,19 L26,19 M20,12 L27,19 L20,26", "none", stroke=P.SNOW, sw=3)
    return out


# ---------------------------------------------------------------- reindeer
RW, RH = 128, 96


def reindeer(head_dy=0.0, head_rot=0.0, ear=0.0, tail=0.0, hoof=0.0, legs=None, flying=False, t=0.0):
    """A reindeer seen from the side, facing right. The hooves touch y = 92 (standing)."""
    out = ""
    bx, by = 58, 52 if not flying else 48
    if not flying:
        out += ellipse(62, 92, 44, 5, P.NIGHT, stroke=None, extra=SHADOW)
    # legs: (hip x, hip y, angle) far legs first
    if legs is None:
        legs = [(36, 0, -4), (84, 0, 4 + hoof * 28)]
    far = []
    near = []
    for (hx, _, ang) in legs:
        for off, lst, col in ((5, far, P.BARK), (0, near, P.WOOD)):
            a = math.radians(ang + (6 if off else 0) * (1 if not flying else 0))
            kx, ky = hx + off + 13 * math.sin(a), by + 16 + 13 * math.cos(a)
            fx, fy = kx + 12 * math.sin(a * 0.6), ky + 12 * math.cos(a * 0.6)
            if not flying and not (hx > 60 and off == 0 and hoof):
                fy = min(fy, 90)
            leg = limb(hx + off, by + 8, kx, ky, col, 5) + limb(kx, ky, fx, fy, col, 3.6)
            leg += ellipse(fx + 1, fy + 1, 3.4, 2.4, P.INK, stroke=None)
            lst.append(leg)
    out += "".join(far)
    # tail
    out += group(path("M18,44 q-8,-4 -6,-10 q6,2 8,8 z", P.PARCHMENT, sw=2.5),
                 "rotate(%s 18 44)" % f(tail * 25))
    # body
    out += ellipse(bx, by + 4, 36, 17, P.WOOD, sw=3)
    out += path("M34,62 Q58,72 84,62 Q70,66 58,66 Q44,66 34,62 Z", P.PARCHMENT, stroke=None)
    out += path("M30,44 Q50,34 76,38", "none", stroke=P.BRASS, sw=3)
    out += path("M40,68 Q62,74 86,62", "none", stroke=P.BARK, sw=2.5)
    # harness: red strap with a gold bell
    out += path("M80,40 Q84,56 80,70", "none", stroke=P.INK, sw=7) + path("M80,40 Q84,56 80,70", "none", stroke=P.HOLLY, sw=4)
    out += "".join(near)
    # neck and head
    hx0, hy0 = 88, 40
    head = path("M78,50 Q84,34 92,26 L102,32 Q96,44 92,56 Z", P.WOOD, sw=3)
    head += ellipse(104, 26, 13, 9.5, P.WOOD, sw=3)
    head += ellipse(114, 30, 7, 5.5, P.PARCHMENT, sw=2.5)
    head += ellipse(119.5, 28.5, 3.2, 2.6, P.INK, stroke=None)
    head += circle(103, 22, 2.3, P.INK, stroke=None) + circle(102.3, 21.2, 0.8, P.SNOW, stroke=None)
    head += path("M98,18 q2,-3 6,-2", "none", stroke=P.BARK, sw=1.5)
    # antlers (dark)
    for dx, col in ((-4, P.BARK), (2, P.BARK)):
        a = "M%d,18 q-4,-10 -14,-14 M%d,12 q-6,-2 -8,-8 M%d,16 q6,-10 2,-16 M%d,9 q4,-3 8,-3" % (
            96 + dx, 90 + dx, 98 + dx, 99 + dx)
        head += path(a, "none", stroke=P.INK, sw=5.5) + path(a, "none", stroke=col, sw=2.8)
    # ear
    head += group(path("M94,22 q-10,-4 -12,2 q6,4 12,1 z", P.WOOD, sw=2.2), "rotate(%s 94 22)" % f(ear * 30))
    # collar bell
    head += path("M84,46 Q90,52 98,44", "none", stroke=P.INK, sw=6) + path("M84,46 Q90,52 98,44", "none", stroke=P.HOLLY, sw=3)
    head += circle(91, 52, 3.6, P.GOLD, sw=2) + circle(90, 51, 1.1, P.SHINE, stroke=None)
    out += group(head, "translate(0 %s) rotate(%s 84 50)" % (f(head_dy), f(head_rot)))
    # a little smaller, so the antlers stay inside the frame; the hooves stay at y = 92
    return group(out, "translate(6 8.3) scale(0.91)")


def ease(u):
    return math.sin(math.pi * u) ** 2


def facing_left(frame):
    """The standing reindeer face left in their pictures: a level's isFlip turns them round
    to face away from the sledge, in front of its nose, as a team that pulls it."""
    return group(frame, "translate(%d 0) scale(-1 1)" % RW)


def reindeer_idles():
    n = 8
    # 0: lowers its head to nibble the snow and looks up again
    nib = [reindeer(head_dy=10 * ease(i / (n - 1.0)), head_rot=28 * ease(i / (n - 1.0))) for i in range(n)]
    # 1: flicks its ear and wags its tail
    sh = [reindeer(ear=math.sin(4 * math.pi * i / (n - 1.0)), tail=math.sin(6 * math.pi * i / (n - 1.0)),
                   head_rot=-4 * ease(i / (n - 1.0))) for i in range(n)]
    # 2: paws the snow with a front hoof
    st = [reindeer(hoof=abs(math.sin(2 * math.pi * i / (n - 1.0))), head_rot=-8 * ease(i / (n - 1.0)))
          for i in range(n)]
    return [facing_left(fr) for fr in nib], [facing_left(fr) for fr in sh], [facing_left(fr) for fr in st]


def deer_flight(n=6):
    frames = []
    for i in range(n):
        a = 2 * math.pi * i / n
        legs = [(36, 0, -60 + 25 * math.sin(a)), (84, 0, 60 + 25 * math.sin(a + 1.5))]
        body = reindeer(legs=legs, flying=True, tail=0.6, ear=-0.4, head_rot=-6 + 3 * math.sin(a))
        sway = 2 * math.sin(a)
        frames.append(group(body, "translate(0 %s)" % f(sway)))
    return frames


# ---------------------------------------------------------------- the gift thief
TW, TH = 80, 92


def thief(t):
    """An original creature: a round, moss-green snow imp in a blue striped knit cap and a
    dark mask, tiptoeing with a sack over its shoulder. Drawn facing the player, so it reads
    whichever way it walks."""
    gy = 82
    step = math.sin(2 * math.pi * t)
    bob = abs(step) * 2.5
    out = ellipse(42, gy + 1, 22, 5, P.NIGHT, stroke=None, extra=SHADOW)
    # big feet, tiptoeing in turn
    for side in (-1, 1):
        up = max(0.0, step * side) * 5
        out += limb(40 + 7 * side, gy - 14 - bob, 40 + 9 * side, gy - 5 - up, P.FIR, 4)
        out += ellipse(40 + 11 * side, gy - 3 - up, 7, 3.6, P.PINE, sw=2.5)
    # the sack over the left shoulder (behind)
    sack = path("M50,36 C66,24 78,36 74,52 C70,64 56,64 52,54 Z", P.PARCHMENT, sw=3)
    sack += path("M56,40 q8,-6 14,2", "none", stroke=P.PAPER, sw=2)
    sack += path("M62,56 q6,0 9,-6", "none", stroke=P.WOOD, sw=2)
    sack += elves.gift_box(64, 33, 9, 8, (P.HOLLY, P.CANDY, P.BERRY), sw=2)
    out += group(sack, "translate(0 %s)" % f(-bob))
    b = -bob
    # pear-shaped body
    out += path("M40,%s C24,%s 20,%s 26,%s Q40,%s 54,%s C60,%s 56,%s 40,%s Z" % (
        f(30 + b), f(32 + b), f(60 + b), f(70 + b), f(76 + b), f(70 + b), f(60 + b), f(32 + b), f(30 + b)), P.PINE, sw=3)
    out += path("M30,%s C28,%s 30,%s 34,%s" % (f(42 + b), f(50 + b), f(60 + b), f(66 + b)), "none", stroke=P.SPROUT, sw=2.5)
    out += path("M50,%s C53,%s 52,%s 48,%s" % (f(46 + b), f(54 + b), f(62 + b), f(68 + b)), "none", stroke=P.FIR, sw=2.5)
    out += ellipse(40, 60 + b, 9, 8, P.SPROUT, stroke=None, extra='fill-opacity="0.7"')  # belly
    # arms: one holds the sack, one finger at the lips ("shh")
    out += limb(50, 44 + b, 58, 40 + b, P.PINE, 4) + circle(59, 39 + b, 3, P.PINE, sw=2)
    out += limb(30, 46 + b, 32, 36 + b, P.PINE, 4) + circle(33.5, 33 + b, 2.8, P.PINE, sw=2)
    # head: wide and round, with round ears
    hy = 24 + b
    for side in (-1, 1):
        out += circle(40 + 17 * side, hy + 1, 5, P.PINE, sw=2.5) + circle(40 + 17 * side, hy + 1, 2.2, P.SPROUT, stroke=None)
    out += ellipse(40, hy, 16, 13, P.PINE, sw=3)
    out += path("M29,%s a10,9 0 0 1 8,-8" % f(hy - 2), "none", stroke=P.SPROUT, sw=2.2)
    # dark bandit mask with big white eyes looking sideways
    look = 1.5 * math.sin(2 * math.pi * t * 0.5 + 1)
    out += path("M24,%s Q40,%s 56,%s L55,%s Q40,%s 25,%s Z" % (f(hy - 3), f(hy - 7), f(hy - 3), f(hy + 4), f(hy + 1), f(hy + 4)), P.INK, stroke=None)
    for side in (-1, 1):
        out += ellipse(40 + 6.5 * side, hy - 1, 4, 3.6, P.SNOW, stroke=None)
        out += circle(40 + 6.5 * side + look, hy - 0.5, 1.8, P.NIGHT, stroke=None)
    # small round mouth behind the finger
    out += ellipse(38, hy + 8, 2.4, 1.8, P.FIR, sw=1.5)
    # blue striped knit cap with a white pom-pom, flopping
    cap = path("M25,%s Q26,%s 40,%s Q54,%s 55,%s Z" % (f(hy - 6), f(hy - 20), f(hy - 21), f(hy - 20), f(hy - 6)), P.SKY, sw=3)
    cap += path("M27,%s Q40,%s 53,%s" % (f(hy - 12), f(hy - 15), f(hy - 12)), "none", stroke=P.SNOW, sw=2.4)
    cap += path("M25,%s Q40,%s 55,%s" % (f(hy - 6), f(hy - 9), f(hy - 6)), "none", stroke=P.NIGHT, sw=3)
    cap += circle(40 + 2 * step, hy - 23, 4.5, P.SNOW, sw=2.5)
    out += cap
    return group(out, "translate(0 6)")


def build(r, anims):
    # overlays
    for level in (1, 2, 3):
        rel = "dwarfs/frozen%d.png" % level
        r.sheet(rel, 64, 100, [ice_block(level)])
        anims.append(anim_line("Dwarf_Frozen%d" % level, "data/" + rel))
    defs, body = glow()
    r.sheet("dwarfs/glow.png", 96, 96, [body], defs)
    anims.append(anim_line("Dwarf_Glow", "data/dwarfs/glow.png", add=1))
    r.sheet("dwarfs/bar_empty.png", 44, 10, [bar(None, None)])
    anims.append(anim_line("BonusBar_Empty", "data/dwarfs/bar_empty.png"))
    for kind, col in (("Elf", (P.PINE, P.SPROUT)), ("FastElf", (P.SKY, P.ICE)), ("FatDwarf", (P.BRASS, P.SHINE))):
        rel = "dwarfs/bar_%s.png" % kind.lower()
        r.sheet(rel, 44, 10, [bar(*col)])
        anims.append(anim_line("BonusBar_%s" % kind, "data/" + rel))
    # gift
    r.sheet("sledge/gift.png", 24, 24, [gift24()])
    anims.append(anim_line("Gift", "data/sledge/gift.png"))
    # sledge, empty to full
    for step in range(5):
        rel = "sledge/sledge%d.png" % step
        r.sheet(rel, SW, SH, [sledge_frame(step)])
        anims.append(anim_line("Sledge_%d" % step, "data/" + rel))
    # the door beside the sledge, its glow while a path is drawn, the mark of a path going in
    r.sheet("sledge/door.png", DW, DH, [door_ramp()])
    anims.append(anim_line("Sledge_Door", "data/sledge/door.png"))
    defs, body = door_glow()
    r.sheet("sledge/door_glow.png", 112, 144, [body], defs)
    anims.append(anim_line("Sledge_DoorGlow", "data/sledge/door_glow.png"))
    r.sheet("sledge/enter_mark.png", 40, 40, [enter_mark()])
    anims.append(anim_line("Sledge_Enter", "data/sledge/enter_mark.png"))
    # reindeer: three idle one-shots ending on the rest pose
    for name, frames, period in zip(("Nibble", "Shake", "Stamp"), reindeer_idles(), (1600, 1200, 1400)):
        rel = "sledge/reindeer_%s.png" % name.lower()
        r.sheet(rel, RW, RH, frames)
        anims.append(anim_line("Reindeer_%s" % name, "data/" + rel, len(frames), period, loop=0))
    r.sheet("sledge/deer_flight.png", RW, RH, deer_flight())
    anims.append(anim_line("Deer_Flight", "data/sledge/deer_flight.png", 6, 600, loop=1))
    # gift thief
    r.sheet("sledge/thief.png", TW, TH, [thief(i / 8.0) for i in range(8)])
    anims.append(anim_line("Thief_Walk", "data/sledge/thief.png", 8, 800, loop=1))
