"""The effect pictures: the particle sheet and the marks, signs and waves of the effects.

Particles are drawn white (or nearly) so that the particle settings colour them: gold
sparkles, warm glows and snowflakes all come from the same few soft shapes. Every shape is
computed at 4x and scaled down, so edges are smooth and the output is the same on every run.
"""
import math
import os
import sys

import numpy as np
from PIL import Image, ImageDraw, ImageFilter

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "common"))
import palette  # noqa: E402

CELL = 32  # the sheet's grid; the game draws a 31 x 31 cell from each corner
SS = 4  # supersampling


def rgb(hex_colour):
    h = hex_colour.lstrip("#")
    return tuple(int(h[i:i + 2], 16) for i in (0, 2, 4))


def grid(size):
    """Pixel centres of a size x size cell, relative to its middle, in cell pixels."""
    n = size * SS
    c = (np.arange(n) + 0.5) / SS - size / 2.0
    return np.meshgrid(c, c)


def from_alpha(alpha, colour=(255, 255, 255), size=CELL):
    """A cell of one colour whose alpha is the given field (0..1), scaled down from SS."""
    a = np.clip(alpha, 0, 1)
    n = size * SS
    img = np.zeros((n, n, 4), dtype=np.float64)
    img[..., 0], img[..., 1], img[..., 2] = colour
    img[..., 3] = a * 255
    big = Image.fromarray(img.astype(np.uint8), "RGBA")
    return big.resize((size, size), Image.LANCZOS)


def soft_glow():
    x, y = grid(31)
    r = np.hypot(x, y) / 15.0
    return from_alpha((1 - r) ** 2 * (r < 1), size=31)


def snowflake(arms=6, thickness=0.9, length=13.0, spikes=True):
    x, y = grid(31)
    field = np.zeros_like(x)
    for k in range(arms):
        a = k * math.pi * 2 / arms
        ux, uy = math.cos(a), math.sin(a)
        along = x * ux + y * uy
        across = np.abs(-x * uy + y * ux)
        arm = np.clip(1 - across / thickness, 0, 1) * (along > 0) * (along < length)
        field = np.maximum(field, arm)
        if spikes:
            for at in (5.5, 9.0):
                for side in (-1, 1):
                    b = a + side * math.pi / 4
                    vx, vy = math.cos(b), math.sin(b)
                    px, py = x - ux * at, y - uy * at
                    along2 = px * vx + py * vy
                    across2 = np.abs(-px * vy + py * vx)
                    spike = np.clip(1 - across2 / (thickness * 0.8), 0, 1) * (along2 > 0) * (along2 < 3.5)
                    field = np.maximum(field, spike)
    r = np.hypot(x, y)
    field = np.maximum(field, np.clip(1 - r / 3.2, 0, 1))
    halo = 0.35 * np.clip(1 - r / 15.0, 0, 1) ** 2
    return from_alpha(np.maximum(field, halo), size=31)


def sparkle():
    x, y = grid(31)
    ax, ay = np.abs(x), np.abs(y)
    ray = np.maximum(np.exp(-ax / 0.9) * np.exp(-ay / 5.5), np.exp(-ay / 0.9) * np.exp(-ax / 5.5))
    d1, d2 = np.abs(x + y) / math.sqrt(2), np.abs(x - y) / math.sqrt(2)
    diag = 0.45 * np.maximum(np.exp(-d1 / 0.7) * np.exp(-d2 / 2.8), np.exp(-d2 / 0.7) * np.exp(-d1 / 2.8))
    core = np.clip(1 - np.hypot(x, y) / 3.0, 0, 1)
    return from_alpha(np.maximum(np.maximum(ray, diag), core) * 1.1, size=31)


def dot():
    x, y = grid(31)
    r = np.hypot(x, y)
    return from_alpha(np.clip((6.0 - r) / 2.0, 0, 1), size=31)


def ring():
    x, y = grid(31)
    r = np.hypot(x, y)
    return from_alpha(np.exp(-((r - 11.0) / 1.8) ** 2) + 0.15 * np.clip(1 - r / 14, 0, 1), size=31)


def soft_flake():
    x, y = grid(31)
    r = np.hypot(x, y)
    blob = np.clip(1 - r / 8.0, 0, 1) ** 1.5
    return from_alpha(np.maximum(blob, 0.25 * np.clip(1 - r / 15.0, 0, 1) ** 2), size=31)


def star_field(x, y, outer, inner, points=5, rotate=-math.pi / 2):
    """1 inside a star polygon, 0 outside (hard; softened by the down-scale)."""
    a = np.arctan2(y, x) - rotate
    r = np.hypot(x, y)
    sector = 2 * math.pi / points
    t = np.mod(a, sector) / sector  # 0..1 across one point
    edge = inner + (outer - inner) * np.abs(1 - 2 * t)
    return (r < edge).astype(np.float64)


def twinkle_star():
    x, y = grid(31)
    body = star_field(x, y, 13.5, 5.8)
    glow = 0.4 * np.clip(1 - np.hypot(x, y) / 15.0, 0, 1) ** 2
    return from_alpha(np.maximum(body, glow), size=31)


