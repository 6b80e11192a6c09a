"""The user-interface kit and the cursor, drawn as SVG.

Each piece is a function that returns the SVG text of one picture for one state. The build
(tools/assets/build_ui.py) writes the SVG, rasterises it with rsvg-convert and stores the PNG
under data/ui/. See docs/ART.md, sections 7 and 8, for the pieces and their sizes.
"""

import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "common"))
from palette import *  # noqa: E402,F401,F403

STATES = ("ignore", "normal", "active", "press")

# Colour ramps (highlight, base, shade, deep) per scheme and state.
RAMPS = {
    "red": (CANDY, HOLLY, BERRY, "#5E0F1C"),
    "green": (SPROUT, PINE, FIR, "#0F3B24"),
    "gold": (SHINE, GOLD, BRASS, "#8A5A10"),
    "ice": ("#F4FBFF", ICE, FROST, "#7FA3C9"),
    "grey": ("#E3E9EF", GREY_LIGHT, GREY, GREY_DARK),
}


def lighten(hex_colour, amount):
    """Mix a colour towards white by amount (0..1)."""
    r, g, b = (int(hex_colour[i:i + 2], 16) for i in (1, 3, 5))
    mix = lambda c: round(c + (255 - c) * amount)
    return "#%02X%02X%02X" % (mix(r), mix(g), mix(b))


def darken(hex_colour, amount):
    r, g, b = (int(hex_colour[i:i + 2], 16) for i in (1, 3, 5))
    mix = lambda c: round(c * (1 - amount))
    return "#%02X%02X%02X" % (mix(r), mix(g), mix(b))


def ramp(scheme, state):
    """The four colours of a scheme in a state."""
    if state == "ignore":
        return RAMPS["grey"]
    hi, base, shade, deep = RAMPS[scheme]
    if state == "active":
        return (lighten(hi, 0.2), lighten(base, 0.08), lighten(shade, 0.05), deep)
    if state == "press":
        return (base, shade, deep, darken(deep, 0.3))
    return (hi, base, shade, deep)


def svg(width, height, body, defs=""):
    return (
        '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">'
        "<defs>%s</defs>%s</svg>" % (width, height, width, height, defs, body)
    )


def filters():
    """Drop shadow and glow filters used by every piece."""
    return (
        '<filter id="shadow" x="-20%" y="-20%" width="140%" height="160%">'
        '<feGaussianBlur in="SourceAlpha" stdDeviation="2"/>'
        '<feOffset dy="4" result="b"/>'
        '<feFlood flood-color="NIGHTCOLOUR" flood-opacity="0.35"/>'
        '<feComposite in2="b" operator="in"/>'
        '<feMerge><feMergeNode/><feMergeNode in="SourceGraphic"/></feMerge></filter>'
        '<filter id="glow" x="-30%" y="-30%" width="160%" height="160%">'
        '<feGaussianBlur stdDeviation="3"/></filter>'
    ).replace("NIGHTCOLOUR", NIGHT)


def gradient(gid, top, bottom, mid=None):
    stops = '<stop offset="0" stop-color="%s"/>' % top
    if mid:
        stops += '<stop offset="0.5" stop-color="%s"/>' % mid
    stops += '<stop offset="1" stop-color="%s"/>' % bottom
    return '<linearGradient id="%s" x1="0" y1="0" x2="0" y2="1">%s</linearGradient>' % (gid, stops)


def snow_band(x0, x1, top, depth, bump=28, wavy=True):
    """A white band hanging from y=top with a bumpy lower edge, from x0 to x1."""
    d = "M %g %g H %g V %g " % (x0 - 4, top - 10, x1 + 4, top + depth)
    x = x1 + 4
    n = max(1, round((x1 - x0 + 8) / bump))
    step = (x1 - x0 + 8) / n
    for i in range(n):
        nx = x - step
        low = top + depth + (6 if (i % 2 == 0) else 3) if wavy else top + depth
        d += "Q %g %g %g %g " % (x - step / 2, low + (4 if wavy else 0), nx, top + depth)
        x = nx
    d += "Z"
    return d


def pill_path(x, y, w, h):
    r = h / 2
    return "M %g %g H %g A %g %g 0 0 1 %g %g H %g A %g %g 0 0 1 %g %g Z" % (
        x + r, y, x + w - r, r, r, x + w - r, y + h, x + r, r, r, x + r, y)


