"""The kitchen room: the back walls of the three wall-decoration levels, the counter and its side piece,
the wall pictures, the left wall pieces, the spawner's shop sign and the patch of sunshine.

Room layout the pictures follow: the back wall runs down to y 400, the floor the customers stand on
to y 520, the counter from y 520 to the bottom. A cubby in the counter's front (x 1290..1600,
y 630..780) shows the bag and cup stacks, which lie behind the counter.

Windows of other proportions widen or heighten the view around the layout: the counter reaches
BEYOND_X past both sides and BELOW under the bottom, and a strip tiled across the room behind the
walls carries the ceiling, wall, floor and counter colours from ABOVE over the top down to the
counter's new bottom, so no view the screen fit makes shows undrawn room."""
from svg import *

W, H = 1600, 780
FLOOR_Y, COUNTER_Y = 400, 520
NICHE = (1290, 630)
BEYOND_X, ABOVE, BELOW = 200, 220, 220
STRIP_W = 80  # a whole number of wall tiles and of the floor's slanted lines


def street(x, y, w, h, seed=0):
    """A street seen through an opening: sky, houses, the pavement (all kept inside the opening)."""
    out = [rect(x, y, w, h, SKY)]
    hx = x - 30 + (seed * 37) % 60
    k = seed
    while hx < x + w:
        bw = 90 + (k * 53) % 70
        bh = h * (0.45 + ((k * 29) % 30) / 100)
        top = y + h - 26 - bh
        left, right = max(hx, x), min(hx + bw, x + w)
        if right - left > 4:
            colour = [SAND_D, CREAM, "#e9c9a0", GROUT][k % 4]
            out.append(rect(left, top, right - left, y + h - top, colour))
            edge = ([(left, y + h)] if left == hx else []) + [(left, top), (right, top)]
            edge += [(right, y + h)] if right == hx + bw else []
            out.append(line(edge, sw=2, op=0.6))
            wy = top + 14
            while wy < y + h - 50:
                for wx in range(int(hx + 12), int(hx + bw - 24), 30):
                    if wx >= x + 4 and wx + 16 <= x + w - 4:
                        out.append(rect(wx, wy, 16, 20, SKY_D, rx=3, op=0.35))
                wy += 36
        hx += bw + 6
        k += 1
    out.append(rect(x, y + h - 26, w, 26, GROUT))
    out.append(line([(x, y + h - 26), (x + w, y + h - 26)], sw=2, op=0.6))
    return "".join(out)


def opening(x, y, w, h, seed, panes=1):
    """A window or doorway in the wall: the street behind a wooden frame, its shade and glint."""
    out = [street(x, y, w, h, seed)]
    for p in range(1, panes):
        px = x + w * p / panes
        out.append(rect(px - 5, y, 10, h, WOOD))
        out.append(rect(px - 5, y, 10, h, None, stroke=True))
    out.append(glint(x + 14, y + 12, w * 0.18, 8))
    out.append(shade(f"M{f(x)},{f(y)} L{f(x + w)},{f(y)} L{f(x + w)},{f(y + 14)} L{f(x + 14)},{f(y + 14)} "
                     f"L{f(x + 14)},{f(y + h)} L{f(x)},{f(y + h)} Z"))
    out.append(f'<rect x="{f(x - 5)}" y="{f(y - 5)}" width="{f(w + 10)}" height="{f(h + 10)}" rx="4" '
               f'fill="none" stroke="{WOOD}" stroke-width="10"/>')
    out.append(rect(x - 10, y - 10, w + 20, h + 20, None, rx=6, stroke=True))
    out.append(rect(x, y, w, h, None, stroke=True, sw=2))
    return "".join(out)


