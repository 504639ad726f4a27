#!/usr/bin/env python3
"""Draws the window's pictures as 16-colour XPM files into pictures/, where
every front end takes them from.

The pictures are drawn from simple shapes so they can be tuned here and
redrawn, never edited pixel by pixel:
    coin.xpm        16 x 16 gold coin (the roll button under the pointer)
    coin_grey.xpm   the same coin in greys (the roll button at rest)
    close.xpm       16 x 16 blue diamond with a white band (the Close button)
    coin_pile.xpm   32 x 32 pile of gold coins (the window icon)

Run from the repository's root:  python3 tools/make_pictures.py
"""

import math
import os
import sys

SUPERSAMPLE = 4  # samples per pixel side; the majority sample wins
LIGHT = (-0.6, -0.8)  # light falls from the upper left


def shade(nx, ny):
    """How much a surface with normal (nx, ny) faces the light, -1..1."""
    return nx * LIGHT[0] + ny * LIGHT[1]


def render(width, height, paint):
    """paint(x, y) -> colour or None for a point; returns rows of colours."""
    rows = []
    for py in range(height):
        row = []
        for px in range(width):
            votes = {}
            for sy in range(SUPERSAMPLE):
                for sx in range(SUPERSAMPLE):
                    x = px + (sx + 0.5) / SUPERSAMPLE
                    y = py + (sy + 0.5) / SUPERSAMPLE
                    c = paint(x, y)
                    votes[c] = votes.get(c, 0) + 1
            # A pixel covered mostly by background stays see-through.
            row.append(max(votes.items(), key=lambda kv: (kv[1], kv[0] is not None))[0])
        rows.append(row)
    return rows


def write_xpm(path, name, rows):
    colours = []
    for row in rows:
        for c in row:
            if c not in colours:
                colours.append(c)
    if len(colours) > 16:
        sys.exit(f"{path}: {len(colours)} colours, at most 16 allowed")
    keys = " .+@#$%&*=-;>,')"
    key_of = {c: keys[i] for i, c in enumerate(colours)}
    lines = [
        "/* XPM */",
        f"static const char *{name}[] = {{",
        f'"{len(rows[0])} {len(rows)} {len(colours)} 1",',
    ]
    for c in colours:
        lines.append(f'"{key_of[c]} c {"None" if c is None else c}",')
    for i, row in enumerate(rows):
        end = "," if i + 1 < len(rows) else ""
        lines.append('"' + "".join(key_of[c] for c in row) + '"' + end)
    lines.append("};")
    with open(path, "w", encoding="ascii") as f:
        f.write("\n".join(lines) + "\n")


# Gold, darkest to lightest, shared by the coin and the pile.
GOLD = ["#3c2800", "#6e4a04", "#9c6c08", "#c8920e", "#e6b422", "#f6d24a", "#fff0a0", "#ffffff"]


def gold(level):
    """level 0..1 picks a gold tone; the ends are kept for outline and glint."""
    return GOLD[1 + max(0, min(5, int(round(level * 5))))]


def coin(x, y):
    cx, cy, r = 8.0, 8.0, 7.6
    dx, dy = x - cx, y - cy
    d = math.hypot(dx, dy)
    if d > r:
        return None
    if d > r - 0.85:
        return GOLD[0]
    nx, ny = (dx / d, dy / d) if d > 0 else (0.0, 0.0)
    if d > 5.4:  # the raised rim, lit on the upper left
        return gold(0.55 + 0.45 * shade(nx, ny))
    if d > 4.6:  # the rim's inner wall faces the other way
        return gold(0.45 - 0.45 * shade(nx, ny))
    # The face, with a small embossed diamond in the middle.
    if abs(dx) + abs(dy) < 2.9:
        if abs(dx) + abs(dy) > 2.0:
            return gold(0.5 + 0.5 * shade(math.copysign(0.7, dx), math.copysign(0.7, dy)))
        return GOLD[6]
    if -dx - dy > 5.2 and d < 4.2:  # a glint on the upper left of the face
        return GOLD[7]
    return GOLD[5]