def glossy_shape(shape_d, state, scheme, gid, snow=True, snow_depth=12, bounds=None,
                 wavy=True, gloss=True):
    """The common button body: shadow, glow when active, gradient fill, snow cap, gloss, outline."""
    hi, base, shade, deep = ramp(scheme, state)
    x0, y0, x1, y1 = bounds
    defs = gradient(gid, hi, shade, base)
    defs += '<clipPath id="%s_clip"><path d="%s"/></clipPath>' % (gid, shape_d)
    body = ""
    dy = 2 if state == "press" else 0
    body += '<g transform="translate(0 %d)">' % dy
    if state == "active":
        body += '<path d="%s" fill="none" stroke="%s" stroke-width="12" filter="url(#glow)"/>' % (shape_d, SHINE)
        body += '<path d="%s" fill="none" stroke="%s" stroke-width="7" opacity="0.8" filter="url(#glow)"/>' % (shape_d, GOLD)
    shadow = "" if state == "press" else ' filter="url(#shadow)"'
    body += '<path d="%s" fill="url(#%s)"%s/>' % (shape_d, gid, shadow)
    inner = '<g clip-path="url(#%s_clip)">' % gid
    # lower shade band for depth
    inner += '<rect x="%g" y="%g" width="%g" height="%g" fill="%s" opacity="0.45"/>' % (
        x0 - 4, y1 - (y1 - y0) * 0.22, x1 - x0 + 8, (y1 - y0) * 0.3, deep)
    if gloss:
        inner += '<ellipse cx="%g" cy="%g" rx="%g" ry="%g" fill="#FFFFFF" opacity="%s"/>' % (
            (x0 + x1) / 2, y0 + (y1 - y0) * 0.42, (x1 - x0) * 0.42, (y1 - y0) * 0.16,
            "0.18" if state != "ignore" else "0.12")
    if snow:
        snow_col = SNOW if state != "ignore" else "#F2F5F8"
        inner += '<path d="%s" fill="%s" transform="translate(0 2)"/>' % (
            snow_band(x0, x1, y0, snow_depth, wavy=wavy), FROST if state != "ignore" else GREY_LIGHT)
        inner += '<path d="%s" fill="%s"/>' % (snow_band(x0, x1, y0, snow_depth, wavy=wavy), snow_col)
    inner += "</g>"
    body += inner
    body += '<path d="%s" fill="none" stroke="%s" stroke-width="4" stroke-linejoin="round"/>' % (shape_d, INK)
    if state == "active":
        body += '<path d="%s" fill="none" stroke="%s" stroke-width="1.6" opacity="0.9"/>' % (shape_d, SHINE)
    body += "</g>"
    return defs, body


# ---------------------------------------------------------------- large buttons

# The dialog's Yes and No: two of them and a gap fit the 504 px board of panel_dialog.
DIALOG_BUTTON_WIDTH = 216


def button(state, scheme="red", width=256, height=72):
    x, y, w, h = 6, 6, width - 12, height - 18
    d = pill_path(x, y, w, h)
    defs, body = glossy_shape(d, state, scheme, "g", bounds=(x, y, x + w, y + h))
    # two holly berries on the snow at the left end
    if state != "ignore":
        dy = 2 if state == "press" else 0
        body += holly(x + 30, y + 7 + dy, 0.8)
    return svg(width, height, body, filters() + defs)


def holly(cx, cy, s):
    """A small holly sprig: two leaves and three berries, centred at cx, cy, scale s."""
    leaf = ("M 0 0 C 4 -6 10 -6 14 -3 C 12 -1 13 1 15 2 C 10 5 4 5 0 0 Z")
    out = '<g transform="translate(%g %g) scale(%g)">' % (cx, cy, s)
    for ang, flip in ((200, 1), (-20, 1)):
        out += ('<path d="%s" transform="rotate(%d)" fill="%s" stroke="%s" stroke-width="2" '
                'stroke-linejoin="round"/>') % (leaf, ang, PINE, INK)
    for bx, by in ((-2, 1), (3, 2), (0, -3)):
        out += '<circle cx="%d" cy="%d" r="3.6" fill="%s" stroke="%s" stroke-width="1.6"/>' % (bx, by, HOLLY, INK)
        out += '<circle cx="%g" cy="%g" r="1" fill="#FFFFFF" opacity="0.8"/>' % (bx - 1.2, by - 1.2)
    return out + "</g>"


# ---------------------------------------------------------------- three-part button

BAR_W = 80  # the whole drawing; cut into left 32, middle 16, right 32


def bar(state):
    height = 72
    x, y, w, h = 6, 6, BAR_W - 12, height - 18
    d = pill_path(x, y, w, h)
    defs, body = glossy_shape(d, state, "red", "g", bounds=(x, y, x + w, y + h), wavy=False,
                              snow_depth=10)
    return svg(BAR_W, height, body, filters() + defs)


