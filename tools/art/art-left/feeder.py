"""The bread feeder: a crate holding a stack of flat breads (tapped to throw one), and at level 1 its
machine parts behind and in front of the crate with the lamp that blinks after each throw.

The machine parts are placed with their origin at (43, 123), so that drawn at the crate's start
point moved by (-37, +53) they sit around the crate (160 x 140 centred on it)."""
from svg import *


def crate():
    """The crate keeps below the filling boxes' front (room y 659 down), right of the juice rack and
    left of the paper stack (room x 370..482)."""
    out = [box(60, 84, 112, 72, WOOD, rx=8)]
    # The breads, stacked, seen a little from above.
    for n in range(5):
        y = 100 - n * 9
        out.append(ell(116, y, 52, 15, DOUGH, stroke=True))
        out.append(ell(98 - n * 3, y - 4, 8, 3.5, CRUST, op=0.5))
    out.append(glint(84, 56, 28, 4))
    # The crate's front boards over the lower breads.
    out.append(box(60, 96, 112, 60, WOOD, rx=8))
    for y in (116, 136):
        out.append(line([(70, y), (162, y)], sw=2, op=0.6))
    out.append(rect(92, 104, 48, 10, APRICOT, rx=5, stroke=True, sw=2))
    return out


def machine_behind():
    out = [box(8, 40, 144, 92, IRON, rx=10)]
    out.append(rect(22, 50, 116, 50, CHAR, rx=8, op=0.6))
    for x in (40, 80, 120):
        out.append(line([(x, 54), (x, 96)], sw=3, colour=STEEL))
    return out


def machine_front():
    out = []
    for x in (6, 140):
        out.append(box(x, 60, 14, 76, STEEL, rx=5))
    out.append(box(2, 108, 156, 28, STEEL, rx=8))
    out.append(rect(30, 115, 26, 16, CHAR, rx=6, stroke=True, sw=2))   # the lamp's socket
    out.append(glint(12, 112, 40, 4))
    return out


def light(on):
    return [ell(12, 12, 9, 9, MINT if on else IRON, stroke=True),
            ell(9, 9, 3.5, 3.5, WHITE, op=0.5 if on else 0.25)]


def build():
    write("spr_bread_feeder", 200, 160, [crate()])
    write("spr_feeder_behind", 160, 140, [machine_behind()])
    write("spr_feeder_front", 160, 140, [machine_front()])
    write("spr_feeder_light", 24, 24, [light(False), light(True)])
