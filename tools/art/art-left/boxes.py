"""The four filling boxes set into the counter (meat, pickles, mayo, fries). A gauge frame is the box
with its filling at one level (frame 0 empty, the last frame heaped full); a box's pressed sprite is
the slot in the counter the box sinks into while it is pressed (frames 0..2, deeper each).

Room places: each box stands in its gauge sprite so that the four never overlap: the counter draws
the gauges with their top left at (260, 532) (422, 537) (578, 534) (739, 528)."""
from fillings import *
from svg import *

# name, frames, sprite size, gauge place, the box's room x range, filling colour
BOXES = {
    "meat": ("spr_gauge_meat", 21, (183, 111), (260, 532), (268, 424), SHAWARMA, "spr_box_meat", (217, 527)),
    "pickles": ("spr_gauge_pickles", 11, (169, 106), (422, 537), (432, 582), PICKLE, "spr_box_pickles", (366, 527)),
    "mayo": ("spr_gauge_mayo", 11, (162, 109), (578, 534), (590, 738), MAYO, "spr_box_mayo", (530, 527)),
    "fries": ("spr_gauge_fries", 11, (150, 115), (739, 528), (748, 884), FRY, "spr_box_fries", (692, 527)),
}
TOP, BOTTOM = 538, 641   # the boxes' room rows
RIM = 44                 # rows of the opening above the box's front


def heap(kind, x0, x1, surface, bottom):
    """The filling from `bottom` up to `surface`, with its pieces on top."""
    w = x1 - x0
    colour = {"meat": SHAWARMA, "pickles": PICKLE, "mayo": MAYO, "fries": FRY}[kind]
    bumps = 6
    d = f"M{f(x0)},{f(bottom)} L{f(x0)},{f(surface + 4)} "
    for n in range(bumps):
        bx = x0 + w * (n + 1) / bumps
        d += f"Q{f(x0 + w * (n + 0.5) / bumps)},{f(surface - 7)} {f(bx)},{f(surface + 4)} "
    d += f"L{f(x1)},{f(bottom)} Z"
    out = [path(d, colour, stroke=True, sw=2.5)]
    count = max(2, int(w / 22))
    if kind == "mayo":
        out.append(mayo_squiggle(x0 + 12, x1 - 12, surface + 8, amp=4, waves=5, sw=5))
    else:
        out += pieces(kind, count, x0 + 10, surface - 2, x1 - 10, min(surface + 16, bottom), seed=7)
    return out


def gauge(kind, frame):
    name, frames, (w, h), (gx, gy), (rx0, rx1), colour, _, _ = BOXES[kind]
    x0, x1 = rx0 - gx, rx1 - gx
    top, bottom = TOP - gy, BOTTOM - gy
    level = frame / (frames - 1)
    out = [rect(x0, top, x1 - x0, RIM + 6, IRON, rx=6)]                       # the inside
    out.append(rect(x0 + 4, top + 4, x1 - x0 - 8, 8, OUT, op=0.25))
    if frame > 0:
        surface = top + RIM + 2 - level * (RIM - 6)
        out += heap(kind, x0 + 5, x1 - 5, surface, top + RIM + 6)
    out.append(rect(x0, top, x1 - x0, RIM + 6, None, rx=6, stroke=True))
    # The box's front: steel, with a band in the filling's colour.
    out.append(box(x0, top + RIM, x1 - x0, bottom - top - RIM, STEEL, rx=6))
    out.append(rect(x0 + 14, top + RIM + 16, x1 - x0 - 28, 16, colour, rx=5, stroke=True, sw=2))
    out.append(glint(x0 + 8, top + RIM + 6, 30, 5))
    return out


def slot(kind, frame):
    """The hole in the counter around a pressed box: the cut's apricot lip, its wooden inner wall seen
    deeper each frame, the dark gap below, and a bounce mark at each side (one more each frame)."""
    name, frames, size, (gx, gy), (rx0, rx1), colour, bname, (bx, by) = BOXES[kind]
    x0, x1 = rx0 - bx - 4, rx1 - bx + 4
    top = TOP - by - 4
    w, h = x1 - x0, BOTTOM - TOP + 4
    wall = 10 + frame * 8
    out = [rect(x0, top, w, h, APRICOT, rx=8)]
    out.append(rect(x0 + 6, top + 6, w - 12, h - 12, CHAR, rx=6))
    out.append(rect(x0 + 6, top + 6, w - 12, wall, WOOD, rx=6))
    for x in range(int(x0 + 30), int(x1 - 20), 40):  # the planks of the inner wall
        out.append(line([(x, top + 8), (x, top + 4 + wall)], sw=2, op=0.35))
    out.append(rect(x0 + 6, top + 6 + wall - 4, w - 12, 4, OUT, op=0.22))
    out.append(shade(f"M{f(x1 - 6)},{f(top + 6)} L{f(x1 - 6)},{f(top + h - 6)} L{f(x0 + w * 0.35)},{f(top + h - 6)} Z"))
    out.append(rect(x0 + 6, top + 6, w - 12, h - 12, None, rx=6, stroke=True, sw=2))
    out.append(rect(x0, top, w, h, None, rx=8, stroke=True))
    for n in range(frame + 1):
        dx = 8 + n * 7
        out.append(line([(x0 - dx, top + 10), (x0 - dx, top + 30)], sw=3, op=0.6))
        out.append(line([(x1 + dx, top + 10), (x1 + dx, top + 30)], sw=3, op=0.6))
    return out


def build():
    for kind, (name, frames, (w, h), *_rest) in BOXES.items():
        write(name, w, h, [gauge(kind, k) for k in range(frames)])
        bname = _rest[3]
        bw, bh = (240, 130) if kind == "meat" else (230, 120)
        write(bname, bw, bh, [slot(kind, k) for k in range(3)])