# ---------------------------------------------------------------- round icon buttons

def icon(name, cx, cy, s, colour=SNOW):
    """A white icon with a dark outline, drawn round (cx, cy), in a box of about 2s."""
    st = 'fill="%s" stroke="%s" stroke-width="3" stroke-linejoin="round" stroke-linecap="round"' % (colour, INK)
    k = s / 14.0
    g = '<g transform="translate(%g %g) scale(%g)">' % (cx, cy, k)
    if name == "pause":
        g += '<rect x="-9" y="-11" width="7" height="22" rx="2" %s/><rect x="2" y="-11" width="7" height="22" rx="2" %s/>' % (st, st)
    elif name == "play":
        g += '<path d="M -7 -12 L 12 0 L -7 12 Z" %s/>' % st
    elif name == "fast":
        g += '<path d="M -13 -10 L 1 0 L -13 10 Z" %s/><path d="M 0 -10 L 14 0 L 0 10 Z" %s/>' % (st, st)
    elif name == "music":
        g += ('<path d="M -6 8 V -10 L 10 -13 V 5" fill="none" stroke="%s" stroke-width="8" stroke-linejoin="round"/>'
              '<path d="M -6 8 V -10 L 10 -13 V 5" fill="none" stroke="%s" stroke-width="3" stroke-linejoin="round"/>'
              '<ellipse cx="-10" cy="9" rx="6" ry="4.6" %s/><ellipse cx="6" cy="6" rx="6" ry="4.6" %s/>') % (
                  INK, colour, st, st)
    elif name == "sound":
        g += '<path d="M -13 -5 H -7 L 1 -12 V 12 L -7 5 H -13 Z" %s/>' % st
        for r in (7, 13):
            g += ('<path d="M %g %g A %g %g 0 0 1 %g %g" fill="none" stroke="%s" stroke-width="7" stroke-linecap="round"/>'
                  '<path d="M %g %g A %g %g 0 0 1 %g %g" fill="none" stroke="%s" stroke-width="3" stroke-linecap="round"/>') % (
                      1 + r * 0.7, -r * 0.7, r, r, 1 + r * 0.7, r * 0.7, INK,
                      1 + r * 0.7, -r * 0.7, r, r, 1 + r * 0.7, r * 0.7, colour)
    elif name == "close":
        g += '<path d="M -10 -6 L -6 -10 L 0 -4 L 6 -10 L 10 -6 L 4 0 L 10 6 L 6 10 L 0 4 L -6 10 L -10 6 L -4 0 Z" %s/>' % st
    elif name == "ok":
        g += '<path d="M -13 0 L -8 -5 L -3 0 L 8 -11 L 13 -6 L -3 10 Z" %s/>' % st
    elif name in ("back", "next"):
        p = '<path d="M -12 0 L -1 -11 V -5 H 12 V 5 H -1 V 11 Z" %s/>' % st
        g += p if name == "back" else '<g transform="scale(-1 1)">%s</g>' % p
    elif name == "menu":
        for yy in (-9, -1.5, 6):
            g += '<rect x="-12" y="%g" width="24" height="5.5" rx="2.5" %s/>' % (yy, st)
    elif name == "restart":
        g += ('<path d="M 9 -6 A 11 11 0 1 0 10 5" fill="none" stroke="%s" stroke-width="9" stroke-linecap="round"/>'
              '<path d="M 9 -6 A 11 11 0 1 0 10 5" fill="none" stroke="%s" stroke-width="4" stroke-linecap="round"/>'
              '<path d="M 3 -12 L 14 -12 L 12 -1 Z" %s/>') % (INK, colour, st)
    g += "</g>"
    return g


ICONS = ("pause", "play", "fast", "music", "sound", "close", "ok", "back", "next", "menu", "restart")


def round_button(state, name, size=72, scheme="red"):
    r = size / 2 - 7
    cx, cy = size / 2, size / 2 - 3
    d = "M %g %g A %g %g 0 1 1 %g %g A %g %g 0 1 1 %g %g Z" % (cx - r, cy, r, r, cx + r, cy, r, r, cx - r, cy)
    defs, body = glossy_shape(d, state, scheme, "g", bounds=(cx - r, cy - r, cx + r, cy + r),
                              snow_depth=size * 0.14, gloss=True)
    dy = 2 if state == "press" else 0
    colour = SNOW if state != "ignore" else "#E3E9EF"
    body += '<g transform="translate(0 %d)">%s</g>' % (dy, icon(name, cx, cy + 3, r * 0.62, colour))
    return svg(size, size, body, filters() + defs)


