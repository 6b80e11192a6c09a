"""The elves: one drawing that turns to any of the eight walking directions.

The drawing is built from parts placed in the elf's own frame (lateral l to the elf's right,
forward f, height h above the ground) and projected onto the screen for the heading theta
(0 = walking down the screen towards the player, 90 = walking right). Parts are painted
back to front by their depth towards the player. Highlights stay on the upper left of the
screen whatever the heading, so the light never flips.

Frames are 64 x 80. The middle of the frame (32, 40) is the elf's position; the soles touch
the ground at y = 70 and the bell of the hat is near y = 22, so the bonus bar (drawn from
y - h/3) sits just above the hat.
"""
import math

from svgtools import P, f, circle, ellipse, path, poly, line, limb, rect, group, SHADOW, star

W, H = 64, 80
_CLIP = [0]
CX, GY = 32.0, 70.0

KINDS = {
    # coat: base, highlight, shade; hat: base, highlight, shade
    "Elf": dict(coat=(P.PINE, P.SPROUT, P.FIR), hat=(P.HOLLY, P.CANDY, P.BERRY), gifts=1,
                gift=(P.HOLLY, P.CANDY, P.BERRY), lean=0.0),
    "FastElf": dict(coat=(P.SKY, P.ICE, P.NIGHT), hat=(P.GOLD, P.SHINE, P.BRASS), gifts=1,
                    gift=(P.PINE, P.SPROUT, P.FIR), lean=2.5),
    "FatDwarf": dict(coat=(P.WOOD, P.BRASS, P.BARK), hat=(P.PINE, P.SPROUT, P.FIR), gifts=2,
                     gift=(P.SKY, P.ICE, P.NIGHT), lean=0.0),
}


class View:
    def __init__(self, theta_deg, bob=0.0, tilt=0.0):
        t = math.radians(theta_deg)
        self.s, self.c = math.sin(t), math.cos(t)
        self.bob = bob

    def x(self, l, fw):
        return CX + fw * self.s - l * self.c

    def depth(self, l, fw):
        return fw * self.c + l * self.s

    def p(self, l, fw, h, k=0.45):
        """Screen point of a body point (k: how much depth shows as height on screen)."""
        return (self.x(l, fw), GY - h - self.bob + self.depth(l, fw) * k)


def gift_box(cx, cy, w, h, col, sw=2.5):
    base, hi, sh = col
    x0, y0 = cx - w / 2, cy - h / 2
    out = rect(x0, y0, w, h, base, sw=sw, rx=1.5)
    out += rect(x0 + 1.5, y0 + 1.5, w * 0.35, 2, hi, stroke=None)
    out += rect(x0 + w * 0.55, y0 + h - 3.2, w * 0.4, 2, sh, stroke=None)
    out += rect(cx - 1.3, y0 + 1, 2.6, h - 2, P.GOLD, stroke=None)
    out += rect(x0 + 1, cy - 1.2, w - 2, 2.4, P.GOLD, stroke=None)
    out += ellipse(cx - 2.4, y0 - 0.6, 2.4, 1.6, P.GOLD, sw=1.5)
    out += ellipse(cx + 2.4, y0 - 0.6, 2.4, 1.6, P.GOLD, sw=1.5)
    return out


def feet_positions(phase, stride, lift_h=3.0):
    """Forward offset and lift of the left and right foot for a cycle phase in [0, 1).
    A foot is planted for half the cycle and slides back by the full stride, which is the
    distance the elf walks in that half: so it stays put on the ground."""
    res = []
    for ph in (phase, phase + 0.5):
        q = ph % 1.0
        if q < 0.5:
            res.append((stride / 2 - stride * q * 2, 0.0))
        else:
            u = (q - 0.5) * 2
            res.append((-stride / 2 + stride * u, lift_h * math.sin(math.pi * u)))
    return res