def particle_sheet():
    """The default particle picture: one shape per 32-pixel cell, left to right."""
    cells = [soft_glow(), snowflake(), sparkle(), dot(), ring(), soft_flake(), twinkle_star(),
             snowflake(arms=6, thickness=1.3, length=11.0, spikes=False)]
    sheet = Image.new("RGBA", (CELL * len(cells), CELL), (0, 0, 0, 0))
    for i, cell in enumerate(cells):
        sheet.paste(cell, (i * CELL, 0))
    return sheet


# --- marks, signs and waves ---------------------------------------------------------------

def drawn(size, draw_fn, blur=0):
    """Draws at SS x with PIL, then scales down (soft edges)."""
    w, h = size
    img = Image.new("RGBA", (w * SS, h * SS), (0, 0, 0, 0))
    draw_fn(ImageDraw.Draw(img), SS)
    if blur:
        img = img.filter(ImageFilter.GaussianBlur(blur * SS))
    return img.resize((w, h), Image.LANCZOS)


def boot_print(colour, alpha, size=(48, 24)):
    """A boot sole seen from above, toe pointing right (+x); drawn at twice its size on screen."""
    c = rgb(colour) + (alpha,)

    def draw(d, s):
        d.ellipse([18 * s, 2 * s, 46 * s, 22 * s], fill=c)  # the sole
        d.ellipse([2 * s, 5 * s, 17 * s, 19 * s], fill=c)  # the heel
    return drawn(size, draw, blur=0.4)


def dest_point():
    def draw(d, s):
        d.ellipse([3 * s, 3 * s, 37 * s, 37 * s], outline=rgb(palette.INK) + (255,), width=7 * s)
        d.ellipse([4 * s, 4 * s, 36 * s, 36 * s], outline=rgb(palette.GOLD) + (255,), width=4 * s)
        d.ellipse([14 * s, 14 * s, 26 * s, 26 * s], fill=rgb(palette.INK) + (255,))
        d.ellipse([15 * s, 15 * s, 25 * s, 25 * s], fill=rgb(palette.SHINE) + (255,))
    return drawn((40, 40), draw)


def cross():
    def draw(d, s):
        for colour, width in ((palette.INK, 10), (palette.HOLLY, 5)):
            d.line([6 * s, 6 * s, 26 * s, 26 * s], fill=rgb(colour) + (255,), width=width * s)
            d.line([26 * s, 6 * s, 6 * s, 26 * s], fill=rgb(colour) + (255,), width=width * s)
    return drawn((32, 32), draw)


def bubble(symbol):
    """A round sign over an elf's head: '!' on holly red, '?' on sky blue."""
    fill = palette.HOLLY if symbol == "!" else palette.SKY

    def draw(d, s):
        d.ellipse([2 * s, 2 * s, 38 * s, 38 * s], fill=rgb(palette.INK) + (255,))
        d.ellipse([5 * s, 5 * s, 35 * s, 35 * s], fill=rgb(fill) + (255,))
        d.ellipse([9 * s, 8 * s, 19 * s, 15 * s], fill=rgb(palette.SNOW) + (90,))  # the shine
        white = rgb(palette.SNOW) + (255,)
        if symbol == "!":
            d.rounded_rectangle([17 * s, 9 * s, 23 * s, 24 * s], radius=3 * s, fill=white)
            d.ellipse([17 * s, 26 * s, 23 * s, 32 * s], fill=white)
        else:
            d.arc([13 * s, 9 * s, 27 * s, 22 * s], start=180, end=90, fill=white, width=4 * s)
            d.line([20 * s, 21 * s, 20 * s, 25 * s], fill=white, width=4 * s)
            d.ellipse([17 * s, 27 * s, 23 * s, 33 * s], fill=white)
    return drawn((40, 40), draw)


def gold_star():
    def draw(d, s):
        def points(outer, inner, cx=20, cy=20):
            out = []
            for k in range(10):
                a = -math.pi / 2 + k * math.pi / 5
                r = outer if k % 2 == 0 else inner
                out.append(((cx + r * math.cos(a)) * s, (cy + r * math.sin(a)) * s))
            return out
        d.polygon(points(19, 8.5), fill=rgb(palette.INK) + (255,))
        d.polygon(points(15.5, 6.5), fill=rgb(palette.GOLD) + (255,))
        d.polygon(points(8, 3.5, 17, 17), fill=rgb(palette.SHINE) + (255,))
    return drawn((40, 40), draw)


def wave_ring(colour, size=128):
    x, y = grid(size)
    r = np.hypot(x, y) / (size / 2.0)
    field = np.exp(-((r - 0.82) / 0.07) ** 2) + 0.25 * np.clip(1 - r, 0, 1) ** 2 * (r > 0.3)
    return from_alpha(field, colour=rgb(colour), size=size)


def pictures():
    """(file name under data/fx, picture) for every effect picture."""
    return [
        ("particles.tga", particle_sheet()),
        ("heel.png", boot_print(palette.NIGHT, 150)),
        ("footprint.png", boot_print(palette.FROST, 200)),
        ("destpoint.png", dest_point()),
        ("cross.png", cross()),
        ("danger.png", bubble("!")),
        ("confusion.png", bubble("?")),
        ("star.png", gold_star()),
        ("wave_gold.png", wave_ring(palette.SHINE)),
        ("wave_red.png", wave_ring(palette.CANDY)),
    ]