def icon_off(size=72):
    cx, cy = size / 2, size / 2 - 3
    r = size / 2 - 13
    body = ('<line x1="%g" y1="%g" x2="%g" y2="%g" stroke="%s" stroke-width="13" stroke-linecap="round"/>'
            '<line x1="%g" y1="%g" x2="%g" y2="%g" stroke="%s" stroke-width="7" stroke-linecap="round"/>') % (
                cx - r, cy - r, cx + r, cy + r, INK, cx - r, cy - r, cx + r, cy + r, HOLLY)
    return svg(size, size, body)


# ---------------------------------------------------------------- panels and frames

def rounded_rect(x, y, w, h, r):
    return ("M %g %g H %g A %g %g 0 0 1 %g %g V %g A %g %g 0 0 1 %g %g H %g A %g %g 0 0 1 %g %g V %g "
            "A %g %g 0 0 1 %g %g Z") % (
        x + r, y, x + w - r, r, r, x + w, y + r, y + h - r, r, r, x + w - r, y + h, x + r, r, r, x,
        y + h - r, y + r, r, r, x + r, y)


def snowflake(cx, cy, r, colour=SNOW, opacity=1.0, width=2.2):
    out = '<g transform="translate(%g %g)" stroke="%s" stroke-width="%g" stroke-linecap="round" opacity="%g" fill="none">' % (
        cx, cy, colour, width, opacity)
    for i in range(6):
        a = math.radians(60 * i)
        x, y = r * math.cos(a), r * math.sin(a)
        out += '<line x1="0" y1="0" x2="%.2f" y2="%.2f"/>' % (x, y)
        for f in (0.55,):
            bx, by = x * f, y * f
            for da in (40, -40):
                b = a + math.radians(da)
                out += '<line x1="%.2f" y1="%.2f" x2="%.2f" y2="%.2f"/>' % (
                    bx, by, bx + r * 0.32 * math.cos(b), by + r * 0.32 * math.sin(b))
    return out + "</g>"


def snow_cap_over(x, y, w, depth, seed):
    """A snow drift lying on a top edge, overhanging it a little, with drips."""
    d = "M %g %g " % (x - 6, y + 6)
    # the upper edge of the drift: soft mounds
    n = max(3, round(w / 90))
    step = (w + 12) / n
    cx = x - 6
    for i in range(n):
        h = 16 + ((seed * 7 + i * 13) % 10)
        d += "Q %g %g %g %g " % (cx + step / 2, y - h, cx + step, y + 1)
        cx += step
    d += "L %g %g " % (x + w + 6, y + depth)
    # the lower edge with drips, right to left
    cx = x + w + 6
    m = max(4, round(w / 46))
    step = (w + 12) / m
    for i in range(m):
        drip = depth + (12 if (i + seed) % 3 == 0 else 3)
        d += "Q %g %g %g %g " % (cx - step / 2, y + drip + 4, cx - step, y + depth)
        cx -= step
    d += "Z"
    return ('<path d="%s" fill="%s" transform="translate(0 3)"/>'
            '<path d="%s" fill="%s" stroke="%s" stroke-width="3" stroke-linejoin="round"/>') % (d, FROST, d, SNOW, INK)


def panel(width, height, seed=1):
    m = 14
    x, y, w, h = m, m + 16, width - 2 * m, height - 2 * m - 20
    outer = rounded_rect(x, y, w, h, 26)
    inner = rounded_rect(x + 14, y + 14, w - 28, h - 28, 16)
    defs = filters()
    defs += gradient("wood", "#A8703A", BARK, WOOD)
    defs += gradient("board", "#F4FBFF", "#A9D4F5", ICE)
    body = '<path d="%s" fill="url(#wood)" stroke="%s" stroke-width="4" filter="url(#shadow)"/>' % (outer, INK)
    # wood grain lines
    body += '<g clip-path="url(#woodclip)" stroke="%s" stroke-width="2" opacity="0.35" fill="none">' % BARK
    for i in range(6):
        yy = y + 5 + i * (h - 10) / 5
        body += '<path d="M %g %g Q %g %g %g %g"/>' % (x, yy, x + w / 2, yy + 4 * (-1) ** i, x + w, yy)
    body += "</g>"
    defs += '<clipPath id="woodclip"><path d="%s"/></clipPath>' % outer
    body += '<path d="%s" fill="url(#board)" stroke="%s" stroke-width="3"/>' % (inner, INK)
    # faint snowflakes on the board
    defs += '<clipPath id="boardclip"><path d="%s"/></clipPath>' % inner
    body += '<g clip-path="url(#boardclip)">'
    for i in range(9):
        fx = x + 40 + ((i * 137 + seed * 53) % max(1, (w - 80)))
        fy = y + 40 + ((i * 89 + seed * 31) % max(1, (h - 80)))
        body += snowflake(fx, fy, 10 + (i % 3) * 5, SNOW, 0.55)
    body += '<rect x="%g" y="%g" width="%g" height="10" fill="%s" opacity="0.25"/>' % (x, y + 14, w, NIGHT)
    body += "</g>"
    body += snow_cap_over(x + 4, y, w - 8, 18, seed)
    body += holly(x + 28, y + 10, 1.5)
    body += holly(x + w - 28, y + 10, 1.5)
    return svg(width, height, body, defs)


