#!/usr/bin/python3
"""Renders the user-interface kit (assets/ui/kit.py) into <out>/ui/ and writes its part of
the animation catalogue into <work>/anim/ui.xml.

usage: build_ui.py <repo> <out data folder> <work folder>
"""
import os
import subprocess
import sys

from PIL import Image

import png_unfiltered

repo, out, work = sys.argv[1:4]
sys.path.insert(0, os.path.join(repo, "assets", "ui"))
import kit  # noqa: E402

svg_dir = os.path.join(work, "svg", "ui")
os.makedirs(svg_dir, exist_ok=True)
ui_dir = os.path.join(out, "ui")
os.makedirs(ui_dir, exist_ok=True)


def render(svg_text, name):
    path = os.path.join(svg_dir, name + ".svg")
    with open(path, "w") as f:
        f.write(svg_text)
    png = path[:-4] + ".png"
    subprocess.run(["rsvg-convert", "-f", "png", "-o", png, path], check=True)
    img = Image.open(png)
    img.load()
    return img.convert("RGBA")


def save(img, path):
    png_unfiltered.save(img, path)


for file_name, frames in kit.pieces():
    base = file_name[:-4]
    images = [render(s, "%s_%d" % (base, i)) for i, s in enumerate(frames)]
    w, h = images[0].size
    sheet = Image.new("RGBA", (w, h * len(images)), (0, 0, 0, 0))
    for i, img in enumerate(images):
        sheet.paste(img, (0, i * h))
    if base.startswith("bar_"):
        state = base[4:]
        for part, x0, x1 in kit.BAR_CUTS:
            save(sheet.crop((x0, 0, x1, h)), os.path.join(ui_dir, "bar_%s_%s.png" % (part, state)))
        continue
    save(sheet, os.path.join(ui_dir, file_name))

anim_dir = os.path.join(work, "anim")
os.makedirs(anim_dir, exist_ok=True)
with open(os.path.join(anim_dir, "ui.xml"), "w") as f:
    for aid, path, frames, period, loop in kit.ANIMATIONS:
        f.write('<Animation id="%s" group="always" path="%s" frames="%d" period="%d" isLoop="%d"/>\n'
                % (aid, path, frames, period, loop))
