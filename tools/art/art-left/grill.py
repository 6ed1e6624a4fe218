"""The grill (the heater) at its three levels: the griddle of levels 0 and 1, the back plates, the
level-2 flaps, the glows, the lamps, and the heat that climbs a roll while it toasts.

Room places (from the heater's drawing): the griddle is centred at (1227, 719), the roll places at
(1226, 674) (1225, 717) (1224, 760); at level 2 the flaps hang from (1122, 699 + 46 k)."""
from svg import *

HOT = "#f28c28"


def griddle(lanes=False, lamp_panel=False):
    # Its body starts 26 px in (room x 1123), just left of the rolls, clear of the kibbeh tray, and
    # ends at room y 780, the bottom edge of a 1600 x 780 or 21:9 view, under the third roll's place.
    out = [box(26, 24, 222, 135, IRON, rx=10)]
    out.append(rect(36, 32, 202, 119, STEEL, rx=6, stroke=True))
    for y in range(44, 145, 13):
        out.append(line([(46, y), (228, y)], sw=3, colour=IRON, op=0.8))
    if lanes:
        for y in (76, 119, 148):
            out.append(rect(36, y - 2, 202, 5, CHAR, op=0.7))
    out.append(shade("M238,32 L238,151 L70,151 Z"))
    out.append(glint(44, 38, 60, 5))
    out.append(rect(22, 8, 232, 22, IRON, rx=6, stroke=True))
    out.append(rect(34, 14, 208, 6, TOMATO, rx=3, op=0.8))
    if lamp_panel:
        # The level-1 lamps light on the top bar (room y 638), above the rolls.
        out.append(rect(64, 9, 72, 20, CHAR, rx=5, stroke=True))
        for x in (79, 100, 121):
            out.append(ell(x, 19, 6, 6, OUT, op=0.6))
    return out


def drip_tray():
    """Levels 0 and 1: the steel tray beside the griddle that catches its fat (its top left shows)."""
    out = [box(4, 6, 252, 150, STEEL, rx=12)]
    out.append(rect(20, 18, 220, 30, IRON, rx=8, stroke=True))
    out.append(rect(28, 26, 120, 8, FRY, rx=4, op=0.6))
    out.append(glint(16, 10, 60, 4))
    return out


def lane_bed():
    """Level 2: the iron bed of the three lanes, behind the rolls and the flaps. Its origin (140, 158)
    puts it at x 1108..1368, y 636..780 when drawn at (1248, 794): it ends inside a 1600 x 780 or 21:9
    view, the third lane cut short under the third roll's place. The lamps light on its top rim."""
    out = [box(4, 4, 252, 138, IRON, rx=12)]
    for k in range(3):
        y = 38 + 43 * k
        out.append(rect(18, y - 22, 224, min(44, 136 - (y - 22)), CHAR, rx=10))
        for gx in range(30, 236, 16):
            out.append(line([(gx, y - 16), (gx, min(y + 16, 132))], sw=3, colour=IRON))
    out.append(glint(16, 8, 80, 4))
    return out


def flap(k):
    """A lane's hinged lid: a steel bar under the roll's lower half, hinge left, handle right. The
    sprite's origin lies 34 rows below the frame's top, so the third flap (drawn at room y 791) ends
    at 780, inside a 1600 x 780 or 21:9 view."""
    out = [box(3, 3, 206, 18, STEEL, rx=7)]
    out.append(line([(22, 12), (190, 12)], sw=2, colour=IRON))
    out.append(ell(9, 9, 6, 6, IRON, stroke=True))
    out.append(rect(196, 4, 22, 16, WOOD, rx=6, stroke=True))
    out.append(glint(20, 5, 50 + 6 * k, 3))
    return out


def glow_ellipse(w, h, colours):
    out = []
    for n, (c, op) in enumerate(colours):
        k = 1 - n * 0.22
        out.append(ell(w / 2, h / 2, w / 2 * k - 1, h / 2 * k - 1, c, op=op))
    return out


def place_glow(k):
    out = [rect(4, 4, 192, 42, TOMATO, rx=21, op=0.8)]
    out.append(rect(20, 12 + k, 160, 24 - 2 * k, HOT, rx=12, op=0.9))
    out.append(rect(50, 20, 100 - 10 * k, 8, FRY, rx=4))
    return out


def lamp(size, colour):
    r = size / 2 - 2
    return [ell(size / 2, size / 2, r, r, colour, stroke=True, sw=2),
            ell(size / 2 - r * 0.3, size / 2 - r * 0.3, r * 0.35, r * 0.35, WHITE, op=0.5)]


def heat(w, h, colour):
    """The roll's silhouette, for the heat rising in it (no outline: it lies over the roll)."""
    return [rect(1, 1, w - 2, h - 2, colour, rx=(h - 2) / 2)]


def narrowed(items):
    """The griddle drawn 260 wide squeezed into its 196-wide sprite, which leaves the fillings' boxes
    beside it their own press areas."""
    return ['<g transform="scale(0.75 1)">'] + items + ["</g>"]


def build():
    write("spr_heater_0", 196, 200, [narrowed(griddle())])
    write("spr_grill_1", 196, 200, [narrowed(griddle(lanes=True, lamp_panel=True))])
    write("spr_grill_back", 260, 160, [drip_tray()])
    write("spr_grill_back_2", 260, 160, [lane_bed()])
    write("spr_grill_2_flaps", 220, 46, [flap(k) for k in range(3)])
    write("spr_grill_glow", 300, 180, [glow_ellipse(300, 180, [(HOT, 0.5), (FRY, 0.5), (FRY, 0.6)])])
    write("spr_grill_place_glow", 200, 50, [place_glow(k) for k in range(3)])
    # Level 1: frame 0 heating, frame 1 ready. Level 2: a place heating, its origin 172 rows below the
    # lamp so that drawn at room y 812 it lights on the bed's top rim (y 646), inside a 780-high view.
    write("spr_grill_lamps_1", 14, 14, [lamp(14, FRY), lamp(14, MINT)])
    write("spr_grill_lamp_2", 16, 16, [lamp(16, TOMATO)])
    write("spr_grill_heat_fill", 186, 59, [heat(186, 59, HOT)])
    write("spr_grill_heat_edge", 186, 61, [heat(186, 61, FRY)])