def frame(width, height):
    """A gold frame with holly at the corners and an open middle."""
    m = 12
    x, y, w, h = m, m, width - 2 * m, height - 2 * m
    defs = filters() + gradient("goldf", SHINE, BRASS, GOLD)
    band = 22
    d = rounded_rect(x, y, w, h, 28) + " " + rounded_rect(x + band, y + band, w - 2 * band, h - 2 * band, 12)
    body = '<path d="%s" fill="url(#goldf)" fill-rule="evenodd" stroke="%s" stroke-width="4" filter="url(#shadow)"/>' % (d, INK)
    body += '<path d="%s" fill="none" stroke="%s" stroke-width="3" opacity="0.6"/>' % (
        rounded_rect(x + 9, y + 9, w - 18, h - 18, 20), SHINE)
    body += '<path d="%s" fill="none" stroke="%s" stroke-width="2" opacity="0.6"/>' % (
        rounded_rect(x + 13, y + 13, w - 26, h - 26, 16), BRASS)
    # ribbon stripes along the band: little red dots like berries
    for cx, cy in ((x + 14, y + 14), (x + w - 14, y + 14), (x + 14, y + h - 14), (x + w - 14, y + h - 14)):
        body += holly(cx, cy, 2.0)
    for i in range(1, 6):
        bx = x + w * i / 6
        body += star(bx, y + band / 2, 9, HOLLY if i % 2 else SHINE)
        body += star(bx, y + h - band / 2, 9, HOLLY if i % 2 else SHINE)
    return svg(width, height, body, defs)


def star(cx, cy, r, fill, points=5, inner=0.45, outline=True, rot=-90):
    pts = []
    for i in range(points * 2):
        a = math.radians(rot + i * 180 / points)
        rr = r if i % 2 == 0 else r * inner
        pts.append("%.2f,%.2f" % (cx + rr * math.cos(a), cy + rr * math.sin(a)))
    st = ' stroke="%s" stroke-width="%g" stroke-linejoin="round"' % (INK, max(1.5, r / 5)) if outline else ""
    return '<polygon points="%s" fill="%s"%s/>' % (" ".join(pts), fill, st)


def pad(width, height):
    x, y, w, h = 3, 3, width - 6, height - 8
    d = rounded_rect(x, y, w, h, h / 2)
    defs = filters() + gradient("padg", "#2D5A9A", "#14294D", NIGHT)
    body = '<path d="%s" fill="url(#padg)" opacity="0.92" stroke="%s" stroke-width="3" filter="url(#shadow)"/>' % (d, INK)
    body += '<path d="%s" fill="none" stroke="%s" stroke-width="2" opacity="0.5"/>' % (
        rounded_rect(x + 4, y + 4, w - 8, h - 8, h / 2 - 4), ICE)
    return svg(width, height, body, defs)


def paper(width, height):
    x, y, w, h = 10, 0, width - 20, height
    defs = '<linearGradient id="pp" x1="0" y1="0" x2="1" y2="0"><stop offset="0" stop-color="%s"/>' \
           '<stop offset="0.12" stop-color="%s"/><stop offset="0.88" stop-color="%s"/>' \
           '<stop offset="1" stop-color="%s"/></linearGradient>' % (PARCHMENT, PAPER, PAPER, PARCHMENT)
    d = "M %g %g H %g V %g H %g Z" % (x, y, x + w, y + h, x)
    body = '<path d="%s" fill="url(#pp)" stroke="%s" stroke-width="4"/>' % (d, INK)
    # a double border of holly red and gold, and corner snowflakes
    body += '<rect x="%g" y="%g" width="%g" height="%g" rx="8" fill="none" stroke="%s" stroke-width="3" opacity="0.8"/>' % (
        x + 18, y + 18, w - 36, h - 36, HOLLY)
    body += '<rect x="%g" y="%g" width="%g" height="%g" rx="6" fill="none" stroke="%s" stroke-width="2" opacity="0.8"/>' % (
        x + 24, y + 24, w - 48, h - 48, BRASS)
    for cx, cy in ((x + 40, y + 40), (x + w - 40, y + 40), (x + 40, y + h - 40), (x + w - 40, y + h - 40)):
        body += snowflake(cx, cy, 9, SKY, 0.6, 1.8)
    return svg(width, height, body, defs)