def tiles(x, y, w, h, size=40):
    out = [rect(x, y, w, h, CREAM)]
    for ty in range(int(y) + size, int(y + h), size):
        out.append(line([(x, ty), (x + w, ty)], sw=2, colour=GROUT))
    for row, ty in enumerate(range(int(y), int(y + h), size)):
        off = (size // 2) * (row % 2)
        for tx in range(int(x) + off, int(x + w), size):
            out.append(line([(tx, ty), (tx, min(ty + size, y + h))], sw=2, colour=GROUT))
    return "".join(out)


# The wall's three looks follow the wall-decoration upgrade: 0 a blue wall, cracked and patched, over
# odd left-over tiles; 1 the same wall repaired and freshly painted; 2 the odd tiles replaced by a
# patterned tiled wall under a frieze.
BLUE = "#7db8d6"
ODD_TILES = [CREAM, SKY, DOUGH, MAYO, "#d7dde2", SAND_D, CREAM]


def odd_tiles(x, y, w, h, size=40):
    """Left-over tiles that do not match: colours in no order, a few missing."""
    out = []
    for row, ty in enumerate(range(int(y), int(y + h), size)):
        for col, tx in enumerate(range(int(x), int(x + w), size)):
            k = (row * 7 + col * 5 + (col * col) % 3) % 11
            th = min(size, y + h - ty)
            if k == 10:
                out.append(rect(tx, ty, size, th, GROUT))
                out.append(rect(tx + 6, ty + 6, size - 12, th - 12, SAND_D, op=0.5))
                continue
            out.append(rect(tx, ty, size, th, ODD_TILES[k % len(ODD_TILES)]))
    for ty in range(int(y) + size, int(y + h), size):
        out.append(line([(x, ty), (x + w, ty)], sw=2, colour=GROUT))
    for tx in range(int(x) + size, int(x + w), size):
        out.append(line([(tx, y), (tx, y + h)], sw=2, colour=GROUT))
    return "".join(out)


def pattern_tiles(x, y, w, h, size=40):
    """Cream tiles, each with a blue star of four points and red corners that meet their neighbours'."""
    out = [rect(x, y, w, h, CREAM)]
    for ty in range(int(y), int(y + h), size):
        for tx in range(int(x), int(x + w), size):
            cx, cy, r = tx + size / 2, ty + size / 2, size * 0.34
            out.append(path(f"M{f(cx)},{f(cy - r)} Q{f(cx)},{f(cy)} {f(cx + r)},{f(cy)} Q{f(cx)},{f(cy)} "
                            f"{f(cx)},{f(cy + r)} Q{f(cx)},{f(cy)} {f(cx - r)},{f(cy)} Q{f(cx)},{f(cy)} "
                            f"{f(cx)},{f(cy - r)} Z", SKY_D))
            out.append(ell(cx, cy, 3, 3, FRY))
            for dx, dy in ((0, 0), (size, 0), (0, size), (size, size)):
                out.append(path(f"M{f(tx + dx - 7)},{f(ty + dy)} L{f(tx + dx)},{f(ty + dy - 7)} "
                                f"L{f(tx + dx + 7)},{f(ty + dy)} L{f(tx + dx)},{f(ty + dy + 7)} Z", TOMATO, op=0.85))
    out.append(f'<clipPath id="tiles_clip"><rect x="{f(x)}" y="{f(y)}" width="{f(w)}" height="{f(h)}"/></clipPath>')
    grid = "".join(line([(x, ty), (x + w, ty)], sw=2, colour=GROUT) for ty in range(int(y) + size, int(y + h), size))
    grid += "".join(line([(tx, y), (tx, y + h)], sw=2, colour=GROUT) for tx in range(int(x) + size, int(x + w), size))
    return f'<g clip-path="url(#tiles_clip)">{"".join(out)}{grid}</g>'


def cracks():
    """Cracks in the blue plaster and the patches where it fell off, bricks showing."""
    out = []
    for x, y, w, h in [(110, 120, 120, 70), (1010, 40, 150, 64), (1270, 150, 90, 60), (420, 30, 80, 46)]:
        d = (f"M{f(x + 10)},{f(y)} L{f(x + w * 0.6)},{f(y + 6)} L{f(x + w)},{f(y + h * 0.3)} "
             f"L{f(x + w - 8)},{f(y + h * 0.8)} L{f(x + w * 0.4)},{f(y + h)} L{f(x)},{f(y + h * 0.7)} Z")
        out.append(path(d, SAND_D))
        bricks = []
        for row in range(int(h // 16) + 1):
            by = y + 4 + row * 16
            off = 0 if row % 2 else 14
            for bx in range(int(x) - 14 + off, int(x + w), 28):
                bricks.append(rect(bx, by, 24, 12, CRUST, rx=2, op=0.8))
        cid = f"patch_{int(x)}"
        out.append(f'<clipPath id="{cid}"><path d="{d}"/></clipPath>'
                   f'<g clip-path="url(#{cid})">{"".join(bricks)}</g>')
        out.append(shade(d))
        out.append(path(d, None, stroke=True, sw=2.5))
    for pts_ in [[(260, 40), (282, 78), (270, 104), (296, 150), (290, 200)],
                 [(940, 230), (956, 196), (948, 160), (972, 120)],
                 [(1180, 20), (1196, 60), (1188, 96)],
                 [(560, 236), (574, 210), (566, 186), (590, 160)]]:
        out.append(line(pts_, sw=2.5))
    return out


def wall_and_floor(level, W=W):
    upper = SAND if level == 2 else BLUE
    out = [rect(0, 0, W, FLOOR_Y, upper)]
    if level == 0:
        out += cracks()
    # Tiles on the lower wall, a wooden rail above them.
    out.append(pattern_tiles(0, 250, W, FLOOR_Y - 250) if level == 2 else odd_tiles(0, 250, W, FLOOR_Y - 250))
    if level == 2:
        # A frieze of blue and red diamonds under the ceiling.
        out.append(rect(0, 16, W, 34, CREAM))
        for x in range(0, W, 40):
            out.append(path(f"M{x},33 L{x + 20},19 L{x + 40},33 L{x + 20},47 Z", SKY_D if x % 80 else TOMATO))
        out.append(line([(0, 50), (W, 50)]))
    out.append(rect(0, 240, W, 12, WOOD))
    out.append(line([(0, 240), (W, 240)]))
    out.append(line([(0, 252), (W, 252)]))
    # Ceiling trim.
    out.append(rect(0, 0, W, 16, SAND_D))
    out.append(line([(0, 16), (W, 16)]))
    # Floor where the customers stand: tiles seen from a little above.
    out.append(rect(0, FLOOR_Y, W, COUNTER_Y - FLOOR_Y, SAND_D))
    for n, ty in enumerate([FLOOR_Y + 22, FLOOR_Y + 52, FLOOR_Y + 88]):
        out.append(line([(0, ty), (W, ty)], sw=2, colour=GROUT))
    for tx in range(-40, W + 80, 80):
        out.append(line([(tx, FLOOR_Y), (tx - 30, COUNTER_Y)], sw=2, colour=GROUT))
    out.append(rect(0, FLOOR_Y - 10, W, 12, WOOD))
    out.append(line([(0, FLOOR_Y - 10), (W, FLOOR_Y - 10)]))
    out.append(line([(0, FLOOR_Y + 2), (W, FLOOR_Y + 2)]))
    return out


def lower_part():
    """Below the floor: the counter's own colours (the counter covers them) and the stacks' cubby."""
    nx, ny = NICHE
    out = [rect(0, COUNTER_Y, W, H - COUNTER_Y, APRICOT)]
    out.append(rect(nx, ny, W - nx, H - ny, CHAR))
    out.append(rect(nx, ny, W - nx, 18, OUT, op=0.35))
    out.append(rect(nx, H - 24, W - nx, 24, WOOD))
    out.append(line([(nx, H - 24), (W, H - 24)]))
    out.append(rect(nx, ny, W - nx + 4, H - ny + 4, None, stroke=True))
    return out


def background(level):
    # The same room at every level: one window between the two wall pictures, the street door on
    # the right; the shelf of jars comes with the repaired wall.
    out = wall_and_floor(level)
    out.append(opening(680, 70, 240, 150, 0, panes=2))
    out.append(opening(1450, 60, 150, 330, 3))
    if level >= 1:
        out += shelf(1180, 150, 220)
    out += lower_part()
    return out


def shelf(x, y, w):
    out = [box(x, y, w, 14, APRICOT, rx=4)]
    jars = [(x + 16, FRY), (x + 70, PICKLE), (x + 124, TOMATO), (x + 172, ORANGE)]
    for jx, colour in jars:
        out.append(box(jx, y - 46, 34, 46, colour, rx=6))
        out.append(rect(jx - 2, y - 54, 38, 10, WOOD, rx=3, stroke=True))
        out.append(glint(jx + 5, y - 40, 6, 22))
    return out


def counter():
    """The counter, its top edge at the sprite's row 0 (room y 520), the room's left edge at its column
    BEYOND_X: it runs BEYOND_X past the room on both sides and BELOW under the room's bottom. The
    cubby (x 1290..1600, down to the room's bottom) is open; the front closes below it."""
    w, h, front = 1600, 260, 222
    x0, x1, bottom = -BEYOND_X, w + BEYOND_X, h + BELOW
    nx, ny = NICHE[0], NICHE[1] - COUNTER_Y
    outline = (f"M{x0},0 L{x1},0 L{x1},{bottom} L{x0},{bottom} Z "
               f"M{nx},{ny} L{w},{ny} L{w},{h} L{nx},{h} Z")
    out = [f'<path d="{outline}" fill="{APRICOT}" fill-rule="evenodd"/>']
    # Planks of the worktop.
    for py in (60, 118, 176):
        if py > ny:
            out.append(line([(x0, py), (nx, py)], sw=2, colour=WOOD, op=0.45))
            out.append(line([(w, py), (x1, py)], sw=2, colour=WOOD, op=0.45))
        else:
            out.append(line([(x0, py), (x1, py)], sw=2, colour=WOOD, op=0.45))
    for px, py in [(-90, 60), (230, 0), (610, 60), (980, 0), (1380, 0), (420, 118), (860, 118), (150, 176),
                   (1120, 60), (-140, 176), (1700, 118)]:
        out.append(line([(px, py), (px, py + 58)], sw=2, colour=WOOD, op=0.45))
    out.append(glint(18, 14, 380, 6))
    out.append(glint(700, 14, 200, 6))
    # Back lip.
    out.append(rect(x0, 0, x1 - x0, 12, WOOD))
    out.append(line([(x0, 12), (x1, 12)]))
    # Front: the edge with its bolts beside the cubby, the boards below it down to the bottom.
    out.append(rect(x0, front, nx - x0, bottom - front, WOOD))
    out.append(rect(w, front, x1 - w, bottom - front, WOOD))
    out.append(rect(nx, h, w - nx, bottom - h, WOOD))
    out.append(line([(x0, front), (nx, front)]))
    out.append(line([(w, front), (x1, front)]))
    out.append(line([(nx, h), (w, h)]))
    for py in range(h + 60, bottom, 60):
        out.append(line([(x0, py), (x1, py)], sw=2, colour=OUT, op=0.3))
    for px in list(range(40 - 160 * 2, nx, 160)) + list(range(w + 40, x1, 160)):
        out.append(ell(px, front + 19, 4, 4, SAND_D, stroke=True, sw=2))
    out.append(shade(f"M{x0},{bottom - 14} L{x1},{bottom - 14} L{x1},{bottom} L{x0},{bottom} Z"))
    # The cubby's frame.
    out.append(shade(f"M{nx},{ny} L{w},{ny} L{w},{ny + 10} L{nx + 10},{ny + 10} L{nx + 10},{h} L{nx},{h} Z"))
    out.append(path(outline, None, stroke=True))
    return [group(out, transform=f"translate({BEYOND_X} 0)")]


def beyond():
    """The strip tiled across the room behind the walls (room y -ABOVE at its top): the plain wall
    above the ceiling trim, the wall, floor and counter colours of the layout's rows, the counter's
    front below the room, so the room continues wherever the view reaches past 1600 x 780."""
    out = [rect(0, -ABOVE, STRIP_W, ABOVE, SAND)]
    out += wall_and_floor(0, W=STRIP_W)
    out.append(rect(0, COUNTER_Y, STRIP_W, H - COUNTER_Y, APRICOT))
    out.append(rect(0, H, STRIP_W, BELOW, WOOD))
    return [group(out, transform=f"translate(0 {ABOVE})")]


def counter_side():
    """The cubby's front lip under the stacks; only its top shows in a 780-high view."""
    w, h = 250, 80
    return [box(1.5, 1.5, w + 8, h + 8, WOOD, rx=4),
            rect(1.5, 1.5, w + 8, 10, SAND_D), line([(1.5, 11.5), (w, 11.5)], sw=2),
            ell(30, 24, 4, 4, SAND_D, stroke=True, sw=2), ell(200, 24, 4, 4, SAND_D, stroke=True, sw=2)]


def wall_picture_1():
    """A framed picture of a sandwich, hung on the wall."""
    out = [box(10, 14, 100, 92, WOOD, rx=6)]
    out.append(rect(22, 26, 76, 68, SKY, rx=3, stroke=True))
    out.append(rect(22, 70, 76, 24, MINT, op=0.8))
    out.append(blob(60, 58, 30, 13, CRUST))
    out.append(path("M34,58 Q60,44 86,58", None, stroke=True, sw=2))
    out.append(line([(60, 14), (60, 4)], sw=2))
    out.append(ell(60, 4, 3, 3, IRON, stroke=True, sw=2))
    return out


def wall_picture_2():
    """A potted plant on a small wall shelf."""
    out = [box(16, 96, 88, 12, APRICOT, rx=4)]
    for a, c in [(-40, MINT), (-10, PICKLE), (25, MINT), (55, PICKLE)]:
        import math
        r = math.radians(a - 90)
        tx, ty = 60 + 44 * math.cos(r), 58 + 44 * math.sin(r)
        out.append(path(f"M60,66 Q{f((60 + tx) / 2 - 12)},{f((66 + ty) / 2)} {f(tx)},{f(ty)} "
                        f"Q{f((60 + tx) / 2 + 12)},{f((66 + ty) / 2)} 60,66 Z", c, stroke=True, sw=2.5))
    out.append(shape("M36,62 L84,62 L78,96 L42,96 Z", TOMATO, "M70,66 L84,62 L78,96 L60,96 Z"))
    out.append(rect(32, 58, 56, 10, TOMATO, rx=3, stroke=True))
    return out


def wall_left_back():
    """The shop's left pillar, far behind the cook: plaster above, tiles below."""
    out = [rect(10, 0, 100, 400, SAND)]
    out.append(tiles(10, 250, 100, 150, size=34))
    out.append(rect(10, 240, 100, 12, WOOD))
    out.append(line([(10, 240), (110, 240)]))
    out.append(line([(10, 252), (110, 252)]))
    out.append(shade("M80,0 L110,0 L110,400 L80,400 Z"))
    out.append(rect(4, 0, 112, 18, SAND_D, rx=4, stroke=True))
    out.append(rect(10, -4, 100, 408, None, stroke=True))
    return out


def wall_left_front():
    """The front corner of the counter at the bottom left, in front of everything: a wooden post
    with a rounded cap (its top 80 rows show in a 780-high view)."""
    out = [box(14, 20, 92, 390, WOOD, rx=6)]
    out.append(box(6, 6, 108, 30, APRICOT, rx=10))
    out.append(glint(16, 11, 40, 5))
    for y in (80, 160, 240, 320):
        out.append(line([(26, y), (94, y)], sw=2, op=0.5))
    return out


def shop_sign():
    """The spawner's own picture: a striped awning over the street side, near the top of its 300 x 400
    frame (room y 4..84 at the spawner's place: its rail stays inside a view whose top is the room's
    top, as at 21:9); the rest of the frame stays clear for the customers."""
    out = []
    top, bottom = 112, 162
    out.append(rect(4, top - 8, 292, 12, IRON, rx=4, stroke=True))
    stripes = 8
    sw = 292 / stripes
    for n in range(stripes):
        x = 4 + n * sw
        out.append(rect(x, top, sw, bottom - top, TOMATO if n % 2 == 0 else CREAM))
    # Scalloped edge.
    d = f"M4,{bottom} "
    for n in range(stripes):
        x = 4 + n * sw
        d += f"Q{f(x + sw / 2)},{bottom + 22} {f(x + sw)},{bottom} "
    out.append(path(d + f"L296,{bottom} Z", None))
    for n in range(stripes):
        x = 4 + n * sw
        out.append(path(f"M{f(x)},{bottom} Q{f(x + sw / 2)},{bottom + 22} {f(x + sw)},{bottom} Z",
                        TOMATO if n % 2 == 0 else CREAM))
    out.append(shade(f"M150,{top} L296,{top} L296,{bottom} L150,{bottom} Z"))
    outline = f"M4,{top} L296,{top} L296,{bottom} "
    for n in reversed(range(stripes)):
        x = 4 + n * sw
        outline += f"Q{f(x + sw / 2)},{bottom + 22} {f(x)},{bottom} "
    out.append(path(outline + "Z", None, stroke=True))
    return out


def sunshine():
    """Soft light through the window: pale, see-through, no outline."""
    out = []
    for rx, ry, op in [(148, 98, 0.16), (128, 84, 0.16), (104, 68, 0.18), (78, 50, 0.2)]:
        out.append(ell(150, 100, rx, ry, "#fff3c4", op=op))
    for a in (-25, 10, 40):
        out.append(group([rect(40, 94, 220, 12, WHITE, rx=6, op=0.18)], transform=f"rotate({a} 150 100)"))
    return out


# The serving ledge along the counter's back, in front of the customers: the coins customers pay lie
# on its top (their landing lines, y 464..488, and the collecting bar, x 420..1308 and y 437..525,
# are the counter top's places), its front drops to the counter's back lip. Placed by a room layer
# between the customers and the coins (LEDGE_AT is its top left corner).
LEDGE_AT = (388, 440)
LEDGE_W, LEDGE_H, LEDGE_FRONT = 944, 84, 64


def ledge():
    w, h, front = LEDGE_W, LEDGE_H, LEDGE_FRONT
    out = [rect(4, front - 6, w - 8, h - front + 2, WOOD, rx=6, stroke=True)]
    out.append(shade(f"M{w - 160},{front} L{w - 4},{front} L{w - 4},{h - 6} L{w - 160},{h - 6} Z"))
    top = f"M14,4 L{w - 14},4 Q{w - 4},4 {w - 4},14 L{w - 4},{front} L4,{front} L4,14 Q4,4 14,4 Z"
    out.append(path(top, APRICOT))
    for py in (24, 44):
        out.append(line([(20, py), (w - 20, py)], sw=2, colour=WOOD, op=0.4))
    for px, py in [(150, 4), (430, 24), (700, 4), (260, 44), (820, 44)]:
        out.append(line([(px, py), (px, py + 20)], sw=2, colour=WOOD, op=0.4))
    out.append(glint(24, 8, 300, 5))
    out.append(shade(f"M{w - 120},4 L{w - 4},4 L{w - 4},{front} L{w - 120},{front} Z"))
    out.append(path(top, None, stroke=True))
    for px in range(60, w - 40, 210):
        out.append(ell(px, front + 9, 4, 4, SAND_D, stroke=True, sw=2))
    return out


def build():
    for level, name in [(0, "spr_bg_kitchen_0"), (1, "spr_bg_kitchen_1"), (2, "spr_bg_kitchen_2")]:
        write(name, W, H, [background(level)])
    write("spr_counter", 1600 + 2 * BEYOND_X, 260 + BELOW, [counter()])
    write("spr_bg_kitchen_beyond", STRIP_W, ABOVE + H + BELOW, [beyond()])
    write("spr_counter_side", 250, 80, [counter_side()])
    write("spr_counter_ledge", LEDGE_W, LEDGE_H, [ledge()])
    write("spr_wall_decor_1", 120, 120, [wall_picture_1()])
    write("spr_wall_decor_2", 120, 120, [wall_picture_2()])
    write("spr_wall_left_1", 120, 400, [wall_left_back()])
    write("spr_wall_left_0", 120, 400, [wall_left_front()])
    write("spr_zbayen", 300, 400, [shop_sign()])
    write("spr_sunshine", 300, 200, [sunshine()])
