#!/usr/bin/python3
"""Draws the effect pictures (assets/fx/art.py) into <out>/fx/ and, when the settings tool is
built, writes the particle settings files from their text in assets/fx/particles/.

usage: build_fx.py <repo> <out data folder> [fxsettings tool]
"""
import glob
import os
import subprocess
import sys

repo, out = sys.argv[1:3]
tool = sys.argv[3] if len(sys.argv) > 3 else ""
sys.path.insert(0, os.path.join(repo, "assets", "fx"))
import art  # noqa: E402
import png_unfiltered  # noqa: E402

fx_dir = os.path.join(out, "fx")
os.makedirs(fx_dir, exist_ok=True)
for name, img in art.pictures():
    path = os.path.join(fx_dir, name)
    if name.endswith(".tga"):
        img.save(path, format="TGA", compression=None)
    else:
        png_unfiltered.save(img, path)

texts = sorted(glob.glob(os.path.join(repo, "assets", "fx", "particles", "*.txt")))
if tool and os.access(tool, os.X_OK):
    for text in texts:
        name = os.path.splitext(os.path.basename(text))[0] + ".par"
        subprocess.run([tool, "write", text, os.path.join(fx_dir, name)], check=True)
else:
    print("build_fx: no fxsettings tool given; the particle settings files are left as they are")