def roll(width, height):
    defs = gradient("rl", PAPER, "#C9A86A", PARCHMENT) + gradient("knob", CANDY, BERRY, HOLLY)
    r = height / 2 - 3
    body = '<rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="url(#rl)" stroke="%s" stroke-width="4"/>' % (
        24, 5, width - 48, height - 10, 8, INK)
    body += '<line x1="28" y1="%g" x2="%g" y2="%g" stroke="#FFFFFF" stroke-width="3" opacity="0.6"/>' % (
        height * 0.32, width - 28, height * 0.32)
    for cx in (r + 3, width - r - 3):
        body += '<circle cx="%g" cy="%g" r="%g" fill="url(#knob)" stroke="%s" stroke-width="4"/>' % (cx, height / 2, r, INK)
        body += '<circle cx="%g" cy="%g" r="%g" fill="#FFFFFF" opacity="0.35"/>' % (cx - r * 0.3, height / 2 - r * 0.35, r * 0.3)
    return svg(width, height, body, defs)


# ---------------------------------------------------------------- slider, switch, edit box

def track(state, full, width=320, height=28):
    x, y, w, h = 4, 4, width - 8, height - 10
    d = pill_path(x, y, w, h)
    defs = '<clipPath id="tc"><path d="%s"/></clipPath>' % d
    if not full:
        top, bot = ("#0E1F3D", "#2D5A9A") if state != "ignore" else (GREY_DARK, GREY)
        defs += gradient("tg", top, bot)
        body = '<path d="%s" fill="url(#tg)"/>' % d
    else:
        col = HOLLY if state != "ignore" else GREY
        body = '<path d="%s" fill="%s"/>' % (d, SNOW if state != "ignore" else GREY_LIGHT)
        body += '<g clip-path="url(#tc)">'
        for i in range(-2, int(w / 14) + 3):
            sx = x + i * 14
            body += '<path d="M %g %g L %g %g L %g %g L %g %g Z" fill="%s"/>' % (
                sx, y + h, sx + 7, y + h, sx + 7 + h, y, sx + h, y, col)
        body += '<rect x="%g" y="%g" width="%g" height="%g" fill="#FFFFFF" opacity="0.3"/>' % (x, y + 2, w, h * 0.3)
        body += '<rect x="%g" y="%g" width="%g" height="%g" fill="%s" opacity="0.25"/>' % (x, y + h * 0.7, w, h * 0.3, NIGHT)
        body += "</g>"
    body += '<path d="%s" fill="none" stroke="%s" stroke-width="3"/>' % (d, INK)
    return svg(width, height, body, defs)


def thumb(state, size=44):
    hi, base, shade, deep = ramp("gold", state)
    c = size / 2
    dy = 2 if state == "press" else 0
    defs = filters() + '<radialGradient id="tb" cx="0.35" cy="0.3" r="0.8"><stop offset="0" stop-color="%s"/>' \
                       '<stop offset="0.5" stop-color="%s"/><stop offset="1" stop-color="%s"/></radialGradient>' % (hi, base, shade)
    body = '<g transform="translate(0 %d)">' % dy
    if state == "active":
        body += '<circle cx="%g" cy="%g" r="%g" fill="%s" filter="url(#glow)"/>' % (c, c - 2, c - 6, SHINE)
    body += '<circle cx="%g" cy="%g" r="%g" fill="url(#tb)" stroke="%s" stroke-width="3"%s/>' % (
        c, c - 2, c - 6, INK, "" if state == "press" else ' filter="url(#shadow)"')
    body += star(c, c - 2, c * 0.42, SNOW if state != "ignore" else GREY_LIGHT, outline=True)
    body += "</g>"
    return svg(size, size, body, defs)


def check(state, on, size=56):
    x, y, w = 6, 5, size - 12
    d = rounded_rect(x, y, w, w - 2, 10)
    defs, body = glossy_shape(d, state, "ice", "g", bounds=(x, y, x + w, y + w - 2), snow=False)
    if on:
        dy = 2 if state == "press" else 0
        col = SPROUT if state != "ignore" else GREY_LIGHT
        body += '<g transform="translate(0 %d)">%s</g>' % (dy, icon("ok", size / 2, size / 2 - 2, 13, col))
    return svg(size, size, body, filters() + defs)