def elf(kind, theta, phase=0.0, stride=16.0, mode="walk", t=0.0):
    """One frame. mode: 'walk', 'hit' (dazed, stars round the head)."""
    k = KINDS[kind]
    coat, coat_hi, coat_sh = k["coat"]
    hat, hat_hi, hat_sh = k["hat"]
    bob = 1.6 * (1 - math.cos(4 * math.pi * phase)) / 2 if mode == "walk" else 0.0
    v = View(theta, bob)
    parts = []  # (depth, svg)

    # ground shadow (never bobs)
    shadow = ellipse(CX + 3, GY + 1, 15, 4.5, P.NIGHT, stroke=None, extra='fill-opacity="0.25"')

    lean = k["lean"] if mode == "walk" else 0.0
    # feet and legs
    if mode == "walk":
        fp = feet_positions(phase, stride, 3.5 if kind == "FastElf" else 3.0)
    else:
        fp = [(2.0, 0.0), (-2.0, 0.0)]
    for side, (fw, lift) in zip((-1, 1), fp):
        l = 4.0 * side
        hipx, hipy = v.p(l * 0.9, lean * 0.3, 9.5)
        fx = v.x(l, fw)
        fy = GY + fw * v.c * 0.6 + l * v.s * 0.45 - lift
        d = v.depth(l, fw)
        toe = (fx + 3.2 * v.s, fy + 0.6 * v.c)
        heel = (fx - 1.2 * v.s, fy - 0.3 * v.c)
        leg = limb(hipx, hipy, fx, fy - 2.5, coat_sh, 3.2)
        boot = line(heel[0], heel[1] - 1.2, toe[0], toe[1] - 1.2, P.INK, 8.5)
        boot += line(heel[0], heel[1] - 1.2, toe[0], toe[1] - 1.2, P.BARK, 5.0)
        boot += circle(toe[0] + 0.6 * v.s, toe[1] - 2.8, 1.3, P.GOLD, sw=1.2) if abs(v.s) > 0.3 else ""
        parts.append((d - 0.5, leg + boot))

    # body: a bell-shaped coat
    top_y = GY - 25 - bob
    hem_y = GY - 9.5 - bob
    bx = CX + lean * v.s
    body = path("M%s,%s C%s,%s %s,%s %s,%s Q%s,%s %s,%s C%s,%s %s,%s %s,%s Z" % (
        f(bx - 6.5), f(top_y), f(bx - 9), f(top_y + 6), f(bx - 11), f(hem_y - 5), f(bx - 11), f(hem_y),
        f(bx), f(hem_y + 3), f(bx + 11), f(hem_y),
        f(bx + 11), f(hem_y - 5), f(bx + 9), f(top_y + 6), f(bx + 6.5), f(top_y)), coat)
    body += path("M%s,%s C%s,%s %s,%s %s,%s" % (f(bx - 5.5), f(top_y + 2.5), f(bx - 7.5), f(top_y + 7),
                                              f(bx - 8.8), f(hem_y - 5), f(bx - 8.5), f(hem_y - 1)),
                 "none", stroke=coat_hi, sw=2.2)
    body += path("M%s,%s C%s,%s %s,%s %s,%s" % (f(bx + 6), f(top_y + 5), f(bx + 8), f(top_y + 9),
                                              f(bx + 9), f(hem_y - 4), f(bx + 8.6), f(hem_y)),
                 "none", stroke=coat_sh, sw=2.4)
    # white fur hem
    body += path("M%s,%s Q%s,%s %s,%s" % (f(bx - 10.5), f(hem_y - 0.5), f(bx), f(hem_y + 3.5),
                                        f(bx + 10.5), f(hem_y - 0.5)), "none", stroke=P.INK, sw=5)
    body += path("M%s,%s Q%s,%s %s,%s" % (f(bx - 10.5), f(hem_y - 0.5), f(bx), f(hem_y + 3.5),
                                        f(bx + 10.5), f(hem_y - 0.5)), "none", stroke=P.SNOW, sw=2.4)
    # belt and buckle, on the front side only
    by = GY - 15 - bob
    body += path("M%s,%s Q%s,%s %s,%s" % (f(bx - 10), f(by - 0.5), f(bx), f(by + 2.5), f(bx + 10), f(by - 0.5)),
                 "none", stroke=P.INK, sw=4.4)
    body += path("M%s,%s Q%s,%s %s,%s" % (f(bx - 10), f(by - 0.5), f(bx), f(by + 2.5), f(bx + 10), f(by - 0.5)),
                 "none", stroke=P.BARK, sw=2.0)
    if v.c > -0.3:
        body += rect(bx + 8.5 * v.s - 2.2, by - 1.2, 4.4, 3.6, P.GOLD, sw=1.5, rx=0.8)
    parts.append((0.0, body))

    # scarf tail behind, flying back
    sx, sy = bx - 4 * v.s, top_y + 1
    tail = path("M%s,%s q%s,%s %s,%s l%s,%s z" % (f(sx), f(sy), f(-5 * v.s - 1), f(4),
                                              f(-7 * v.s - 1.5), f(9 - 2 * abs(v.c)), f(3.5), f(0.5)), P.HOLLY, sw=2.2)
    parts.append((-3.0 * v.c - 0.1 if abs(v.c) < 0.95 else -5, tail))

    # arms holding the front gift
    gf, gh = 9.0, 15.5
    for side in (-1, 1):
        l = 7.0 * side
        sxp, syp = v.p(l, lean * 0.6, 21.5)
        hx, hy = v.p(6.2 * side, gf - 1, gh + 1)
        arm = limb(sxp, syp, hx, hy, coat, 3.6) + circle(hx, hy, 2.4, P.SKIN, sw=1.8)
        parts.append((v.depth(l, 4) + (0.9 if v.depth(l, 4) > 0 else -0.9), arm))
    gx, gy = v.p(0, gf, gh)
    parts.append((v.depth(0, gf) + 0.6 * (1 if v.c >= -0.2 else -1), gift_box(gx, gy, 12, 10.5, k["gift"])))
    if k["gifts"] == 2:  # a second gift strapped on the back
        bxx, byy = v.p(0, -8.5, 19.5)
        strap = ""
        parts.append((v.depth(0, -8.5) - 0.7 if v.c < 0.95 else -9, gift_box(bxx, byy, 13, 12, (P.HOLLY, P.CANDY, P.BERRY)) + strap))

    # head
    hx, hy = bx + lean * v.s * 0.6, GY - 32 - bob
    r = 9.5
    head = ""
    # ears
    ears_back, ears_front = "", ""
    for side in (-1, 1):
        phi = math.radians(90 * side)
        th = math.atan2(v.s, v.c)
        ex = hx + r * math.sin(th - phi)
        dep = math.cos(th - phi)
        tipx = hx + (r + 6) * math.sin(th - phi) - 1.2 * v.s
        ear = poly([(ex, hy - 2.5), (tipx, hy - 6.5), (ex, hy + 3)], P.SKIN, sw=2)
        ear += line(ex + (tipx - ex) * 0.3, hy - 1.5, ex + (tipx - ex) * 0.75, hy - 4.5, P.BLUSH, 1.4)
        if dep > 0.1:
            ears_front += ear
        else:
            ears_back += ear
    head += ears_back
    head += circle(hx, hy, r, P.SKIN)
    head += path("M%s,%s a6.5,6.5 0 0 1 %s,%s" % (f(hx - 6.8), f(hy - 0.5), f(5.5), f(-5.5)), "none",
                 stroke="#FFE3CC", sw=2.2)
    th = math.atan2(v.s, v.c)
    face_dep = math.cos(th)
    if mode == "walk" or mode == "hit":
        for side in (-1, 1):
            phi = math.radians(28 * side)
            dep = math.cos(th - phi)
            if dep > 0.2:
                ex = hx + 7.4 * math.sin(th - phi)
                ey = hy + 0.5
                sq = max(0.35, dep)
                if mode == "hit":
                    head += line(ex - 1.6 * sq, ey - 1.6, ex + 1.6 * sq, ey + 1.6, P.INK, 1.5)
                    head += line(ex - 1.6 * sq, ey + 1.6, ex + 1.6 * sq, ey - 1.6, P.INK, 1.5)
                else:
                    head += ellipse(ex, ey, 1.5 * sq + 0.3, 2.1, P.INK, stroke=None)
                    head += circle(ex - 0.5, ey - 0.9, 0.6, P.SNOW, stroke=None)
            cphi = math.radians(52 * side)
            cdep = math.cos(th - cphi)
            if cdep > 0.25:
                head += ellipse(hx + 8 * math.sin(th - cphi), hy + 3.8, 2.0 * cdep, 1.3, P.BLUSH,
                                stroke=None, extra='fill-opacity="0.85"')
        if face_dep > -0.1:
            nx = hx + 9.3 * v.s
            head += circle(nx, hy + 2.6, 2.1, P.BLUSH, sw=1.5)
            if face_dep > 0.3:
                mx = hx + 6 * v.s
                if mode == "hit":
                    head += ellipse(mx, hy + 6.2, 1.6, 1.2, P.BERRY, sw=1.2)
                else:
                    head += path("M%s,%s q%s,%s %s,0" % (f(mx - 2.4), f(hy + 5.6), f(2.4), f(2.2), f(4.8)),
                                 "none", sw=1.4)
    if face_dep < 0.45:
        # hair on the back of the head: the head circle cut by a circle shifted backwards
        _CLIP[0] += 1
        cid = "hair%d" % _CLIP[0]
        off = 7.0 * (1 - max(0.0, face_dep))
        head += '<clipPath id="%s"><circle cx="%s" cy="%s" r="%s"/></clipPath>' % (cid, f(hx), f(hy), f(r - 1.4))
        hcx = hx - v.s * (17 - off)
        hcy = hy - 4 - 6 * max(0.0, 0.5 + v.c)
        head += group(circle(hcx, hcy, 12.5, P.BARK, sw=2) +
                      circle(hcx - 3, hcy - 3, 6, P.WOOD, stroke=None), extra='clip-path="url(#%s)"' % cid)
    head += ears_front
    # hat: a floppy cone leaning back, white fur brim, a bell on the tip
    wag = math.sin(2 * math.pi * phase * 2) * 1.2 if mode == "walk" else math.sin(2 * math.pi * t) * 1.5
    tipx = hx - 8.5 * v.s + 1.5 + wag
    tipy = hy - 21
    brim_y = hy - 6.5
    cone = path("M%s,%s C%s,%s %s,%s %s,%s C%s,%s %s,%s %s,%s Z" % (
        f(hx - 9.5), f(brim_y), f(hx - 8), f(brim_y - 8), f(tipx - 5), f(tipy + 4), f(tipx), f(tipy),
        f(tipx + 2), f(tipy + 7), f(hx + 8), f(brim_y - 8), f(hx + 9.5), f(brim_y)), hat)
    cone += path("M%s,%s C%s,%s %s,%s %s,%s" % (f(hx - 6.5), f(brim_y - 1.5), f(hx - 6), f(brim_y - 7),
                                              f(tipx - 3.5), f(tipy + 6), f(tipx - 1), f(tipy + 2.5)),
                 "none", stroke=hat_hi, sw=2)
    cone += path("M%s,%s C%s,%s %s,%s" % (f(hx + 6.5), f(brim_y - 1.5), f(hx + 5.5), f(brim_y - 6),
                                        f(hx + 2), f(brim_y - 9)), "none", stroke=hat_sh, sw=2.2)
    brim = ellipse(hx, brim_y, 10.8, 3.6, P.SNOW, sw=2.5)
    brim += path("M%s,%s q%s,%s %s,0" % (f(hx - 8.5), f(brim_y + 1.6), f(8.5), f(2.6), f(17)), "none",
                 stroke=P.FROST, sw=1.6)
    bell = circle(tipx, tipy, 2.9, P.GOLD, sw=2) + circle(tipx - 0.9, tipy - 0.9, 0.9, P.SHINE, stroke=None)
    hat_svg = cone + brim + bell
    # red scarf round the neck
    ny = GY - 24.5 - bob
    scarf = path("M%s,%s Q%s,%s %s,%s" % (f(bx - 8), f(ny), f(bx), f(ny + 4), f(bx + 8), f(ny)), "none",
                 stroke=P.INK, sw=6.5)
    scarf += path("M%s,%s Q%s,%s %s,%s" % (f(bx - 8), f(ny), f(bx), f(ny + 4), f(bx + 8), f(ny)), "none",
                  stroke=P.HOLLY, sw=3.5)
    scarf += path("M%s,%s Q%s,%s %s,%s" % (f(bx - 6), f(ny - 0.2), f(bx - 2), f(ny + 1.5), f(bx), f(ny + 1.6)),
                  "none", stroke=P.CANDY, sw=1.2)

    parts.append((0.2, scarf))
    parts.append((0.3, head + hat_svg))
    parts.sort(key=lambda p: p[0])
    figure = "".join(s for _, s in parts)
    if mode == "hit":
        # knocked back and swaying, three stars round the head
        ang = 7 * math.sin(2 * math.pi * t)
        figure = group(figure, "rotate(%s %s %s)" % (f(ang - 6 * v.s), f(CX), f(GY)))
        stars_back, stars_front = "", ""
        for i in range(3):
            a = 2 * math.pi * (t + i / 3.0)
            sxp = CX + 12 * math.cos(a)
            syp = GY - 52 + 3.2 * math.sin(a)
            st = poly(star(sxp, syp, 4.2, 1.9), P.GOLD, sw=1.4)
            if math.sin(a) > 0:
                stars_front += st
            else:
                stars_back += st
        figure = stars_back + figure + stars_front
    return shadow + figure


