#!/usr/bin/python3
"""Writes the levels 2-30 of Tinsel Trails (data/maps/map<n>.ini), the hint list
(data/hints.ini), the small pictures of the hint pages that introduce new things, and the
level table of docs/LEVELS.md. Level 1 is written by hand (data/maps/map1.ini).

Each level is one row of LEVELS below: its goal and elf schedule, its spawning points, where
the sledge stands, how many obstacles, secrets and bonus places it has, its bonus kinds and
whether the gift thief comes. The obstacles, secrets and bonus places are placed by a seeded
placer that keeps every spawning point connected to the sledge's door (a grid search on the
elf's size, the way a drawn path is stopped by obstacles), so every level stays winnable;
the same sources give the same files.

usage: levels.py [out data folder]
"""
import math
import os
import random
import sys

import numpy
from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.normpath(os.path.join(HERE, "..", ".."))
OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(REPO, "data")

W, H = 1024, 768
ELF_RADIUS = 13  # the elves' bound (data/dwarfs/dwarfs.ini)
STAGES = ("a village by day", "a forest at dusk", "the North Pole at night")

# ------------------------------------------------------------------ the pieces of each look
# name: (type, animation, bound, picture size) with bound = ("circle", boundY, radius) or
# ("rect", boundY, half width, half height); positions are the picture's centre.
PIECES = {
    "Tree_Big": ("tree", "Tree_Big", ("circle", 72, 18), (128, 184)),
    "Tree_Medium": ("tree", "Tree_Medium", ("circle", 56, 15), (104, 140)),
    "Tree_Small": ("tree", "Tree_Small", ("circle", 40, 12), (76, 100)),
    "Fence_H": ("barrier", "Barrier_Fence_H", ("rect", 12, 80, 10), (168, 64)),
    "Fence_V": ("barrier", "Barrier_Fence_V", ("rect", 0, 12, 76), (48, 168)),
    "Rock": ("barrier", "Barrier_Rock", ("rect", 10, 42, 22), (96, 72)),
    "Rock_Small": ("barrier", "Barrier_Rock_Small", ("rect", 14, 26, 13), (64, 48)),
    "Snowdrift": ("barrier", "Barrier_Snowdrift", ("rect", 12, 70, 20), (152, 72)),
    "Log": ("barrier", "Barrier_Log", ("rect", 5, 70, 15), (168, 64)),
    "Stump": ("barrier", "Barrier_Stump", ("rect", 5, 20, 14), (72, 64)),
    "Ice": ("barrier", "Barrier_Ice", ("rect", 12, 48, 26), (128, 96)),
    "Candy_Fence": ("barrier", "Barrier_Candy_Fence", ("rect", 8, 80, 10), (168, 64)),
}
LOOKS = [
    {  # village by day
        "obstacles": ["Tree_Big", "Tree_Medium", "Tree_Small", "Fence_H", "Fence_V", "Rock", "Rock_Small", "Snowdrift"],
        "edge_trees": ["Tree_Medium", "Tree_Small"],
        "houses": [("House_Cottage", 200, 184), ("House_Workshop", 232, 200)],
        "secrets": ["Snowman", "Mound"],
    },
    {  # forest at dusk
        "obstacles": ["Tree_Big", "Tree_Medium", "Tree_Big", "Log", "Stump", "Rock", "Fence_V", "Tree_Small"],
        "edge_trees": ["Tree_Big", "Tree_Medium"],
        "houses": [("House_Cottage", 200, 184)],
        "secrets": ["Mound", "Lamp", "Snowman"],
    },
    {  # North Pole at night
        "obstacles": ["Ice", "Candy_Fence", "Snowdrift", "Ice", "Rock_Small", "Tree_Small", "Candy_Fence", "Fence_V"],
        "edge_trees": ["Tree_Small"],
        "houses": [("House_Igloo", 184, 128), ("House_Workshop", 232, 200)],
        "secrets": ["Lamp", "Snowman", "Mound"],
    },
]
SECRETS = {  # animations (slot 0, slot 1), bound (boundY, radius), lamp, picture size
    "Snowman": ("Secret_Snowman", "Secret_Snowman_Found", 30, 22, 0, (72, 96)),
    "Mound": ("Secret_Mound", "Secret_Mound_Found", 6, 20, 0, (72, 48)),
    "Lamp": ("Secret_Lamp", "Secret_Lamp_Light", 50, 16, 1, (64, 128)),
}
BONUS_PICTURE = (64, 64)

# ------------------------------------------------------------------ the thirty levels
# sources: edge letter and place along it (L/R: y, T/B: x); kinds: (name, weight, delay s);
# blocks: gifts per wave, pause after it (s); bonuses: kinds in the schedule.
SCORE, SLOWT, FREEZE1, INVIS, SLOWM, FAST, FREEZE, NODW, RAND = (
    "BonusScore", "BonusSlowTime", "BonusFreezeSingle", "BonusInvisible", "BonusSlowMove", "BonusFastMove",
    "BonusFreeze", "BonusNoDwarfs", "BonusRandom")
E, F, FAT = "Elf", "FastElf", "FatDwarf"


def row(level, gifts, period, kinds, sources, sledge, obstacles, secrets, places, bonuses, bonus_period, new,
        blocks=None, shorten=None, thief=None, hint=0):
    return dict(level=level, gifts=gifts, period=period, kinds=kinds, sources=sources, sledge=sledge,
                obstacles=obstacles, secrets=secrets, places=places, bonuses=bonuses, bonus_period=bonus_period,
                new=new, blocks=blocks or [], shorten=shorten, thief=thief, hint=hint)