def edit_box(state, width=360, height=60):
    x, y, w, h = 6, 6, width - 12, height - 16
    d = rounded_rect(x, y, w, h, 14)
    defs = filters()
    fill = PAPER if state != "ignore" else "#E3E9EF"
    body = ""
    if state in ("active", "press"):
        body += '<path d="%s" fill="none" stroke="%s" stroke-width="10" filter="url(#glow)"/>' % (d, GOLD)
    body += '<path d="%s" fill="%s" filter="url(#shadow)"/>' % (d, fill)
    defs += '<clipPath id="ec"><path d="%s"/></clipPath>' % d
    body += '<g clip-path="url(#ec)"><rect x="%g" y="%g" width="%g" height="8" fill="%s" opacity="0.25"/></g>' % (x, y, w, NIGHT)
    rim = GOLD if state in ("active", "press") else INK
    body += '<path d="%s" fill="none" stroke="%s" stroke-width="4"/>' % (d, INK)
    if rim != INK:
        body += '<path d="%s" fill="none" stroke="%s" stroke-width="2"/>' % (
            rounded_rect(x + 3, y + 3, w - 6, h - 6, 11), rim)
    return svg(width, height, body, defs)


def progress_bar(full, width=480, height=32):
    return track("normal", full, width, height)


# ---------------------------------------------------------------- the cursor

CURSOR = 64          # frame size
CURSOR_TIP = (39, 32)  # the point drawn at the mouse position (frame centre + (7, 0))
CURSOR_FRAMES = 4
CURSOR_PERIOD = 900


def sparkle(cx, cy, phase):
    """A twinkle whose size follows the frame."""
    s = (0.35, 1.0, 0.65, 0.2)[phase]
    rot = phase * 22
    r = 7 * s
    return ('<g transform="translate(%g %g) rotate(%d)">%s</g>' % (
        cx, cy, rot, star(0, 0, r + 1.5, INK, points=4, inner=0.35, outline=False))
        + '<g transform="translate(%g %g) rotate(%d)">%s</g>' % (
        cx, cy, rot, star(0, 0, r, SHINE, points=4, inner=0.3, outline=False)))


def cursor_mitten(phase):
    tx, ty = CURSOR_TIP
    # Drawn pointing straight up with the fingertip at (0, 0), then turned to lean up-left.
    st = 'stroke="%s" stroke-width="2.4" stroke-linejoin="round"' % INK
    g = '<g transform="translate(%g %g) rotate(-28) scale(0.9)">' % (tx, ty)
    # finger and hand as one outline
    hand = ("M -3.5 1 C -3.5 -1.5 3.5 -1.5 3.5 1 L 4 12 C 7 10 10 11 10.5 13 C 12 13 13.5 15 13 18 "
            "L 12 27 L -9 27 L -10 18 C -14 15 -15 10 -12 9 C -10 8 -7 11 -4.5 14 Z")
    g += '<path d="%s" fill="url(#mit)" %s/>' % (hand, st)
    g += '<path d="M 4 12 C 4.5 15 4 17 3 18 M 10.5 13 C 11 16 10.5 18 9.5 19" fill="none" stroke="%s" stroke-width="1.4" opacity="0.7"/>' % BERRY
    g += '<ellipse cx="-1" cy="6" rx="1.6" ry="4" fill="#FFFFFF" opacity="0.5"/>'
    # fur cuff
    g += '<rect x="-11" y="26" width="25" height="8" rx="4" fill="%s" %s/>' % (SNOW, st)
    g += '<rect x="-9" y="27.5" width="21" height="2.2" rx="1.1" fill="%s" opacity="0.9"/>' % ICE
    g += "</g>"
    g += sparkle(tx - 5, ty - 4, phase)
    defs = gradient("mit", CANDY, BERRY, HOLLY)
    return svg(CURSOR, CURSOR, g, defs)


