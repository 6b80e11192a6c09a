#!/usr/bin/python3
"""Writes the levels 2-30 of Tinsel Trails (data/maps/map<n>.ini), the hint list
(data/hints.ini), the small pictures of the hint pages that introduce new things, and the
level table of docs/LEVELS.md. Level 1 is written by hand (data/maps/map1.ini).

Each level is one row of LEVELS below: its goal and elf schedule, its spawning points, where
the sledge stands and which way its door faces, the walls that shape its ways (fences, a
ridge with gaps, a clearing in the trees), how many other obstacles, secrets and bonus places
it has, its bonus kinds, whether the gift thief comes, and the hint page that introduces the
one new thing it brings. A wall under the level display keeps the elves in view. The obstacles, secrets and bonus places are placed by a seeded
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
# The level display covers the top of the screen: a wall under it keeps the elves out, and
# the ways in from the top open just below it.
HUD_WALL = 112

# ------------------------------------------------------------------ the thirty levels
# sources: edge letter and place along it (L/R: y, T/B: x); kinds: (name, weight, delay s);
# blocks: gifts per wave, pause after it (s); bonuses: kinds in the schedule.
SCORE, SLOWT, FREEZE1, INVIS, SLOWM, FAST, FREEZE, NODW, RAND = (
    "BonusScore", "BonusSlowTime", "BonusFreezeSingle", "BonusInvisible", "BonusSlowMove", "BonusFastMove",
    "BonusFreeze", "BonusNoDwarfs", "BonusRandom")
E, F, FAT = "Elf", "FastElf", "FatDwarf"


def row(level, gifts, period, kinds, sources, sledge, obstacles, secrets, places, bonuses, bonus_period, new,
        blocks=None, shorten=None, thief=None, hint=0, facing="L", walls=(), snow=1):
    return dict(level=level, gifts=gifts, period=period, kinds=kinds, sources=sources, sledge=sledge,
                obstacles=obstacles, secrets=secrets, places=places, bonuses=bonuses, bonus_period=bonus_period,
                new=new, blocks=blocks or [], shorten=shorten, thief=thief, hint=hint, facing=facing,
                walls=list(walls), snow=snow)


# ------------------------------------------------------------------ walls that shape the ways
def fence(x, y0, y1):
    """A straight fence across the field from y0 to y1 (elves walk round its open end)."""
    return [("v", x, y0, y1)]


def ridge(y, gaps):
    """A line of fences (ice on the North Pole) across the whole field with gaps (bridges)
    between the given x ranges."""
    walls, x = [], 0
    for g0, g1 in gaps:
        if g0 > x:
            walls.append(("h", y, x, g0))
        x = g1
    if x < W:
        walls.append(("h", y, x, W))
    return walls


def clearing(cx, cy, a, b, spacing=34):
    """A ring of big trees round a clearing (an ellipse of half axes a and b), each tree
    touching the next; the door's lane and the ways in leave it open where they cross it."""
    fine = [(cx + a * math.cos(2 * math.pi * i / 2000.0), cy + b * math.sin(2 * math.pi * i / 2000.0))
            for i in range(2001)]
    along = [0.0]
    for (x0, y0), (x1, y1) in zip(fine, fine[1:]):
        along.append(along[-1] + math.hypot(x1 - x0, y1 - y0))
    count = int(math.ceil(along[-1] / spacing))
    points, j = [], 0
    for k in range(count):
        while along[j] < along[-1] * k / count:
            j += 1
        points.append((int(round(fine[j][0])), int(round(fine[j][1]))))
    return [("trees", points)]