LEVELS = [
    # level 1 is written by hand; its row is only for the table and the hint list
    row(1, 5, (7, 10), [(E, 1, 0)], [("L", 420)], (800, 420), 6, 1, 1, [SCORE], (25, 35),
        "one elf kind, one way in, an open field: draw a path to the sledge", hint=1),
    row(2, 6, (7, 10), [(E, 1, 0)], [("L", 520)], (800, 360), 5, 1, 1, [SCORE], (25, 35),
        "a secret to find off the way", hint=4),
    row(3, 7, (6, 9), [(E, 1, 0)], [("L", 460), ("T", 300)], (800, 440), 6, 1, 1, [SCORE, SLOWT], (25, 35),
        "a second way in, from the top; the slow-time bonus", hint=2),
    row(4, 8, (7, 9), [(E, 3, 0), (F, 1, 25)], [("L", 380), ("B", 360)], (790, 420), 6, 1, 1, [SCORE, SLOWT],
        (25, 35), "quick elves after 25 s", hint=6),
    row(5, 9, (7, 9), [(E, 3, 0), (F, 1, 20)], [("L", 300), ("B", 420)], (780, 460), 7, 1, 2,
        [SCORE, SLOWT, FREEZE1], (22, 32), "two bonus places; the single freeze", hint=3),
    row(6, 12, (5, 8), [(E, 3, 0), (F, 1, 0)], [("T", 260), ("L", 560)], (790, 380), 7, 1, 2,
        [SCORE, SLOWT, FREEZE1, INVIS], (22, 32), "waves with pauses between them; invisibility", hint=5,
        blocks=[(5, 5), (7, 0)]),
    row(7, 10, (6, 8), [(E, 3, 0), (FAT, 1, 25)], [("L", 340), ("T", 420)], (790, 440), 8, 2, 2,
        [SCORE, SLOWT, FREEZE1, INVIS], (22, 32), "heavy elves carrying two gifts, and a longer pause to meet them", hint=7,
        blocks=[(4, 8), (6, 0)]),
    row(8, 13, (4, 7), [(E, 3, 0), (F, 1, 0), (FAT, 1, 0)], [("L", 280), ("T", 480), ("B", 420)], (790, 420), 8, 2, 2,
        [SCORE, SLOWT, FREEZE1, INVIS, SLOWM, FAST], (20, 30), "a third way in; all three kinds from the start; slow and fast moves",
        hint=1, blocks=[(5, 3), (4, 3), (4, 0)]),
    row(9, 14, (5, 7), [(E, 3, 0), (F, 1, 0), (FAT, 1, 0)], [("L", 560), ("T", 340), ("B", 520)], (780, 360), 9, 2, 3,
        [SCORE, SLOWT, FREEZE1, INVIS, SLOWM, FAST], (20, 30), "the spawning speeds up as the level goes on",
        hint=2, blocks=[(5, 5), (5, 5), (4, 0)], shorten=(25, 0.5)),
    row(10, 15, (4, 7), [(E, 3, 0), (F, 1, 0), (FAT, 1, 0)], [("L", 300), ("L", 600), ("T", 420)], (790, 440), 9, 2,
        3, [SCORE, SLOWT, FREEZE1, INVIS, SLOWM, FAST, FREEZE, NODW], (20, 30),
        "two ways in on one side; the big freeze and the halt", hint=3, blocks=[(5, 4), (5, 4), (5, 0)],
        shorten=(25, 0.5)),
    # the forest at dusk
    row(11, 12, (5, 8), [(E, 2, 0), (F, 1, 0), (FAT, 1, 0)], [("L", 420), ("T", 300)], (780, 420), 10, 2, 2,
        [SCORE, SLOWT, FREEZE1, INVIS, SLOWM], (20, 30), "the forest: trees close together", hint=1,
        blocks=[(4, 6), (8, 0)]),
    row(12, 15, (4, 6), [(E, 2, 0), (F, 1, 0), (FAT, 1, 0)], [("L", 320), ("R", 600), ("T", 360)], (640, 380), 10, 2,
        2, [SCORE, SLOWT, FREEZE1, INVIS, SLOWM, FAST], (20, 30),
        "the sledge in the middle: elves from the right walk round to its door", hint=9, blocks=[(7, 4), (8, 0)], shorten=(30, 0.5)),
    row(13, 15, (4, 7), [(E, 2, 0), (F, 1, 0), (FAT, 1, 0)], [("L", 500), ("B", 300), ("R", 300)], (660, 420), 10, 2,
        2, [SCORE, SLOWT, FREEZE1, INVIS, SLOWM, FAST], (20, 30), "the gift thief", hint=8,
        blocks=[(6, 6), (9, 0)], shorten=(30, 0.5), thief=(1.0, 30, 45)),
    row(14, 15, (4, 7), [(E, 2, 0), (F, 1, 0), (FAT, 1, 0)], [("L", 280), ("T", 520), ("B", 460)], (760, 500), 11, 2,
        3, [SCORE, SLOWT, FREEZE1, INVIS, SLOWM, FAST, RAND], (20, 28), "the surprise bonus", hint=3,
        blocks=[(5, 6), (5, 6), (5, 0)], shorten=(30, 0.5), thief=(1.0, 30, 45)),
    row(15, 15, (4, 7), [(E, 2, 0), (F, 2, 0), (FAT, 1, 0)], [("L", 360), ("R", 540), ("T", 260)], (640, 400), 11, 2,
        3, [SCORE, SLOWT, FREEZE1, INVIS, SLOWM, FAST, FREEZE, NODW, RAND], (20, 28), "more quick elves", hint=6,
        blocks=[(5, 6), (5, 6), (5, 0)], shorten=(30, 0.5), thief=(1.0, 28, 42)),
    row(16, 17, (4, 6), [(E, 2, 0), (F, 1, 0), (FAT, 2, 0)], [("L", 300), ("L", 620), ("T", 460), ("B", 380)],
        (780, 400), 12, 2, 3, [SCORE, SLOWT, FREEZE1, INVIS, SLOWM, FAST, FREEZE, NODW, RAND], (18, 26),
        "four ways in; more heavy elves", hint=7, blocks=[(6, 7), (6, 7), (5, 0)], shorten=(30, 0.5),
        thief=(1.2, 28, 42)),
    row(17, 18, (4, 6), [(E, 2, 0), (F, 1, 0), (FAT, 1, 0)], [("L", 420), ("R", 260), ("T", 300), ("B", 560)],
        (620, 460), 12, 2, 3, [SCORE, SLOWT, FREEZE1, INVIS, SLOWM, FAST, FREEZE, NODW, RAND], (18, 26),
        "ways in from every side", hint=9, blocks=[(6, 7), (6, 7), (6, 0)], shorten=(30, 0.25), thief=(1.2, 26, 40)),
    row(18, 21, (4, 6), [(E, 2, 0), (F, 2, 0), (FAT, 1, 0)], [("L", 300), ("R", 620), ("T", 420), ("B", 280)],
        (660, 340), 13, 2, 3, [SCORE, SLOWT, FREEZE1, INVIS, SLOWM, FAST, FREEZE, NODW, RAND], (18, 26),
        "a crowded forest", hint=2, blocks=[(7, 5), (7, 5), (7, 0)], shorten=(24, 0.5), thief=(1.2, 26, 40)),
    row(19, 21, (4, 6), [(E, 2, 0), (F, 2, 0), (FAT, 1, 0)], [("L", 560), ("R", 400), ("T", 500), ("B", 460)],
        (700, 520), 13, 2, 4, [SCORE, SLOWT, FREEZE1, INVIS, SLOWM, FAST, FREEZE, NODW, RAND], (16, 24),
        "four bonus places", hint=5, blocks=[(7, 5), (7, 5), (7, 0)], shorten=(24, 0.25), thief=(1.2, 24, 38)),
    row(20, 24, (4, 5), [(E, 2, 0), (F, 2, 0), (FAT, 2, 0)], [("L", 260), ("L", 560), ("R", 620), ("T", 360)],
        (620, 420), 14, 2, 4, [SCORE, SLOWT, FREEZE1, INVIS, SLOWM, FAST, FREEZE, NODW, RAND], (16, 24),
        "the forest's last clearing", hint=8, blocks=[(8, 4), (8, 4), (8, 0)], shorten=(24, 0.5),
        thief=(1.3, 24, 36)),
    # the North Pole at night
    row(21, 20, (4, 6), [(E, 2, 0), (F, 2, 0), (FAT, 1, 0)], [("L", 400), ("T", 300), ("B", 360)], (780, 420), 12, 3,
        3, [SCORE, SLOWT, FREEZE1, INVIS, SLOWM, FAST, FREEZE, NODW, RAND], (18, 26),
        "the North Pole: ice blocks and candy fences; three secrets", hint=4, blocks=[(7, 5), (7, 5), (6, 0)],
        shorten=(28, 0.25), thief=(1.3, 24, 36)),
    row(22, 22, (4, 5), [(E, 2, 0), (F, 2, 0), (FAT, 1, 0)], [("L", 300), ("R", 560), ("T", 460), ("B", 300)],
        (640, 400), 12, 3, 3, [SCORE, SLOWT, FREEZE1, INVIS, SLOWM, FAST, FREEZE, NODW, RAND], (18, 26),
        "four ways in round a middle sledge", hint=9, blocks=[(8, 5), (7, 5), (7, 0)], shorten=(24, 0.25),
        thief=(1.3, 22, 34)),
    row(23, 22, (5, 6), [(E, 3, 0), (F, 1, 0), (FAT, 1, 0)], [("L", 520), ("R", 300), ("T", 260), ("B", 540)],
        (700, 480), 13, 3, 3, [SCORE, SLOWT, FREEZE1, INVIS, SLOWM, FAST, FREEZE, NODW, RAND], (16, 24),
        "shorter pauses", hint=1, blocks=[(8, 4), (8, 4), (6, 0)], thief=(1.3, 28, 40)),
    row(24, 24, (4, 6), [(E, 4, 0), (F, 2, 0), (FAT, 2, 0)], [("L", 320), ("L", 600), ("R", 460), ("B", 420)],
        (620, 360), 13, 3, 3, [SCORE, SLOWT, FREEZE1, INVIS, SLOWM, FAST, FREEZE, NODW, RAND], (16, 24),
        "as many heavy elves as quick ones", hint=7, blocks=[(8, 5), (8, 4), (8, 0)],
        thief=(1.4, 20, 32)),
    row(25, 25, (4, 6), [(E, 2, 0), (F, 2, 0), (FAT, 1, 0)], [("L", 440), ("R", 280), ("T", 380), ("B", 260)],
        (720, 420), 14, 3, 4, [SCORE, SLOWT, FREEZE1, INVIS, SLOWM, FAST, FREEZE, NODW, RAND], (16, 22),
        "four bonus places on the ice", hint=2, blocks=[(9, 4), (8, 4), (8, 0)], shorten=(24, 0.25), thief=(1.4, 20, 32)),
    row(26, 26, (4, 5), [(E, 2, 0), (F, 2, 0), (FAT, 1, 0)], [("L", 300), ("L", 580), ("R", 620), ("T", 480),
                                                             ("B", 340)], (640, 420), 14, 3, 4,
        [SCORE, SLOWT, FREEZE1, INVIS, SLOWM, FAST, FREEZE, NODW, RAND], (16, 22), "five ways in", hint=6,
        blocks=[(9, 3), (9, 3), (8, 0)], shorten=(22, 0.25), thief=(1.4, 20, 30)),
    row(27, 27, (4, 6), [(E, 2, 0), (F, 2, 0), (FAT, 2, 0)], [("L", 360), ("R", 300), ("R", 600), ("T", 260),
                                                             ("B", 480)], (600, 440), 15, 3, 4,
        [SCORE, SLOWT, FREEZE1, INVIS, SLOWM, FAST, FREEZE, NODW, RAND], (16, 22), "two ways in behind the sledge",
        hint=9, blocks=[(9, 6), (9, 6), (9, 0)], shorten=(26, 0.25), thief=(1.4, 18, 30)),
    row(28, 28, (4, 6), [(E, 2, 0), (F, 3, 0), (FAT, 2, 0)], [("L", 280), ("L", 580), ("R", 440), ("T", 420),
                                                             ("B", 300)], (660, 360), 15, 3, 4,
        [SCORE, SLOWT, FREEZE1, INVIS, SLOWM, FAST, FREEZE, NODW, RAND], (14, 22), "quick elves most of all",
        hint=3, blocks=[(10, 4), (9, 4), (9, 0)], shorten=(24, 0.25), thief=(1.5, 18, 28)),
    row(29, 29, (4, 6), [(E, 2, 0), (F, 2, 0), (FAT, 2, 0)], [("L", 440), ("R", 280), ("R", 580), ("T", 340),
                                                             ("B", 420)], (620, 480), 16, 3, 4,
        [SCORE, SLOWT, FREEZE1, INVIS, SLOWM, FAST, FREEZE, NODW, RAND], (14, 20), "five ways in, as many heavy elves as quick ones", hint=5,
        blocks=[(10, 5), (10, 5), (9, 0)], shorten=(24, 0.25), thief=(1.5, 20, 30)),
    row(30, 30, (4, 5), [(E, 2, 0), (F, 3, 0), (FAT, 1, 0)], [("L", 300), ("L", 600), ("R", 600), ("T", 460),
                                                             ("B", 380)], (640, 400), 16, 3, 4,
        [SCORE, SLOWT, FREEZE1, INVIS, SLOWM, FAST, FREEZE, NODW, RAND], (14, 20),
        "the last night before Christmas: everything at once", hint=8, blocks=[(10, 5), (10, 5), (10, 0)],
        shorten=(18, 0.25), thief=(1.6, 20, 30)),
]

