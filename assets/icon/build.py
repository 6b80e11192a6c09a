#!/usr/bin/python3
"""Draws the program icon: an elf with its gift on a round night-sky badge with falling
snow, in the characters' own style. Writes <out>/icons/tinsel-trails-<N>.png for the sizes
a desktop asks for, each rasterised from the vector drawing at its own size.

usage: build.py [out data folder] [work folder]
"""
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, os.path.join(REPO, "assets", "characters"))
sys.path.insert(0, os.path.join(REPO, "assets", "common"))

import elves  # noqa: E402
import palette as P  # noqa: E402
from PIL import Image  # noqa: E402
from svgtools import circle  # noqa: E402

OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(REPO, "data")
WORK = sys.argv[2] if len(sys.argv) > 2 else os.path.join(REPO, "build-assets", "svg", "icon")
SIZES = [16, 24, 32, 48, 64, 128, 256]

# Snowflakes on the badge: (x, y, radius) in a 64 x 64 drawing.
FLAKES = [(14, 16, 1.6), (48, 12, 1.3), (54, 28, 1.8), (10, 34, 1.2), (22, 8, 1.0), (40, 20, 1.0)]


def icon_svg(size):
    badge = circle(32, 32, 30, P.NIGHT, stroke=P.INK, sw=2.5)
    ground = ('<path d="M 4.5 44 Q 32 36 59.5 44 A 30 30 0 0 1 4.5 44 Z" fill="%s" stroke="none"/>' % P.SNOW)
    flakes = "".join(circle(x, y, r, P.SNOW, stroke=None) for x, y, r in FLAKES)
    # The elf's 64 x 80 frame, scaled so that it stands on the snow inside the badge.
    elf = '<g transform="translate(8 2) scale(0.75)">%s</g>' % elves.elf("Elf", 0)
    clip = '<clipPath id="badge"><circle cx="32" cy="32" r="29"/></clipPath>'
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 64 64">'
            '<defs>%s</defs>%s<g clip-path="url(#badge)">%s%s%s</g></svg>'
            % (size, size, clip, badge, ground, flakes, elf))


def main():
    os.makedirs(WORK, exist_ok=True)
    os.makedirs(os.path.join(OUT, "icons"), exist_ok=True)
    for size in SIZES:
        svg = os.path.join(WORK, "icon%d.svg" % size)
        png = svg[:-4] + ".png"
        with open(svg, "w") as fh:
            fh.write(icon_svg(size))
        subprocess.run(["rsvg-convert", "-f", "png", "-o", png, svg], check=True)
        img = Image.open(png)
        img.load()
        assert img.size == (size, size), img.size
        # Pillow writes no time chunk: the same pixels always give the same bytes.
        img.convert("RGBA").save(os.path.join(OUT, "icons", "tinsel-trails-%d.png" % size), format="PNG", optimize=True)


if __name__ == "__main__":
    main()
