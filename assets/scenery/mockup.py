#!/usr/bin/python3
"""A look at level 1 as it will play: the background with the sledge, reindeer, a house,
trees, barriers, a secret, a bonus and elves at their places, each drawn centred on its
position as the game draws it. Written to build-assets/sheets/level1_mockup.png (not shipped).

usage: mockup.py [data folder] [sheet folder]
"""
import os
import sys

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.normpath(os.path.join(HERE, "..", ".."))
DATA = sys.argv[1] if len(sys.argv) > 1 else os.path.join(REPO, "data")
SHEETS = sys.argv[2] if len(sys.argv) > 2 else os.path.join(REPO, "build-assets", "sheets")


def frame(rel, frames=1, i=0):
    img = Image.open(os.path.join(DATA, rel)).convert("RGBA")
    h = img.height // frames
    return img.crop((0, i * h, img.width, (i + 1) * h))


def put(canvas, img, x, y):
    canvas.alpha_composite(img, (int(x - img.width // 2), int(y - img.height // 2)))


def corner(canvas, img, x, y, dx, dy):
    px = x if dx < 0 else x - img.width
    py = y if dy < 0 else y - img.height
    canvas.alpha_composite(img, (int(px), int(py)))


def main():
    c = Image.open(os.path.join(DATA, "maps", "map1_back.png")).convert("RGBA")
    items = [  # (y for sorting, callable)
        (150, lambda: put(c, frame("scenery/house_cottage.png", 4, 2), 150, 190)),
        (210, lambda: put(c, frame("scenery/tree_big.png"), 300, 196)),
        (200, lambda: put(c, frame("scenery/tree_medium.png"), 960, 230)),
        (600, lambda: put(c, frame("scenery/tree_small.png"), 60, 560)),
        (640, lambda: put(c, frame("scenery/tree_medium.png"), 980, 690)),
        (300, lambda: put(c, frame("scenery/fence_h.png"), 560, 230)),
        (500, lambda: put(c, frame("scenery/rock.png"), 420, 560)),
        (520, lambda: put(c, frame("scenery/snowdrift.png"), 640, 650)),
        (360, lambda: put(c, frame("scenery/secret_snowman.png"), 700, 330)),
        (460, lambda: put(c, frame("bonus/score.png"), 300, 420)),
        (460, lambda: put(c, frame("bonus/flares.png", 8, 2), 300, 420)),
        (400, lambda: put(c, frame("sledge/sledge2.png"), 800, 440)),
    ]
    # reindeer pair to the right of the sledge: a deers bound at (930, 440), half size 20 x 36,
    # angle 1.57: the reindeer stand beside its right edge, centred on corners 0 and 1
    deer = frame("sledge/reindeer_nibble.png", 8, 7)
    items.append((404, lambda: corner(c, deer, 930 + 36 + 10, 440 - 20 - deer.height // 2 + 10, -1, -1)))
    items.append((440, lambda: corner(c, deer, 930 + 36 + 10, 440 + 20 - deer.height // 2 - 10, -1, -1)))
    elves = [("dwarfs/elf_walk_right.png", 2, 200, 420), ("dwarfs/elf_walk_downright.png", 5, 520, 380),
             ("dwarfs/fast_walk_left.png", 1, 640, 520), ("dwarfs/fat_walk_up.png", 3, 380, 650),
             ("dwarfs/elf_walk_down.png", 6, 860, 300), ("dwarfs/fat_walk_right.png", 0, 620, 440)]
    for rel, i, x, y in elves:
        items.append((y + 30, lambda rel=rel, i=i, x=x, y=y: put(c, frame(rel, 8, i), x, y)))
    items.append((560, lambda: put(c, frame("dwarfs/glow.png"), 520, 380)))
    items.append((700, lambda: put(c, frame("dwarfs/fast_walk_right.png", 8, 4), 470, 600)))
    items.append((700, lambda: put(c, frame("dwarfs/frozen1.png"), 470 - 5, 600 - 10)))
    items.append((800, lambda: put(c, frame("dwarfs/bar_empty.png"), 620, 440 - 80 // 3 + 5)))
    items.append((801, lambda: c.alpha_composite(frame("dwarfs/bar_fatdwarf.png").crop((0, 0, 26, 10)),
                                                 (620 - 22, 440 - 80 // 3))))
    items.append((900, lambda: put(c, frame("scenery/hint_arrow.png"), 60, 420)))
    items.append((901, lambda: put(c, frame("sledge/thief.png", 8, 3), 760, 600)))
    for _, fn in sorted(items, key=lambda t: t[0]):
        fn()
    os.makedirs(SHEETS, exist_ok=True)
    c.convert("RGB").save(os.path.join(SHEETS, "level1_mockup.png"))


if __name__ == "__main__":
    main()