# Hint pages that first appear with a level are shown once; the others are reminders.
HINT_PAGES = {1: "Change of plan", 2: "Mind the bumps", 3: "Magic snowballs", 4: "Hidden secrets",
              5: "In a hurry?", 6: "Quick elves", 7: "Heavy elves", 8: "The snow imp", 9: "Round to the door"}


# ------------------------------------------------------------------ geometry
def source_point(edge, along):
    """Spawning point just outside the screen edge and its direction into the level."""
    return {"L": ((-16, along), (1, 0)), "R": ((W + 16, along), (-1, 0)),
            "T": ((along, 56), (0, 1)), "B": ((along, H + 16), (0, -1))}[edge]


def sledge_geometry(x, y):
    """Bound centre, half sizes and the approach point in front of the door (left side)."""
    cx, cy = x + 4, y + 14
    return (cx, cy, 78, 34), (cx - 78 - 30, cy)


class Field:
    """The obstacles of a level as the elves meet them: circles and axis-aligned rectangles,
    and the grid of points (every STEP pixels) where an elf fits between them."""
    STEP = 8

    def __init__(self):
        self.shapes = []  # ("circle", cx, cy, r) or ("rect", cx, cy, hx, hy)
        self.gx, self.gy = numpy.meshgrid(numpy.arange(0, W, self.STEP), numpy.arange(0, H, self.STEP))
        self.fits = (self.gx >= 8) & (self.gx <= W - 8) & (self.gy >= 80) & (self.gy <= H - 8)

        self.earlier = []
        self.version = 0  # grows with every change, so that a flood is made again

    def add(self, shape):
        self.shapes.append(shape)
        self.earlier.append(self.fits)
        self.fits = self.fits & (self.gap(shape, self.gx, self.gy) > ELF_RADIUS + 2)
        self.version += 1

    def remove_last(self):
        self.shapes.pop()
        self.fits = self.earlier.pop()
        self.version += 1

    @staticmethod
    def gap(shape, px, py):
        """Distance from points to the shape's edge (works on numbers and on numpy arrays)."""
        if shape[0] == "circle":
            return numpy.hypot(px - shape[1], py - shape[2]) - shape[3]
        dx = numpy.maximum(abs(px - shape[1]) - shape[3], 0)
        dy = numpy.maximum(abs(py - shape[2]) - shape[4], 0)
        return numpy.hypot(dx, dy)

    def clearance(self, px, py):
        return min([float(self.gap(s, px, py)) for s in self.shapes] + [1e9])

    def cell(self, x, y):
        return int(round(y / float(self.STEP))), int(round(x / float(self.STEP)))

    def reached_from(self, x, y):
        """The grid points an elf standing at (x, y) can walk to (a flood over the grid)."""
        key = (self.version, x, y)
        if getattr(self, "flood_key", None) == key:
            return self.flood
        rows, cols = self.fits.shape
        fits = self.fits.tolist()
        mark = [[False] * cols for _ in range(rows)]
        r0, c0 = self.cell(x, y)
        if 0 <= r0 < rows and 0 <= c0 < cols and fits[r0][c0]:
            mark[r0][c0] = True
            todo = [(r0, c0)]
            while todo:
                r, c = todo.pop()
                for dr, dc in ((1, 0), (-1, 0), (0, 1), (0, -1), (1, 1), (1, -1), (-1, 1), (-1, -1)):
                    nr, nc = r + dr, c + dc
                    if 0 <= nr < rows and 0 <= nc < cols and fits[nr][nc] and not mark[nr][nc]:
                        mark[nr][nc] = True
                        todo.append((nr, nc))
        self.flood_key, self.flood = key, mark
        return mark

    def connected(self, points):
        """Whether an elf can walk from the first point to every other one."""
        mark = self.reached_from(*points[0])
        rows, cols = self.fits.shape
        for x, y in points:
            r, c = self.cell(x, y)
            if not (0 <= r < rows and 0 <= c < cols and mark[r][c]):
                return False
        return True


