"""Shared helpers for the character and scenery drawings: SVG snippets, rasterising with
rsvg-convert, stacking frames vertically and writing deterministic 8-bit PNG files."""
import math
import os
import subprocess
import sys

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "common"))
import palette as P  # noqa: E402,F401

SHADOW = 'fill="%s" fill-opacity="0.25"' % P.NIGHT


def f(v):
    """A number for SVG text: two decimals, no trailing zeros (stable across runs)."""
    s = "%.2f" % v
    s = s.rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


def pts(points):
    return " ".join("%s,%s" % (f(x), f(y)) for x, y in points)


def circle(cx, cy, r, fill, stroke=P.INK, sw=3, extra=""):
    st = 'stroke="%s" stroke-width="%s"' % (stroke, f(sw)) if stroke else 'stroke="none"'
    return '<circle cx="%s" cy="%s" r="%s" fill="%s" %s %s/>' % (f(cx), f(cy), f(r), fill, st, extra)


def ellipse(cx, cy, rx, ry, fill, stroke=P.INK, sw=3, extra=""):
    st = 'stroke="%s" stroke-width="%s"' % (stroke, f(sw)) if stroke else 'stroke="none"'
    return '<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="%s" %s %s/>' % (
        f(cx), f(cy), f(rx), f(ry), fill, st, extra)


def path(d, fill, stroke=P.INK, sw=3, extra=""):
    st = ('stroke="%s" stroke-width="%s" stroke-linejoin="round" stroke-linecap="round"'
          % (stroke, f(sw)) if stroke else 'stroke="none"')
    return '<path d="%s" fill="%s" %s %s/>' % (d, fill, st, extra)


def poly(points, fill, stroke=P.INK, sw=3, extra=""):
    st = ('stroke="%s" stroke-width="%s" stroke-linejoin="round"' % (stroke, f(sw))
          if stroke else 'stroke="none"')
    return '<polygon points="%s" fill="%s" %s %s/>' % (pts(points), fill, st, extra)


def line(x0, y0, x1, y1, colour, sw, extra=""):
    return ('<line x1="%s" y1="%s" x2="%s" y2="%s" stroke="%s" stroke-width="%s" '
            'stroke-linecap="round" %s/>' % (f(x0), f(y0), f(x1), f(y1), colour, f(sw), extra))


def limb(x0, y0, x1, y1, colour, width):
    """A limb: an ink line with a coloured line over it (outline on both sides)."""
    return line(x0, y0, x1, y1, P.INK, width + 3) + line(x0, y0, x1, y1, colour, width)


def rect(x, y, w, h, fill, stroke=P.INK, sw=3, rx=0, extra=""):
    st = ('stroke="%s" stroke-width="%s" stroke-linejoin="round"' % (stroke, f(sw))
          if stroke else 'stroke="none"')
    return '<rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="%s" %s %s/>' % (
        f(x), f(y), f(w), f(h), f(rx), fill, st, extra)


def group(body, transform="", extra=""):
    t = ' transform="%s"' % transform if transform else ""
    return "<g%s %s>%s</g>" % (t, extra, body)


def star(cx, cy, r_out, r_in, n=5, rot=-90):
    p = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180.0 / n)
        p.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return p


class Renderer:
    """Turns frame drawings into pictures: one SVG per picture (frames stacked vertically,
    each clipped to its own cell), rasterised once with rsvg-convert."""

    def __init__(self, work, out):
        self.work = work
        self.out = out
        os.makedirs(work, exist_ok=True)
        self.made = []

    def sheet(self, rel_path, w, h, frames, defs=""):
        name = rel_path.replace("/", "_")[:-4]
        parts = ['<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" '
                 'viewBox="0 0 %d %d"><defs>%s</defs>' % (w, h * len(frames), w, h * len(frames), defs)]
        for i, body in enumerate(frames):
            parts.append('<svg x="0" y="%d" width="%d" height="%d" viewBox="0 0 %d %d" '
                         'overflow="hidden">%s</svg>' % (i * h, w, h, w, h, body))
        parts.append("</svg>")
        svg_path = os.path.join(self.work, name + ".svg")
        with open(svg_path, "w") as fh:
            fh.write("\n".join(parts))
        png_path = svg_path[:-4] + ".png"
        subprocess.run(["rsvg-convert", "-f", "png", "-o", png_path, svg_path], check=True)
        img = Image.open(png_path)
        img.load()
        img = img.convert("RGBA")
        assert img.size == (w, h * len(frames)), (rel_path, img.size)
        self.save(img, rel_path)
        return img

    def save(self, img, rel_path, opaque=False):
        dest = os.path.join(self.out, rel_path)
        os.makedirs(os.path.dirname(dest), exist_ok=True)
        if opaque:
            img = img.convert("RGB")
        # Pillow writes no time chunk: the same pixels always give the same bytes.
        img.save(dest, format="PNG", optimize=True)
        self.made.append(rel_path)


def anim_line(aid, path_, frames=1, period=0, loop=None, add=None, group_=None):
    a = ['id="%s"' % aid]
    if group_:
        a.append('group="%s"' % group_)
    a.append('path="%s"' % path_)
    a.append('frames="%d"' % frames)
    if frames > 1 or period:
        a.append('period="%d"' % period)
    if loop is not None:
        a.append('isLoop="%d"' % loop)
    if add:
        a.append('isAdd="1"')
    return "<Animation %s/>" % " ".join(a)
