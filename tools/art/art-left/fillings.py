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


def meat(x, y, angle, length=30):
    return group([path(f"M{f(-length / 2)},0 Q{f(-length / 4)},-9 0,-3 Q{f(length / 4)},4 {f(length / 2)},-4 "
                       f"L{f(length / 2)},4 Q{f(length / 4)},11 0,5 Q{f(-length / 4)},-1 {f(-length / 2)},8 Z",
                       SHAWARMA, stroke=True, sw=2),
                  line([(-length / 2 + 4, 1), (-2, 0)], sw=2, colour=CHAR, op=0.6)],
                 transform=f"translate({f(x)} {f(y)}) rotate({f(angle / 6 - 15)})")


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