def bound_shape(x, y, bound):
    if bound[0] == "circle":
        return ("circle", x, y + bound[1], bound[2])
    return ("rect", x, y + bound[1], bound[2], bound[3])


# ------------------------------------------------------------------ one level
class Level:
    def __init__(self, spec):
        self.spec = spec
        self.n = spec["level"]
        self.look = LOOKS[(self.n - 1) // 10]
        self.rnd = random.Random(1000 + self.n)
        self.sections = []  # (name, [(key, value)])
        self.field = Field()
        self.keep_out = []  # rectangles (x0, y0, x1, y1) kept free for the ways in and the door
        self.pictures = []  # rectangles the pictures cover, so that no picture hides another
        self.names = set()
        sx, sy = spec["sledge"]
        self.sledge_bound, self.approach = sledge_geometry(sx, sy)
        self.starts = []
        self.spots = []  # secrets and bonus places: elves must reach them too
        for edge, along in spec["sources"]:
            (px, py), (dx, dy) = source_point(edge, along)
            self.starts.append((px + dx * 50, py + dy * 50))

    def section(self, base, keys):
        name, k = base, 2
        while name in self.names:
            name, k = "%s%d" % (base, k), k + 1
        self.names.add(name)
        self.sections.append((name, keys))
        return name

    def blocked_zone(self, x, y, hx, hy):
        return any(x + hx > a and x - hx < c and y + hy > b and y - hy < d for a, b, c, d in self.keep_out)

    def routes_ok(self, extra_goals=()):
        """Whether every spawning point, secret and bonus place is connected to the door."""
        return self.field.connected([self.approach] + self.starts + self.spots + list(extra_goals))

    def build(self):
        spec = self.spec
        sx, sy = spec["sledge"]
        cx, cy, hx, hy = self.sledge_bound
        self.section("Back", [("type", "back"), ("x", 512), ("y", 384), ("layer", -10), ("anim0", "Map%d_Back" % self.n)])
        for i, (edge, along) in enumerate(spec["sources"]):
            (px, py), (dx, dy) = source_point(edge, along)
            self.section("Source%d" % (i + 1), [("type", "source"), ("x", px), ("y", py), ("dir_x", dx), ("dir_y", dy),
                                              ("angle", 20 if self.n < 11 else 30)])
            # the way in: the first 160 pixels stay free
            ex, ey = px + dx * 90, py + dy * 90
            self.keep_out.append((ex - 90 * abs(dx) - 50, ey - 90 * abs(dy) - 50, ex + 90 * abs(dx) + 50,
                                  ey + 90 * abs(dy) + 50))
        self.section("Sledge", [("type", "sledge"), ("x", sx), ("y", sy), ("layer", 10), ("isCircle", 0), ("boundX", 4),
                                ("boundY", 14), ("boundXS", 78), ("boundYS", 34), ("boundAngle", 0)] +
                     [("anim%d" % i, "Sledge_%d" % i) for i in range(5)] +
                     [("gift", "Gift"), ("door", "Sledge_Door"), ("doorGlow", "Sledge_DoorGlow"),
                      ("enterMark", "Sledge_Enter")] + [("dwarf%d" % (i + 1), k) for i, k in enumerate((E, F, FAT))])
        self.field.add(("rect", cx, cy, hx, hy))
        # the reindeer stand in front of the sledge's nose; their pictures face left, so that
        # isFlip turns them away from the sledge as if they pulled it, and its back, where the
        # door is, reads at once
        rx = sx + 175
        self.section("Reindeer", [("type", "deers"), ("x", rx), ("y", sy), ("layer", 10), ("isCircle", 0),
                                  ("boundXS", 56), ("boundYS", 30), ("boundAngle", 1.57), ("anim0", "Reindeer_Nibble"),
                                  ("anim1", "Reindeer_Shake"), ("anim2", "Reindeer_Stamp"), ("isFlip", 1)])
        self.field.add(("rect", rx, sy, 30, 56))
        for (edge, along), (x, y) in zip(spec["sources"], self.starts):
            (px, py), (dx, dy) = source_point(edge, along)
            for k in range(20, 170, 10):
                assert self.field.clearance(px + dx * k, py + dy * k) > ELF_RADIUS + 2, \
                    "level %d: the way in %s%d runs into the sledge or the reindeer" % (self.n, edge, along)
        # in front of the door: a lane of 220 pixels; round the sledge: room to walk
        self.keep_out.append((cx - hx - 230, cy - 70, cx - hx, cy + 70))
        self.keep_out.append((cx - hx - 40, cy - hy - 50, rx + 80, cy + hy + 50))
        self.pictures.append((sx - 96, sy - 70, rx + 80, sy + 100))
        self.place_house()
        if spec["thief"]:
            self.place_thief()
        self.place_secrets()
        self.place_bonus_places()
        self.place_edge_trees()
        self.place_obstacles()
        assert self.routes_ok(), "level %d: a way to the sledge is blocked" % self.n
        spec["placed"] = sum(1 for name, keys in self.sections
                             if dict(keys)["type"] in ("tree", "barrier") and name != "HouseWalls")

    def place_house(self):
        anim, w, h = self.look["houses"][self.n % len(self.look["houses"])]
        tops = [along for edge, along in self.spec["sources"] if edge == "T"]
        for x in ([150, 870] if self.n % 2 else [870, 150]):
            if all(abs(x - t) > w / 2 + 70 for t in tops) and abs(x - (self.spec["sledge"][0] + 90)) > 220:
                break
        else:
            return
        y = 60 + h // 2
        self.section("House", [("type", "house"), ("x", x), ("y", y), ("layer", 10), ("isCircle", 0),
                               ("boundY", h // 2 - 40), ("boundXS", w // 2 - 10), ("boundYS", 36), ("anim0", anim)])
        # the walls: elves walk round the house, not through it
        self.section("HouseWalls", [("type", "barrier"), ("x", x), ("y", y + h // 2 - 40), ("isCircle", 0),
                                    ("boundXS", w // 2 - 14), ("boundYS", 30)])
        self.field.add(("rect", x, y + h // 2 - 40, w // 2 - 14, 30))
        self.keep_out.append((x - w / 2, 60, x + w / 2, y + h / 2))
        self.pictures.append((x - w / 2, y - h / 2, x + w / 2, y + h / 2))

    def picture_free(self, x, y, size, overlap=14):
        """Whether a picture of this size centred here leaves every other picture in view
        (edges may overlap by a few pixels)."""
        x0, y0, x1, y1 = x - size[0] / 2 + overlap, y - size[1] / 2 + overlap, x + size[0] / 2 - overlap, y + size[1] / 2 - overlap
        return not any(x1 > a and x0 < c and y1 > b and y0 < d for a, b, c, d in self.pictures)

    def try_place(self, piece, x, y, gap=2 * ELF_RADIUS + 8):
        kind, anim, bound, size = PIECES[piece]
        if not self.picture_free(x, y, size):
            return False
        shape = bound_shape(x, y, bound)
        hx, hy = (shape[3], shape[3]) if shape[0] == "circle" else (shape[3], shape[4])
        if self.blocked_zone(shape[1], shape[2], hx, hy):
            return False
        if not (20 < shape[1] - hx and shape[1] + hx < W - 20 and 120 < shape[2] - hy and shape[2] + hy < H - 16):
            return False
        # keep apart from the other obstacles so that an elf fits between any two
        probe = Field()
        probe.add(shape)
        for s in self.field.shapes:
            corners = ([(s[1] + s[3] * a, s[2] + s[3] * b) for a in (-1, 0, 1) for b in (-1, 0, 1)] if s[0] == "circle"
                       else [(s[1] + s[3] * a, s[2] + s[4] * b) for a in (-1, 0, 1) for b in (-1, 0, 1)])
            if min(probe.clearance(px, py) for px, py in corners) < gap or self.field.gap(s, shape[1], shape[2]) < gap:
                return False
        self.field.add(shape)
        if not self.routes_ok():
            self.field.remove_last()
            return False
        self.pictures.append((x - size[0] / 2, y - size[1] / 2, x + size[0] / 2, y + size[1] / 2))
        keys = [("type", kind), ("x", x), ("y", y), ("layer", 10)]
        if bound[0] == "circle":
            keys += [("isCircle", 1), ("boundY", bound[1]), ("boundXS", bound[2])]
        else:
            keys += [("isCircle", 0), ("boundY", bound[1]), ("boundXS", bound[2]), ("boundYS", bound[3])]
        keys.append(("anim0", anim))
        self.section(piece.replace("_", ""), keys)
        return True

    def place_edge_trees(self):
        """Trees along the left and right edges frame the field."""
        for i in range(2 + self.n // 8):
            for _ in range(30):
                piece = self.rnd.choice(self.look["edge_trees"])
                x = self.rnd.choice((self.rnd.randint(50, 90), self.rnd.randint(934, 974)))
                y = self.rnd.randint(200, 660)
                if self.try_place(piece, x, y):
                    break

    def place_obstacles(self):
        want = self.spec["obstacles"]
        placed = 0
        for _ in range(600):
            if placed >= want:
                break
            piece = self.rnd.choice(self.look["obstacles"])
            if self.try_place(piece, self.rnd.randint(140, 880), self.rnd.randint(150, 700)):
                placed += 1
        assert placed >= want - 2, "level %d: only %d obstacles fit" % (self.n, placed)

    def route_distance(self, x, y):
        """How far a point lies from the straight ways between the spawning points and the door."""
        best = 1e9
        ax, ay = self.approach
        for sx, sy in self.starts:
            vx, vy = ax - sx, ay - sy
            t = max(0, min(1, ((x - sx) * vx + (y - sy) * vy) / float(vx * vx + vy * vy)))
            best = min(best, math.hypot(x - (sx + t * vx), y - (sy + t * vy)))
        return best

    def spot(self, taken, want_far, size, lift=0, tries=300):
        """A free spot: off the ways for a secret, beside them for a bonus place. The picture
        stands `lift` pixels above the spot."""
        best, score = None, None
        for _ in range(tries):
            x, y = self.rnd.randint(90, 930), self.rnd.randint(170, 700)
            if self.field.clearance(x, y) < 40 or self.blocked_zone(x, y, 30, 30):
                continue
            if not self.picture_free(x, y - lift, size, overlap=4):
                continue
            if any(math.hypot(x - tx, y - ty) < 120 for tx, ty in taken):
                continue
            d = self.route_distance(x, y)
            s = d if want_far else -abs(d - 70)
            if score is None or s > score:
                if self.routes_ok([(x, y)]):
                    best, score = (x, y), s
        assert best, "level %d: no room for a secret or a bonus place" % self.n
        taken.append(best)
        self.spots.append(best)
        x, y = best
        self.pictures.append((x - size[0] / 2, y - lift - size[1] / 2, x + size[0] / 2, y - lift + size[1] / 2))
        return best

    def place_secrets(self):
        taken = []
        kinds = self.look["secrets"]
        for i in range(self.spec["secrets"]):
            kind = kinds[(self.n + i) % len(kinds)]
            a0, a1, by, r, lamp, size = SECRETS[kind]
            x, y = self.spot(taken, True, size, by)
            keys = [("type", "secret"), ("x", x), ("y", y - by), ("layer", 10), ("isCircle", 1), ("boundY", by),
                    ("boundXS", r), ("anim0", a0), ("anim1", a1)]
            if lamp:
                keys.append(("isLamp", 1))
            self.section(kind, keys)
        self.secret_spots = taken

    def place_bonus_places(self):
        taken = list(self.secret_spots)
        for i in range(self.spec["places"]):
            x, y = self.spot(taken, False, BONUS_PICTURE)
            self.section("BonusSpot", [("type", "bonusPlace"), ("x", x), ("y", y)])

    def place_thief(self):
        """The thief waits out of sight on the right edge and tiptoes below the reindeer to the sledge."""
        speed, wait_min, wait_max = self.spec["thief"]
        sx, sy = self.spec["sledge"]
        home = (W + 50, min(sy + 110, H - 40))
        nodes = [home, (sx + 110, home[1]), (sx + 40, sy + 70)]
        keys = [("type", "grinch"), ("x", home[0]), ("y", home[1]), ("layer", 10), ("anim0", "Thief_Walk"),
                ("speed", speed), ("periodMin", wait_min), ("periodMax", wait_max), ("nodes", len(nodes))]
        for i, (x, y) in enumerate(nodes):
            keys += [("node%dx" % i, x), ("node%dy" % i, y)]
        self.section("Thief", keys)
        # nothing stands on its way: it walks through obstacles, but should not seem to
        for (x0, y0), (x1, y1) in zip(nodes, nodes[1:]):
            self.keep_out.append((min(x0, x1) - 44, min(y0, y1) - 60, max(x0, x1) + 44, max(y0, y1) + 40))

    def text(self):
        spec = self.spec
        out = ["; Level %d: %s. %s." % (self.n, STAGES[(self.n - 1) // 10], spec["new"].capitalize()),
               "; Written by assets/levels/levels.py; edit the level's row there, not this file.", "",
               "[Goals]", "gifts=%d" % spec["gifts"], "secrets=%d" % spec["secrets"], "", "[Dwarfs]",
               "periodMin=%d" % spec["period"][0], "periodMax=%d" % spec["period"][1], "phase=3"]
        if spec["shorten"]:
            out += ["decreasePeriod=%s" % num(spec["shorten"][0]), "decreasePeriodDelta=%s" % num(spec["shorten"][1])]
        for i, (kind, weight, delay) in enumerate(spec["kinds"]):
            out += ["type%d=%s" % (i + 1, kind), "probability%d=%d" % (i + 1, weight), "delay%d=%d" % (i + 1, delay)]
        for i, (size, pause) in enumerate(spec["blocks"]):
            out += ["block%d=%d" % (i + 1, size), "blocktime%d=%d" % (i + 1, pause)]
        out += ["", "[Bonuses]", "periodMin=%d" % spec["bonus_period"][0], "periodMax=%d" % spec["bonus_period"][1]]
        for i, kind in enumerate(spec["bonuses"]):
            out += ["type%d=%s" % (i + 1, kind), "probability%d=%d" % (i + 1, 3 if kind == SCORE else 2 if i < 4 else 1)]
        for name, keys in self.sections:
            out += ["", "[%s]" % name] + ["%s=%s" % (k, num(v)) for k, v in keys]
        return "\n".join(out) + "\n"


def num(v):
    if isinstance(v, float):
        return ("%.2f" % v).rstrip("0").rstrip(".")
    return str(v)


# ------------------------------------------------------------------ hints, pictures, table
def write_hints():
    seen = set()
    out = ["; The hint page of each level (data/menu/hint<page>.ini). A level start shows one page",
           "; drawn from all of them; a page that brings something new is shown only once.",
           "; Written by assets/levels/levels.py."]
    for spec in LEVELS:
        page = spec["hint"]
        out += ["", "[%d]" % spec["level"], "hint=%d" % page, "isOnlyOnce=%d" % (0 if page in seen or page <= 5 else 1)]
        seen.add(page)
    with open(os.path.join(OUT, "hints.ini"), "w", encoding="latin-1", newline="") as fh:
        fh.write("\n".join(out) + "\n")


def hint_pictures():
    """Small pictures for the hint pages: one frame of a character, scaled to fit the page."""
    def frame(rel, frames, index):
        img = Image.open(os.path.join(OUT, rel)).convert("RGBA")
        h = img.height // frames
        return img.crop((0, index * h, img.width, (index + 1) * h))
    for name, rel, frames, index, size in (("hint_fast", "dwarfs/fast_walk_down.png", 8, 0, (56, 70)),
                                           ("hint_heavy", "dwarfs/fat_walk_down.png", 8, 0, (56, 70)),
                                           ("hint_thief", "sledge/thief.png", 8, 2, (56, 64)),
                                           ("hint_door", "sledge/sledge2.png", 1, 0, (108, 72))):
        img = frame(rel, frames, index)
        if img.size != size:
            img = img.resize(size, Image.LANCZOS)
        img.save(os.path.join(OUT, "menu", name + ".png"), format="PNG", optimize=True)


def kinds_text(spec):
    names = {E: "elf", F: "quick", FAT: "heavy"}
    return ", ".join("%s%s" % (names[k], " (after %d s)" % d if d else "") for k, w, d in spec["kinds"])


def write_table():
    doc = os.path.join(REPO, "docs", "LEVELS.md")
    text = open(doc, encoding="utf-8").read()
    begin, end = "<!-- levels table: written by assets/levels/levels.py -->", "<!-- end of the levels table -->"
    # The Measured column belongs to scripts/level-report.sh: keep what it wrote there.
    begin_at, end_at = text.index(begin), text.index(end)
    measured = {}
    for line in text[begin_at:end_at].splitlines():
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        if cells and cells[0].isdigit():
            measured[int(cells[0])] = cells[-1]
    rows = ["| Level | Look | Gifts | Elf kinds (weights) | Ways in | Interval (s) | Waves | Obstacles | Secrets | "
            "Bonus places, kinds | Thief | New | Intended | Measured |",
            "|---|---|---|---|---|---|---|---|---|---|---|---|---|---|"]
    for spec in LEVELS:
        n = spec["level"]
        kinds = ", ".join("%s %d%s" % ({E: "elf", F: "quick", FAT: "heavy"}[k], w, " from %d s" % d if d else "")
                          for k, w, d in spec["kinds"])
        period = "%d-%d" % spec["period"] + (", -%s every %d s" % (num(spec["shorten"][1]), spec["shorten"][0])
                                              if spec["shorten"] else "")
        waves = " / ".join("%d" % b for b, _ in spec["blocks"]) or "-"
        pauses = [p for _, p in spec["blocks"][:-1]]
        if len(set(pauses)) == 1:
            waves += ", pause %d s" % pauses[0]
        elif pauses:
            waves += ", pauses %s s" % " / ".join("%d" % p for p in pauses)
        thief = "every %d-%d s" % spec["thief"][1:] if spec["thief"] else "-"
        rows.append("| %d | %s | %d | %s | %d (%s) | %s | %s | %s | %d | %d, %d kinds | %s | %s | %s | %s |" % (
            n, ("village", "forest", "North Pole")[(n - 1) // 10], spec["gifts"], kinds, len(spec["sources"]),
            " ".join(e for e, _ in spec["sources"]), period, waves, spec.get("placed", 6),
            spec["secrets"], spec["places"], len(spec["bonuses"]), thief, spec["new"], difficulty(spec),
            measured.get(n, "")))
    i, j = begin_at + len(begin), end_at
    text = text[:i] + "\n" + "\n".join(rows) + "\n" + text[j:]
    with open(doc, "w", encoding="utf-8", newline="\n") as fh:
        fh.write(text)


def difficulty(spec):
    """A rough figure of how hard a level is meant to be, 1 (gentle) to 10: the elves a minute
    (one spawner serves every way in), the ways in, the obstacles and the thief."""
    per_minute = 60.0 / (sum(spec["period"]) / 2.0)
    load = 0.4 * per_minute + 0.6 * len(spec["sources"]) + spec.get("placed", 6) / 8.0 + (1 if spec["thief"] else 0)
    return "%d" % max(1, min(10, int(round(load - 3.3))))


def main():
    for spec in LEVELS[1:]:
        level = Level(spec)
        level.build()
        with open(os.path.join(OUT, "maps", "map%d.ini" % spec["level"]), "w", encoding="latin-1", newline="") as fh:
            fh.write(level.text())
    write_hints()
    hint_pictures()
    write_table()


if __name__ == "__main__":
    main()