def cursor_pencil(phase):
    tx, ty = CURSOR_TIP
    st = 'stroke="%s" stroke-width="2.2" stroke-linejoin="round"' % INK
    g = '<g transform="translate(%g %g) rotate(-35) scale(0.86)">' % (tx, ty)
    w = 5.5
    body_top, body_bot = 10, 31
    defs = '<clipPath id="pb"><rect x="%g" y="%g" width="%g" height="%g"/></clipPath>' % (-w, body_top, 2 * w, body_bot - body_top)
    # candy-striped body
    g += '<rect x="%g" y="%g" width="%g" height="%g" fill="%s"/>' % (-w, body_top, 2 * w, body_bot - body_top, SNOW)
    g += '<g clip-path="url(#pb)">'
    for i in range(-1, 6):
        y0 = body_top + i * 6
        g += '<path d="M %g %g L %g %g L %g %g L %g %g Z" fill="%s"/>' % (-w, y0, w, y0 - 5, w, y0 - 2, -w, y0 + 3, HOLLY)
    g += '<rect x="%g" y="%g" width="3" height="%g" fill="#FFFFFF" opacity="0.45"/>' % (-w + 1.5, body_top, body_bot - body_top)
    g += "</g>"
    g += '<rect x="%g" y="%g" width="%g" height="%g" fill="none" %s/>' % (-w, body_top, 2 * w, body_bot - body_top, st)
    # sharpened wood and the point
    g += '<path d="M %g %g L 0 0 L %g %g Z" fill="%s" %s/>' % (-w, body_top, w, body_top, SKIN, st)
    g += '<path d="M -2.2 4 L 0 0 L 2.2 4 Z" fill="%s" stroke="%s" stroke-width="1.2" stroke-linejoin="round"/>' % (NIGHT, INK)
    # gold band and a snowball eraser
    g += '<rect x="%g" y="%g" width="%g" height="4" fill="%s" %s/>' % (-w - 0.5, body_bot, 2 * w + 1, GOLD, st)
    g += '<path d="M %g %g H %g V %g A %g 3.5 0 0 1 %g %g Z" fill="%s" %s/>' % (
        -w, body_bot + 4, w, body_bot + 8, w, -w, body_bot + 8, ICE, st)
    g += "</g>"
    g += sparkle(tx - 5, ty - 4, phase)
    return svg(CURSOR, CURSOR, g, defs)


# ---------------------------------------------------------------- the catalogue of pictures

def pieces():
    """Every kit picture: (file name under data/ui/, frames as a list of SVG texts)."""
    out = []
    for s in STATES:
        out.append(("button_%s.png" % s, [button(s, "red")]))
        out.append(("button_green_%s.png" % s, [button(s, "green")]))
        # the yes/no pair of the question dialog: narrow enough for two side by side
        # inside the board of panel_dialog
        out.append(("button_dialog_%s.png" % s, [button(s, "red", DIALOG_BUTTON_WIDTH)]))
        out.append(("button_green_dialog_%s.png" % s, [button(s, "green", DIALOG_BUTTON_WIDTH)]))
        out.append(("bar_%s.png" % s, [bar(s)]))  # cut into left, mid, right by the build
        for name in ICONS:
            out.append(("round_%s_%s.png" % (name, s), [round_button(s, name)]))
        out.append(("arrow_left_%s.png" % s, [round_button(s, "back", 56, "green")]))
        out.append(("arrow_right_%s.png" % s, [round_button(s, "next", 56, "green")]))
        out.append(("slider_thumb_%s.png" % s, [thumb(s)]))
        out.append(("check_off_%s.png" % s, [check(s, False)]))
        out.append(("check_on_%s.png" % s, [check(s, True)]))
        out.append(("edit_%s.png" % s, [edit_box(s)]))
    for s in ("ignore", "normal"):
        out.append(("slider_empty_%s.png" % s, [track(s, False)]))
        out.append(("slider_full_%s.png" % s, [track(s, True)]))
    out.append(("icon_off.png", [icon_off()]))
    out.append(("panel_dialog.png", [panel(560, 360, 1)]))
    out.append(("panel_large.png", [panel(720, 540, 2)]))
    out.append(("frame_hint.png", [frame(640, 480)]))
    out.append(("pad_label.png", [pad(320, 52)]))
    out.append(("pad_small.png", [pad(160, 52)]))
    out.append(("paper.png", [paper(600, 420)]))
    out.append(("roll.png", [roll(640, 48)]))
    out.append(("progress_empty.png", [progress_bar(False)]))
    out.append(("progress_full.png", [progress_bar(True)]))
    out.append(("cursor_normal.png", [cursor_mitten(p) for p in range(CURSOR_FRAMES)]))
    out.append(("cursor_path.png", [cursor_pencil(p) for p in range(CURSOR_FRAMES)]))
    return out


# Cuts of the three-part button drawing: (suffix, x0, x1).
BAR_CUTS = (("left", 0, 32), ("mid", 32, 48), ("right", 48, 80))

# Catalogue animations of the kit: (id, file, frames, period, loop).
ANIMATIONS = (
    ("Cursor_Normal", "data/ui/cursor_normal.png", CURSOR_FRAMES, CURSOR_PERIOD, 1),
    ("Cursor_Path", "data/ui/cursor_path.png", CURSOR_FRAMES, CURSOR_PERIOD, 1),
)