LEVELS = [
    # level 1 is written by hand; its row is only for the table and the hint list
    row(1, 5, (11, 13), [(E, 1, 0)], [("L", 420)], (800, 420), 6, 1, 1, [], (25, 35),
        "one elf kind, one way in, an open field: draw a path to the sledge's door", hint=9, snow=0),
    row(2, 6, (9, 12), [(E, 1, 0)], [("L", 520)], (780, 360), 5, 1, 1, [], (25, 35),
        "a secret under the snow, off the way", hint=4),
    row(3, 7, (8, 11), [(E, 1, 0)], [("L", 400), ("B", 380)], (780, 420), 6, 1, 1, [], (25, 35),
        "a second way in, from below", hint=2),
    row(4, 7, (8, 11), [(E, 1, 0)], [("L", 300), ("B", 420)], (770, 440), 6, 1, 1, [SCORE], (20, 30),
        "magic snowballs: the points bonus", hint=3),
    row(5, 8, (8, 10), [(E, 1, 0)], [("L", 300), ("B", 300)], (600, 500), 6, 1, 2, [SCORE], (20, 30),
        "the sledge's door faces up", hint=9, facing="U"),
    row(6, 8, (8, 10), [(E, 3, 0), (F, 1, 20)], [("L", 420), ("B", 460)], (760, 400), 7, 1, 2, [SCORE], (20, 30),
        "quick elves after 20 s", hint=6),
    row(7, 9, (8, 10), [(E, 3, 0), (F, 1, 0)], [("L", 300), ("B", 260)], (740, 420), 4, 1, 2, [SCORE], (20, 30),
        "a fence in the way: lead the elves round its end", hint=1, walls=fence(420, HUD_WALL - 4, 640)),
    row(8, 9, (7, 10), [(E, 3, 0), (F, 1, 0)], [("L", 460), ("B", 520)], (760, 440), 7, 1, 2, [SCORE, SLOWT],
        (20, 30), "the slow-time bonus", hint=3),
    row(9, 10, (7, 9), [(E, 3, 0), (F, 1, 0)], [("L", 300), ("B", 400)], (620, 500), 7, 2, 2, [SCORE, SLOWT],
        (20, 30), "waves with pauses between them", hint=5, facing="U", blocks=[(5, 6), (5, 0)]),
    row(10, 10, (8, 10), [(E, 3, 0), (F, 1, 0)], [("L", 560), ("B", 300)], (760, 460), 5, 2, 2,
        [SCORE, SLOWT, FREEZE1], (20, 30), "the single freeze: click a frozen elf to thaw it", hint=10,
        blocks=[(5, 5), (5, 0)], walls=fence(420, 200, H)),
    # the forest at dusk
    row(11, 10, (6, 9), [(E, 3, 0), (F, 1, 0)], [("L", 420), ("B", 280)], (520, 500), 4, 2, 2,
        [SCORE, SLOWT, FREEZE1], (20, 30), "the forest: a sledge in a clearing, open to the top", hint=9, facing="U",
        blocks=[(5, 5), (5, 0)], walls=clearing(590, 500, 250, 200)),
    row(12, 12, (6, 8), [(E, 3, 0), (F, 1, 0), (FAT, 1, 20)], [("L", 320), ("B", 300)], (760, 400), 8, 2, 2,
        [SCORE, SLOWT, FREEZE1], (20, 30), "heavy elves carrying two gifts", hint=7, blocks=[(6, 6), (6, 0)],
        walls=fence(420, HUD_WALL - 4, 620)),
    row(13, 13, (5, 8), [(E, 2, 0), (F, 1, 0), (FAT, 1, 0)], [("L", 480), ("B", 360)], (740, 440), 9, 2, 2,
        [SCORE, SLOWT, FREEZE1], (20, 30), "the gift thief", hint=8, blocks=[(6, 6), (7, 0)], thief=(1.0, 30, 45)),
    row(14, 14, (5, 8), [(E, 2, 0), (F, 1, 0), (FAT, 1, 0)], [("L", 300), ("T", 420), ("B", 460)], (740, 500), 9,
        2, 3, [SCORE, SLOWT, FREEZE1], (20, 28), "a third way in, from the top", hint=2,
        blocks=[(5, 6), (5, 6), (4, 0)], thief=(1.0, 30, 45)),
    row(15, 14, (5, 7), [(E, 2, 0), (F, 1, 0), (FAT, 1, 0)], [("L", 700), ("T", 820), ("B", 740)], (420, 440), 6,
        2, 3, [SCORE, SLOWT, FREEZE1], (20, 28), "the door faces right: round the clearing to it", hint=9,
        facing="R", blocks=[(5, 6), (5, 6), (4, 0)], thief=(1.0, 30, 45), walls=clearing(380, 450, 240, 200)),
    row(16, 15, (5, 7), [(E, 2, 0), (F, 1, 0), (FAT, 1, 0)], [("L", 300), ("T", 460), ("B", 400)], (760, 420), 11,
        2, 3, [SCORE, SLOWT, FREEZE1, INVIS], (18, 26), "invisibility: elves walk through each other", hint=3,
        blocks=[(5, 6), (5, 6), (5, 0)], thief=(1.1, 28, 42)),
    row(17, 16, (5, 7), [(E, 2, 0), (F, 1, 0), (FAT, 1, 0)], [("L", 260), ("T", 220), ("B", 560)], (560, 300), 7,
        2, 3, [SCORE, SLOWT, FREEZE1, INVIS], (18, 26), "the spawning speeds up as the level goes on", hint=5,
        facing="D", blocks=[(6, 6), (5, 6), (5, 0)], shorten=(30, 0.5), thief=(1.1, 28, 42),
        walls=fence(400, HUD_WALL - 4, 620) + fence(860, HUD_WALL - 4, 620)),
    row(18, 17, (4, 7), [(E, 2, 0), (F, 1, 0), (FAT, 1, 0)], [("L", 420), ("T", 300), ("B", 560)], (760, 440), 12,
        2, 3, [SCORE, SLOWT, FREEZE1, INVIS, SLOWM], (18, 26), "the slow-move bonus", hint=3,
        blocks=[(6, 6), (6, 6), (5, 0)], shorten=(30, 0.5), thief=(1.2, 26, 40)),
    row(19, 18, (4, 6), [(E, 2, 0), (F, 1, 0), (FAT, 1, 0)], [("L", 420), ("R", 620), ("T", 300), ("B", 560)],
        (460, 420), 12, 2, 3, [SCORE, SLOWT, FREEZE1, INVIS, SLOWM], (18, 26), "four ways in, from every side",
        hint=2, facing="R", blocks=[(6, 6), (6, 6), (6, 0)], shorten=(30, 0.25), thief=(1.2, 26, 40)),
    row(20, 20, (4, 6), [(E, 2, 0), (F, 2, 0), (FAT, 1, 0)], [("L", 260), ("L", 560), ("T", 900), ("B", 280)],
        (520, 500), 6, 2, 4, [SCORE, SLOWT, FREEZE1, INVIS, SLOWM, FAST], (16, 24),
        "the fast-move bonus, in the forest's last clearing", hint=3, facing="U",
        blocks=[(7, 5), (7, 5), (6, 0)], shorten=(24, 0.5), thief=(1.3, 24, 36), walls=clearing(590, 500, 250, 200)),
    # the North Pole at night
    row(21, 18, (4, 6), [(E, 2, 0), (F, 2, 0), (FAT, 1, 0)], [("L", 600), ("B", 540), ("R", 620)], (560, 196), 9, 3,
        3, [SCORE, SLOWT, FREEZE1, INVIS, SLOWM, FAST], (18, 26),
        "the North Pole: a ridge of candy fences with two gaps; three secrets", hint=4, facing="D",
        blocks=[(6, 5), (6, 5), (6, 0)], shorten=(28, 0.25), thief=(1.3, 24, 36),
        walls=ridge(500, [(60, 220), (820, 980)])),
    row(22, 20, (4, 6), [(E, 2, 0), (F, 2, 0), (FAT, 1, 0)], [("L", 300), ("R", 560), ("T", 460), ("B", 300)],
        (640, 400), 14, 3, 3, [SCORE, SLOWT, FREEZE1, INVIS, SLOWM, FAST, FREEZE], (18, 26),
        "the big freeze: every elf stands still", hint=10, blocks=[(7, 5), (7, 5), (6, 0)], shorten=(24, 0.25),
        thief=(1.3, 22, 34)),
    row(23, 21, (4, 6), [(E, 3, 0), (F, 1, 0), (FAT, 1, 0)], [("L", 300), ("R", 500), ("B", 260)], (560, 300), 8,
        3, 3, [SCORE, SLOWT, FREEZE1, INVIS, SLOWM, FAST, FREEZE], (16, 24),
        "the door faces down, between two fences", hint=9, facing="D", blocks=[(8, 4), (7, 4), (6, 0)],
        thief=(1.3, 28, 40), walls=fence(400, HUD_WALL - 4, 620) + fence(860, HUD_WALL - 4, 620)),
    row(24, 22, (4, 6), [(E, 4, 0), (F, 2, 0), (FAT, 2, 0)], [("L", 320), ("L", 600), ("T", 460), ("B", 420)],
        (740, 400), 14, 3, 3, [SCORE, SLOWT, FREEZE1, INVIS, SLOWM, FAST, FREEZE, NODW], (16, 24),
        "the halt: for a while no elf comes", hint=3, blocks=[(8, 5), (7, 4), (7, 0)], thief=(1.4, 20, 32)),
    row(25, 23, (4, 6), [(E, 2, 0), (F, 2, 0), (FAT, 1, 0)], [("L", 560), ("B", 540), ("R", 600), ("B", 300)],
        (560, 196), 10, 3, 4, [SCORE, SLOWT, FREEZE1, INVIS, SLOWM, FAST, FREEZE, NODW, RAND], (16, 22),
        "the surprise bonus", hint=3, facing="D", blocks=[(8, 4), (8, 4), (7, 0)], shorten=(24, 0.25),
        thief=(1.4, 20, 32), walls=ridge(500, [(60, 220), (800, 960)])),
    row(26, 24, (4, 5), [(E, 2, 0), (F, 2, 0), (FAT, 1, 0)], [("L", 300), ("L", 580), ("R", 620), ("T", 480),
                                                             ("B", 340)], (440, 420), 14, 3, 4,
        [SCORE, SLOWT, FREEZE1, INVIS, SLOWM, FAST, FREEZE, NODW, RAND], (16, 22), "five ways in", hint=2,
        facing="R", blocks=[(8, 3), (8, 3), (8, 0)], shorten=(22, 0.25), thief=(1.4, 20, 30)),
    row(27, 25, (4, 6), [(E, 2, 0), (F, 3, 0), (FAT, 1, 0)], [("L", 300), ("R", 480), ("B", 260), ("B", 760)],
        (560, 300), 10, 3, 4, [SCORE, SLOWT, FREEZE1, INVIS, SLOWM, FAST, FREEZE, NODW, RAND], (16, 22),
        "quick elves most of all", hint=6, facing="D", blocks=[(9, 6), (8, 6), (8, 0)], shorten=(26, 0.25),
        thief=(1.4, 18, 30), walls=fence(400, HUD_WALL - 4, 600) + fence(860, HUD_WALL - 4, 600)),
    row(28, 26, (4, 6), [(E, 2, 0), (F, 2, 0), (FAT, 2, 0)], [("L", 280), ("L", 580), ("R", 620), ("T", 420),
                                                             ("B", 300)], (700, 380), 15, 3, 4,
        [SCORE, SLOWT, FREEZE1, INVIS, SLOWM, FAST, FREEZE, NODW, RAND], (14, 22),
        "as many heavy elves as quick ones", hint=7, blocks=[(9, 4), (9, 4), (8, 0)], shorten=(24, 0.25),
        thief=(1.5, 18, 28)),
    row(29, 27, (4, 6), [(E, 2, 0), (F, 2, 0), (FAT, 2, 0)], [("L", 560), ("B", 540), ("R", 600), ("B", 300),
                                                             ("B", 800)], (560, 196), 11, 3, 4,
        [SCORE, SLOWT, FREEZE1, INVIS, SLOWM, FAST, FREEZE, NODW, RAND], (14, 20),
        "the thief comes more often", hint=8, facing="D", blocks=[(9, 5), (9, 5), (9, 0)], shorten=(24, 0.25),
        thief=(1.6, 16, 26), walls=ridge(500, [(60, 220), (820, 980)])),
    row(30, 28, (4, 5), [(E, 2, 0), (F, 3, 0), (FAT, 1, 0)], [("L", 260), ("L", 700), ("R", 600), ("T", 820),
                                                             ("B", 760)], (420, 440), 4, 3, 4,
        [SCORE, SLOWT, FREEZE1, INVIS, SLOWM, FAST, FREEZE, NODW, RAND], (14, 20),
        "the last night before Christmas: everything at once", hint=1, facing="R",
        blocks=[(10, 5), (9, 5), (9, 0)], shorten=(18, 0.25), thief=(1.6, 20, 30),
        walls=clearing(380, 450, 240, 200)),
]