def elf_sad(kind, t):
    """Game over: the elf faces the player, the gift dropped beside it, hands on its cheeks,
    tears falling; it shakes its head slowly."""
    k = KINDS[kind]
    coat, coat_hi, coat_sh = k["coat"]
    hat, hat_hi, hat_sh = k["hat"]
    sway = 2.0 * math.sin(2 * math.pi * t)
    out = ellipse(CX + 3, GY + 1, 17, 4.5, P.NIGHT, stroke=None, extra='fill-opacity="0.25"')
    # the dropped gift, lying on its side at the left
    out += group(gift_box(CX - 16, GY - 5, 12, 10.5, k["gift"]), "rotate(-18 %s %s)" % (f(CX - 16), f(GY - 5)))
    if k["gifts"] == 2:
        out += group(gift_box(CX + 18, GY - 5, 11, 10, (P.HOLLY, P.CANDY, P.BERRY)),
                     "rotate(14 %s %s)" % (f(CX + 18), f(GY - 5)))
    # legs, feet apart
    for side in (-1, 1):
        out += limb(CX + 3.5 * side, GY - 9.5, CX + 5 * side, GY - 2.5, coat_sh, 3.2)
        out += line(CX + 4.5 * side, GY - 1.2, CX + 8 * side, GY - 0.8, P.INK, 8.5)
        out += line(CX + 4.5 * side, GY - 1.2, CX + 8 * side, GY - 0.8, P.BARK, 5)
    top_y, hem_y = GY - 25, GY - 9.5
    bx = CX
    body = path("M%s,%s C%s,%s %s,%s %s,%s Q%s,%s %s,%s C%s,%s %s,%s %s,%s Z" % (
        f(bx - 6.5), f(top_y), f(bx - 9), f(top_y + 6), f(bx - 11), f(hem_y - 5), f(bx - 11), f(hem_y),
        f(bx), f(hem_y + 3), f(bx + 11), f(hem_y),
        f(bx + 11), f(hem_y - 5), f(bx + 9), f(top_y + 6), f(bx + 6.5), f(top_y)), coat)
    body += path("M%s,%s Q%s,%s %s,%s" % (f(bx - 10.5), f(hem_y - 0.5), f(bx), f(hem_y + 3.5),
                                        f(bx + 10.5), f(hem_y - 0.5)), "none", stroke=P.INK, sw=5)
    body += path("M%s,%s Q%s,%s %s,%s" % (f(bx - 10.5), f(hem_y - 0.5), f(bx), f(hem_y + 3.5),
                                        f(bx + 10.5), f(hem_y - 0.5)), "none", stroke=P.SNOW, sw=2.4)
    body += path("M%s,%s C%s,%s %s,%s %s,%s" % (f(bx - 5.5), f(top_y + 2.5), f(bx - 7.5), f(top_y + 7),
                                              f(bx - 8.8), f(hem_y - 5), f(bx - 8.5), f(hem_y - 1)),
                 "none", stroke=coat_hi, sw=2.2)
    out += body
    hx, hy = CX + sway, GY - 32
    ny = GY - 24.5
    out += path("M%s,%s Q%s,%s %s,%s" % (f(bx - 8), f(ny), f(bx), f(ny + 4), f(bx + 8), f(ny)), "none",
                stroke=P.INK, sw=6.5)
    out += path("M%s,%s Q%s,%s %s,%s" % (f(bx - 8), f(ny), f(bx), f(ny + 4), f(bx + 8), f(ny)), "none",
                stroke=P.HOLLY, sw=3.5)
    head = ""
    for side in (-1, 1):
        ex = hx + 9.5 * side
        head += poly([(ex, hy - 2.5), (ex + 6 * side, hy - 3.5 + 2), (ex, hy + 3)], P.SKIN, sw=2)  # drooping ears
    head += circle(hx, hy, 9.5, P.SKIN)
    for side in (-1, 1):
        ex = hx + 3.6 * side
        head += path("M%s,%s q%s,%s %s,0" % (f(ex - 1.8), f(hy), f(1.8), f(-1.8), f(3.6)), "none", sw=1.5)
        # tears
        ty = hy + 2 + (t * 2 % 1.0) * 9
        head += path("M%s,%s q1.2,2 0,3 q-1.2,-1 0,-3 z" % (f(ex + 0.5 * side), f(ty)), P.ICE, sw=1,
                     extra='fill-opacity="0.9"')
    head += ellipse(hx, hy + 5.8, 2.2, 1.6, P.BERRY, sw=1.3)
    head += circle(hx, hy + 2.4, 2.1, P.BLUSH, sw=1.5)
    out += head
    # hands on the cheeks
    for side in (-1, 1):
        out += limb(CX + 7 * side, GY - 22, hx + 8 * side, hy + 4.5, coat, 3.6)
        out += circle(hx + 8.2 * side, hy + 3.8, 2.5, P.SKIN, sw=1.8)
    # the hat slipped sideways
    brim_y = hy - 6.5
    tipx, tipy = hx + 12, hy - 14
    out += path("M%s,%s C%s,%s %s,%s %s,%s C%s,%s %s,%s %s,%s Z" % (
        f(hx - 9.5), f(brim_y), f(hx - 8), f(brim_y - 8), f(tipx - 7), f(tipy - 3), f(tipx), f(tipy),
        f(tipx - 1), f(tipy + 5), f(hx + 8), f(brim_y - 5), f(hx + 9.5), f(brim_y)), hat)
    out += ellipse(hx, brim_y, 10.8, 3.6, P.SNOW, sw=2.5)
    out += circle(tipx, tipy, 2.9, P.GOLD, sw=2)
    return out