def grey_of(colour):
    if colour is None:
        return None
    r, g, b = (int(colour[i:i + 2], 16) for i in (1, 3, 5))
    luma = 0.299 * r + 0.587 * g + 0.114 * b
    # Lifted a little so the resting button does not look disabled.
    level = int(round(min(255, 40 + luma * 0.85)))
    return "#{0:02x}{0:02x}{0:02x}".format(level)


BLUE = ["#000000", "#0a2a8c", "#1846c8", "#3a6ef0", "#8cb0ff", "#ffffff"]


def close_mark(x, y):
    cx, cy = 8.0, 8.0
    dx, dy = x - cx, y - cy
    half = 7.6  # the square's half-diagonal
    m = abs(dx) + abs(dy)
    if m > half:
        return None
    if m > half - 1.05:
        return BLUE[0]
    # A white band from the upper left side to the lower right side.
    if abs(dx + dy) < 1.6:
        return BLUE[5]
    if dx + dy < 0:
        return BLUE[3] if -dx - dy > 3.4 and m < half - 2.0 and dy < dx else BLUE[2]
    return BLUE[2] if m < half - 2.0 else BLUE[1]


# The pile: stacks of coins seen from the front and a little above, back to
# front, then loose coins lying in front of them.
STACKS = [  # centre x, bottom y, radius, coins
    (10.0, 21.0, 6.6, 6),
    (22.5, 19.0, 6.6, 4),
    (16.0, 28.0, 7.0, 3),
]
LOOSE = [  # centre x, centre y, radius (flat coins, ellipses)
    (5.2, 28.6, 4.6),
    (27.0, 28.2, 4.6),
]
SQUASH = 0.45  # how flat a coin looks from this height
THICK = 3.0


def flat_coin(x, y, cx, cy, r):
    """A coin lying flat: an ellipse with a rim. Returns colour or None."""
    ex, ey = (x - cx) / r, (y - cy) / (r * SQUASH)
    e = math.hypot(ex, ey)
    if e > 1.0:
        return None
    if e > 0.86:
        return GOLD[0] if ey > 0 or e > 0.95 else GOLD[3]
    if e > 0.62:
        return gold(0.65 + 0.35 * shade(ex, ey))
    return GOLD[6] if ex < -0.25 and ey < -0.05 else GOLD[5]


def stack(x, y, cx, bottom, r, n):
    top = bottom - n * THICK
    ry = r * SQUASH
    # The side of the stack: between the bottom ellipse and the top one.
    if abs(x - cx) <= r:
        ex = (x - cx) / r
        lower = bottom + ry * math.sqrt(max(0.0, 1 - ex * ex))
        upper = top
        if upper <= y <= lower:
            if abs(ex) > 0.93 or y > lower - 0.7:
                return GOLD[0]
            # Ridges between coins, following the curve of the edge.
            depth = (y - top - ry * math.sqrt(max(0.0, 1 - ex * ex)))
            if depth > 0 and (depth % THICK) < 1.0:
                return GOLD[2] if ex < 0.3 else GOLD[1]
            return gold(0.6 - 0.6 * ex)
    return flat_coin(x, y, cx, top, r)


def pile(x, y):
    colour = None
    for cx, bottom, r, n in STACKS:
        c = stack(x, y, cx, bottom, r, n)
        if c is not None:
            colour = c
    for cx, cy, r in LOOSE:
        c = flat_coin(x, y, cx, cy, r)
        if c is not None:
            colour = c
    return colour


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    out = os.path.join(root, "pictures")
    os.makedirs(out, exist_ok=True)
    coin_rows = render(16, 16, coin)
    write_xpm(os.path.join(out, "coin.xpm"), "coin", coin_rows)
    write_xpm(os.path.join(out, "coin_grey.xpm"), "coin_grey",
              [[grey_of(c) for c in row] for row in coin_rows])
    write_xpm(os.path.join(out, "close.xpm"), "close", render(16, 16, close_mark))
    write_xpm(os.path.join(out, "coin_pile.xpm"), "coin_pile", render(32, 32, pile))


if __name__ == "__main__":
    main()