# Hint pages that first appear with a level are shown once; the others are reminders.
HINT_PAGES = {1: "Change of plan", 2: "Mind the bumps", 3: "Magic snowballs", 4: "Hidden secrets",
              5: "In a hurry?", 6: "Quick elves", 7: "Heavy elves", 8: "The snow imp", 9: "Round to the door",
              10: "Frozen elves"}


# ------------------------------------------------------------------ geometry
def source_point(edge, along):
    """Spawning point just outside the field's edge and its direction into the level."""
    return {"L": ((-16, along), (1, 0)), "R": ((W + 16, along), (-1, 0)),
            "T": ((along, HUD_WALL + 4), (0, 1)), "B": ((along, H + 16), (0, -1))}[edge]


# Which way the sledge's door faces: its bound's angle (the door is the side from corner 3 to
# corner 0, so turning the bound turns the door), the bound's half sizes as written, and the
# unit vector out of the door.
FACINGS = {"L": (0, 78, 34, (-1, 0)), "U": (1.57, 34, 78, (0, -1)), "R": (3.14, 78, 34, (1, 0)),
           "D": (-1.57, 34, 78, (0, 1))}
FACING_NAMES = {"L": "left", "U": "up", "R": "right", "D": "down"}


def sledge_geometry(x, y, facing="L"):
    """Bound centre and axis-aligned half sizes (the picture is never turned, so the bound
    always lies across it), and the approach point in front of the door."""
    cx, cy = x + 4, y + 14
    ox, oy = FACINGS[facing][3]
    reach = 78 if ox else 34
    return (cx, cy, 78, 34), (cx + ox * (reach + 30), cy + oy * (reach + 30))


