"""What lies on the bread and in the filling boxes: pickle slices, mayonnaise, fries, meat, molasses.
Each drawer puts `count` pieces in a box (x0, y0, x1, y1) with a fixed scatter, so a frame's pieces
stay where they were in the frame before and more pieces simply join them."""
import math

from svg import *


def scatter(count, x0, y0, x1, y1, seed):
    """Fixed, evenly spread points: a golden-angle walk mapped into the box."""
    out = []
    for n in range(count):
        a = (n + seed) * 2.39996
        r = math.sqrt((n + 0.5) / max(count, 1))
        u = 0.5 + 0.5 * r * math.cos(a)
        v = 0.5 + 0.5 * r * math.sin(a)
        out.append((x0 + u * (x1 - x0), y0 + v * (y1 - y0), (n * 47 + seed * 13) % 180))
    return out


def pickle(x, y, r=9):
    return (ell(x, y, r, r * 0.78, PICKLE, stroke=True, sw=2) + ell(x, y, r * 0.55, r * 0.4, "#a8c96a") +
            ell(x - r * 0.2, y - r * 0.1, 1.5, 1.5, "#5c7d26") + ell(x + r * 0.25, y + r * 0.1, 1.5, 1.5, "#5c7d26"))


def fry(x, y, angle, length=34):
    return group([rect(-length / 2, -4, length, 8, FRY, rx=3, stroke=True, sw=2),
                  rect(-length / 2 + 3, -2.5, length * 0.5, 2, WHITE, op=0.5)],
                 transform=f"translate({f(x)} {f(y)}) rotate({f(angle - 90 if angle > 90 else angle - 20)})")


def smooth_closed(points):
    """A closed curve through the midpoints of a polygon's sides, its corners as control points."""
    mids = [((x0 + x1) / 2, (y0 + y1) / 2) for (x0, y0), (x1, y1) in zip(points, points[1:] + points[:1])]
    d = f"M{f(mids[-1][0])},{f(mids[-1][1])} "
    for (cx, cy), (mx, my) in zip(points, mids):
        d += f"Q{f(cx)},{f(cy)} {f(mx)},{f(my)} "
    return d + "Z"


def meat(x, y, angle, length=30):
    """A slice of meat off the cone: an uneven flat piece, browned along its top edge."""
    n = 8
    seed = int(angle * 7 + length * 3)
    rx, ry = length / 2, length * 0.3
    points = []
    for k in range(n):
        a = 2 * math.pi * k / n
        r = 0.72 + 0.28 * (((seed + k * 5) * 37) % 11) / 10
        points.append((rx * r * math.cos(a), ry * r * math.sin(a)))
    top = [p for p in points if p[1] <= 0]
    top.sort()
    items = [path(smooth_closed(points), SHAWARMA, stroke=True, sw=2),
             line([(px * 0.8, py * 0.8 + 1.5) for px, py in top], sw=3, colour=CHAR, op=0.7),
             ell(-rx * 0.2, ry * 0.15, rx * 0.25, ry * 0.25, "#c0603a")]
    return group(items, transform=f"translate({f(x)} {f(y)}) rotate({f((angle * 3) % 50 - 25)})")


def mayo_squiggle(x0, x1, y, amp=6, waves=5, sw=7):
    d = f"M{f(x0)},{f(y)} "
    step = (x1 - x0) / (waves * 2)
    for n in range(waves * 2):
        d += f"Q{f(x0 + step * (n + 0.5))},{f(y + (amp if n % 2 else -amp))} {f(x0 + step * (n + 1))},{f(y)} "
    return (f'<path d="{d}" fill="none" stroke="{OUT}" stroke-width="{f(sw + 4)}" stroke-linecap="round"/>'
            f'<path d="{d}" fill="none" stroke="{MAYO}" stroke-width="{f(sw)}" stroke-linecap="round"/>')


PIECES = {"pickles": pickle, "fries": fry, "meat": meat}


def pieces(kind, count, x0, y0, x1, y1, seed=1):
    draw = PIECES[kind]
    out = []
    for x, y, a in scatter(count, x0, y0, x1, y1, seed):
        out.append(draw(x, y) if kind == "pickles" else draw(x, y, a))
    return out