def reindeer_x(x, facing):
    """The reindeer stand before the sledge's front: right of it, or left when the door faces
    right (the picture is mirrored then)."""
    return x - 167 if facing == "R" else x + 175


class Field:
    """The obstacles of a level as the elves meet them: circles and axis-aligned rectangles,
    and the grid of points (every STEP pixels) where an elf fits between them."""
    STEP = 8

    def __init__(self):
        self.shapes = []  # ("circle", cx, cy, r) or ("rect", cx, cy, hx, hy)
        self.gx, self.gy = numpy.meshgrid(numpy.arange(0, W, self.STEP), numpy.arange(0, H, self.STEP))
        self.fits = (self.gx >= 8) & (self.gx <= W - 8) & (self.gy >= 8) & (self.gy <= H - 8)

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

    def walks(self, goal, points):
        """The shortest walk over the grid (8 neighbours) from each point to the goal, in
        pixels; infinite for a point that cannot reach it."""
        import heapq
        rows, cols = self.fits.shape
        fits = self.fits.tolist()
        dist = {}
        start = self.cell(*goal)
        todo = [(0.0, start)]
        while todo:
            d, (r, c) = heapq.heappop(todo)
            if (r, c) in dist:
                continue
            dist[(r, c)] = d
            for dr, dc in ((1, 0), (-1, 0), (0, 1), (0, -1), (1, 1), (1, -1), (-1, 1), (-1, -1)):
                nr, nc = r + dr, c + dc
                if 0 <= nr < rows and 0 <= nc < cols and fits[nr][nc] and (nr, nc) not in dist:
                    heapq.heappush(todo, (d + self.STEP * math.hypot(dr, dc), (nr, nc)))
        return [dist.get(self.cell(x, y), float("inf")) for x, y in points]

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
        self.sledge_bound, self.approach = sledge_geometry(sx, sy, spec["facing"])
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
        self.section("HudWall", [("type", "barrier"), ("x", W // 2), ("y", HUD_WALL // 2), ("isCircle", 0),
                                 ("boundXS", W // 2), ("boundYS", HUD_WALL // 2)])
        self.field.add(("rect", W // 2, HUD_WALL // 2, W // 2, HUD_WALL // 2))
        for i, (edge, along) in enumerate(spec["sources"]):
            (px, py), (dx, dy) = source_point(edge, along)
            self.section("Source%d" % (i + 1), [("type", "source"), ("x", px), ("y", py), ("dir_x", dx), ("dir_y", dy),
                                              ("angle", 20 if self.n < 11 else 30)])
            # the way in: the first 160 pixels stay free
            ex, ey = px + dx * 90, py + dy * 90
            self.keep_out.append((ex - 90 * abs(dx) - 50, ey - 90 * abs(dy) - 50, ex + 90 * abs(dx) + 50,
                                  ey + 90 * abs(dy) + 50))
        facing = spec["facing"]
        angle, bxs, bys, (ox, oy) = FACINGS[facing]
        self.section("Sledge", [("type", "sledge"), ("x", sx), ("y", sy), ("layer", 10), ("isCircle", 0), ("boundX", 4),
                                ("boundY", 14), ("boundXS", bxs), ("boundYS", bys), ("boundAngle", angle)] +
                     ([("isFlip", 1)] if facing == "R" else []) +
                     [("anim%d" % i, "Sledge_%d" % i) for i in range(5)] +
                     [("gift", "Gift"), ("door", "Sledge_Door"), ("doorGlow", "Sledge_DoorGlow"),
                      ("enterMark", "Sledge_Enter")] + [("dwarf%d" % (i + 1), k) for i, k in enumerate((E, F, FAT))])
        self.field.add(("rect", cx, cy, hx, hy))
        # the reindeer stand in front of the sledge's nose; their pictures face left, so that
        # isFlip turns them away from the sledge as if they pulled it, and its back, where the
        # door is, reads at once. Before a sledge whose door faces right (its picture mirrored)
        # they stand on its left, their bound turned the other way so that they keep to its
        # left edge, unflipped
        rx = reindeer_x(sx, facing)
        self.section("Reindeer", [("type", "deers"), ("x", rx), ("y", sy), ("layer", 10), ("isCircle", 0),
                                  ("boundXS", 56), ("boundYS", 30), ("boundAngle", -1.57 if facing == "R" else 1.57),
                                  ("anim0", "Reindeer_Nibble"),
                                  ("anim1", "Reindeer_Shake"), ("anim2", "Reindeer_Stamp"),
                                  ("isFlip", 0 if facing == "R" else 1)] + ([("lookUp", 1)] if facing == "R" else []))
        self.field.add(("rect", rx, sy, 30, 56))
        for (edge, along), (x, y) in zip(spec["sources"], self.starts):
            (px, py), (dx, dy) = source_point(edge, along)
            for k in range(20, 170, 10):
                assert self.field.clearance(px + dx * k, py + dy * k) > ELF_RADIUS + 2, \
                    "level %d: the way in %s%d runs into the sledge or the reindeer" % (self.n, edge, along)
        # in front of the door: a lane of 230 pixels; round the sledge: room to walk
        ax, ay = self.approach
        lane = 70 if ox else hx
        x0, x1 = sorted((ax - ox * 30, ax + ox * 200))
        y0, y1 = sorted((ay - oy * 30, ay + oy * 200))
        self.keep_out.append((x0 - (0 if ox else lane), y0 - (lane if ox else 0), x1 + (0 if ox else lane),
                              y1 + (lane if ox else 0)))
        left, right = min(cx - hx, rx - 30), max(cx + hx, rx + 30)
        self.keep_out.append((left - 40, cy - hy - 50, right + 40, cy + hy + 50))
        self.pictures.append((min(sx - 96, rx - 80), sy - 70, max(sx + 96, rx + 80), sy + 100))
        self.place_walls()
        self.place_house()
        if spec["thief"]:
            self.place_thief()
        self.place_secrets()
        self.place_bonus_places()
        self.place_edge_trees()
        self.place_obstacles()
        assert self.routes_ok(), "level %d: a way to the sledge is blocked" % self.n
        spec["ratio"] = max(self.route_ratios())
        spec["placed"] = sum(1 for name, keys in self.sections
                             if dict(keys)["type"] in ("tree", "barrier") and name not in ("HouseWalls", "HudWall"))

    def place_walls(self):
        """The lines of fences, logs or ice that shape the ways: axis-aligned runs of pieces
        end to end, so that no gap in them looks passable; a piece that would stand on a way in
        or before the door is left out (a gate there)."""
        horizontal = ("Fence_H", "Log", "Candy_Fence")[(self.n - 1) // 10]
        for wall in self.spec["walls"]:
            if wall[0] == "trees":
                for x, y in wall[1]:
                    self.place_piece("Tree_Big", x, y - PIECES["Tree_Big"][2][1])
                continue
            kind, at, a, b = wall
            piece = horizontal if kind == "h" else "Fence_V"
            bound = PIECES[piece][2]
            half = bound[2] if kind == "h" else bound[3]
            count = max(1, int(math.ceil((b - a) / (2.0 * half))))
            for i in range(count):
                along = a + (b - a) * (i + 0.5) / count
                x, y = (along, at) if kind == "h" else (at, along)
                self.place_piece(piece, int(round(x)), int(round(y - bound[1])))

    def place_piece(self, piece, x, y):
        """One piece of a wall: kept off the ways in and the door's lane, but allowed to touch
        its neighbours."""
        kind, anim, bound, size = PIECES[piece]
        shape = bound_shape(x, y, bound)
        hx, hy = (shape[3], shape[3]) if shape[0] == "circle" else (shape[3], shape[4])
        if self.blocked_zone(shape[1], shape[2], hx, hy):
            print("levels.py: level %d: no %s at %d, %d (a way in or the door's lane)" % (self.n, piece, x, y))
            return False
        self.field.add(shape)
        self.pictures.append((x - size[0] / 2, y - size[1] / 2, x + size[0] / 2, y + size[1] / 2))
        self.obstacle_section(piece, x, y)
        return True

    def obstacle_section(self, piece, x, y):
        kind, anim, bound, size = PIECES[piece]
        keys = [("type", kind), ("x", x), ("y", y), ("layer", 10)]
        if bound[0] == "circle":
            keys += [("isCircle", 1), ("boundY", bound[1]), ("boundXS", bound[2])]
        else:
            keys += [("isCircle", 0), ("boundY", bound[1]), ("boundXS", bound[2]), ("boundYS", bound[3])]
        keys.append(("anim0", anim))
        self.section(piece.replace("_", ""), keys)

    def route_ratios(self):
        """For every way in: the shortest walk an elf has from it to the door over the grid,
        divided by the straight line."""
        return [walk / math.hypot(x - self.approach[0], y - self.approach[1])
                for (x, y), walk in zip(self.starts, self.field.walks(self.approach, self.starts))]

    def place_house(self):
        anim, w, h = self.look["houses"][self.n % len(self.look["houses"])]
        tops = [along for edge, along in self.spec["sources"] if edge == "T"]
        for x in ([150, 870] if self.n % 2 else [870, 150]):
            if all(abs(x - t) > w / 2 + 70 for t in tops) and abs(x - (self.spec["sledge"][0] + 90)) > 220 and \
                    not self.leaves_slit(x - w // 2 + 14, HUD_WALL, x + w // 2 - 14, 60 + h - 10):
                break
        else:
            return
        y = 60 + h // 2
        self.section("House", [("type", "house"), ("x", x), ("y", y), ("layer", 10), ("isCircle", 0),
                               ("boundY", h // 2 - 40), ("boundXS", w // 2 - 10), ("boundYS", 36), ("anim0", anim)])
        # the walls: elves walk round the house, not through it
        # the walls: elves walk round the house, not through it; they reach up to the wall
        # under the level display, so that no slit is left between the two
        bottom = y + h // 2 - 10
        wy, wh = (HUD_WALL - 4 + bottom) // 2, (bottom - HUD_WALL + 4) // 2
        self.section("HouseWalls", [("type", "barrier"), ("x", x), ("y", wy), ("isCircle", 0),
                                    ("boundXS", w // 2 - 14), ("boundYS", wh)])
        self.field.add(("rect", x, wy, w // 2 - 14, wh))
        self.keep_out.append((x - w / 2, 60, x + w / 2, y + h / 2))
        self.pictures.append((x - w / 2, y - h / 2, x + w / 2, y + h / 2))

    def leaves_slit(self, x0, y0, x1, y1):
        """Whether a wall on this rectangle would stand nearer than an elf's width to an
        obstacle it does not touch."""
        edge = [(x, y) for x in range(int(x0), int(x1) + 1, 8) for y in (y0, y1)] + \
               [(x, y) for y in range(int(y0), int(y1) + 1, 8) for x in (x0, x1)]
        for shape in self.field.shapes[1:]:  # the wall under the level display comes first
            gaps = [float(self.field.gap(shape, x, y)) for x, y in edge]
            if 0 < min(gaps) < 2 * ELF_RADIUS + 8 and not any(g <= 0 for g in gaps):
                return True
        return False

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
        if not (20 < shape[1] - hx and shape[1] + hx < W - 20 and HUD_WALL + gap < shape[2] - hy and
                shape[2] + hy < H - 16):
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
        self.obstacle_section(piece, x, y)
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
               "[Goals]", "gifts=%d" % spec["gifts"], "secrets=%d" % spec["secrets"], "",
               "[Play]", "firstHint=%d" % spec["hint"], "snow=%d" % spec["snow"], "", "[Dwarfs]",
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
    out = ["; The hint page of each level (data/menu/hint<page>.ini). A level whose file names no page",
           "; of its own (firstHint of [Play]) shows one drawn from all of them; a page that brings",
           "; something new is drawn only once.",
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
    # a frozen elf: the walking elf under the ice it wears with three hits left
    elf, ice = frame("dwarfs/elf_walk_down.png", 8, 0), frame("dwarfs/frozen3.png", 1, 0)
    img = Image.new("RGBA", (ice.width, ice.height), (0, 0, 0, 0))
    img.alpha_composite(elf, ((ice.width - elf.width) // 2, ice.height - elf.height))
    img.alpha_composite(ice)
    img.resize((45, 70), Image.LANCZOS).save(os.path.join(OUT, "menu", "hint_frozen.png"), format="PNG", optimize=True)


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
            "Bonus places, kinds | Thief | Door | Walk | New | Intended | Measured |",
            "|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|"]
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
        rows.append("| %d | %s | %d | %s | %d (%s) | %s | %s | %s | %d | %d, %d kinds | %s | %s | %s | %s | %s | %s |" % (
            n, ("village", "forest", "North Pole")[(n - 1) // 10], spec["gifts"], kinds, len(spec["sources"]),
            " ".join(e for e, _ in spec["sources"]), period, waves, spec.get("placed", 6),
            spec["secrets"], spec["places"], len(spec["bonuses"]), thief, FACING_NAMES[spec["facing"]],
            "%.2f" % spec["ratio"] if "ratio" in spec else "-", spec["new"], difficulty(spec),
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


def written_ratio(path):
    """The longest walk from a way in to the door over the straight line, for a level file
    written by hand (level 1), measured as the written levels are."""
    import configparser
    ini = configparser.ConfigParser(strict=False, interpolation=None)
    ini.read(path, encoding="latin-1")
    field, starts, approach = Field(), [], None
    for name in ini.sections():
        sec = ini[name]
        kind, num_of = sec.get("type", ""), lambda key: float(sec.get(key, "0"))
        x, y = num_of("x") + num_of("boundX"), num_of("y") + num_of("boundY")
        if kind == "source":
            starts.append((num_of("x") + 50 * num_of("dir_x"), num_of("y") + 50 * num_of("dir_y")))
        elif kind in ("barrier", "tree", "sledge", "deers"):
            a, b = num_of("boundXS"), num_of("boundYS")
            turned = abs(abs(num_of("boundAngle")) - 1.57) < 0.1
            field.add(("circle", x, y, a) if sec.get("isCircle", "0") == "1" else ("rect", x, y, b if turned else a,
                                                                                      a if turned else b))
            if kind == "sledge":
                facing = {0: "L", 1: "U", 3: "R", -2: "D", -1: "D"}[int(round(num_of("boundAngle")))]
                approach = sledge_geometry(int(num_of("x")), int(num_of("y")), facing)[1]
    walks = field.walks(approach, starts)
    return max(w / math.hypot(sx - approach[0], sy - approach[1]) for (sx, sy), w in zip(starts, walks))


def main():
    LEVELS[0]["ratio"] = written_ratio(os.path.join(OUT, "maps", "map1.ini"))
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
