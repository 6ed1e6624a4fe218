"""The cola machine with its taps, cups, streams and drinks, and the juice glasses."""
import random

from shapes import Svg, rect_d, poly_d, f

DRINKS = ["orange", "cola"]  # tap a, tap b
KNOBS = ["iron", "sky-deep", "fry-gold"]  # by machine level

# The clear cup, in its own 60 x 90 frame: rim at row 10, bottom at row 86.
CUP_TOP, CUP_BOTTOM = 10, 86
CUP_TOP_L, CUP_TOP_R, CUP_BOT_L, CUP_BOT_R = 5, 55, 11, 49
# The drink sprite lies 5 px right and 14 px down of the cup's corner (its centre is 4 px lower).
DRINK_DX, DRINK_DY = 5, 14


def cup_x(row, side):
    t = (row - CUP_TOP) / (CUP_BOTTOM - CUP_TOP)
    if side < 0:
        return CUP_TOP_L + (CUP_BOT_L - CUP_TOP_L) * t
    return CUP_TOP_R + (CUP_BOT_R - CUP_TOP_R) * t


def cup_body_d():
    return (f"M{CUP_TOP_L} {CUP_TOP}L{CUP_BOT_L} {CUP_BOTTOM - 1}Q30 {CUP_BOTTOM + 4} {CUP_BOT_R} {CUP_BOTTOM - 1}"
            f"L{CUP_TOP_R} {CUP_TOP}Z")


def cup_back(s):
    s.path(cup_body_d(), fill="sky", line=False, opacity=0.3)
    s.stroke(f"M{CUP_TOP_L} {CUP_TOP}A25 5 0 0 1 {CUP_TOP_R} {CUP_TOP}", width=3)


def cup_front(s):
    s.path(cup_body_d(), fill="sky", line=False, opacity=0.12)
    s.shade(f"M{CUP_TOP_R - 9} {CUP_TOP + 4}L{CUP_BOT_R - 7} {CUP_BOTTOM - 2}L{CUP_BOT_R} {CUP_BOTTOM - 1}"
            f"L{CUP_TOP_R} {CUP_TOP}Z")
    s.glint(poly_d([(10, 16), (15, 16), (19, 78), (15, 78)]))
    s.stroke(f"M{CUP_TOP_L} {CUP_TOP}A25 5 0 0 0 {CUP_TOP_R} {CUP_TOP}", width=3)
    s.path(cup_body_d(), fill=None)


def liquid_d(level, dx=0, dy=0):
    """The drink's shape at fill level 1..20, in cup rows shifted by (dx, dy)."""
    top = 84 - 66 * level / 20
    lt, rt = cup_x(top, -1) + 2, cup_x(top, 1) - 2
    lb, rb = cup_x(84, -1) + 2, cup_x(84, 1) - 2
    d = (f"M{f(lt + dx)} {f(top + dy)}L{f(rt + dx)} {f(top + dy)}L{f(rb + dx)} {f(84 + dy)}"
         f"Q{f(30 + dx)} {f(88 + dy)} {f(lb + dx)} {f(84 + dy)}Z")
    return d, top


def drink(colour, level):
    s = Svg(50, 70)
    d, top = liquid_d(level, -DRINK_DX, -DRINK_DY)
    s.path(d, fill=colour, line=False)
    s.shade(poly_d([(cup_x(top, 1) - 12 - DRINK_DX, top - DRINK_DY), (cup_x(top, 1) - 2 - DRINK_DX, top - DRINK_DY),
                    (cup_x(83, 1) - 2 - DRINK_DX, 83 - DRINK_DY), (cup_x(83, 1) - 10 - DRINK_DX, 83 - DRINK_DY)]))
    surface = "fry-gold" if colour == "orange" else "crust"
    s.rect(cup_x(top, -1) + 2 - DRINK_DX, top - DRINK_DY, cup_x(top, 1) - cup_x(top, -1) - 4, 3,
           fill=surface, line=False)
    rnd = random.Random(level)
    for _ in range(level // 5):
        y = rnd.uniform(top + 6, 80)
        s.circle(rnd.uniform(cup_x(y, -1) + 6, cup_x(y, 1) - 6) - DRINK_DX, y - DRINK_DY, 1.6,
                 fill="white", line=False, opacity=0.6)
    return s


def foam(s, colour):
    top = 84 - 66
    tone = "mayo" if colour == "cola" else "fry-gold"
    s.path(f"M{f(cup_x(top, -1) + 1)} {top + 2}Q18 {top - 7} 30 {top - 3}Q42 {top - 8} {f(cup_x(top, 1) - 1)} {top + 2}Z",
           fill=tone, line=False)
    for x, y in [(16, top - 2), (27, top - 4), (40, top - 3)]:
        s.circle(x, y, 1.8, fill="white", line=False)


def full_cup(k, carried=False):
    s = Svg(60, 90)
    colour = DRINKS[k]
    cup_back(s)
    s.path(liquid_d(20)[0], fill=colour, line=False)
    foam(s, colour)
    if carried:
        for x, y in [(22, 4), (34, 2), (42, 6)]:
            s.circle(x, y, 2, fill="white", line=False, opacity=0.8)
    cup_front(s)
    return s


def cup_empty(part):
    s = Svg(60, 90)
    (cup_back if part == 0 else cup_front)(s)
    return s


def cup_stack():
    """Clear cups nested upright; drawn at the stack's foot."""
    s = Svg(70, 150)
    top, bottom = 12, 146
    s.path(f"M8 {top}L16 {bottom - 2}Q35 {bottom + 3} 54 {bottom - 2}L62 {top}Z", fill="sky", line=False, opacity=0.35)
    s.shade(f"M52 {top + 4}L46 {bottom - 3}L54 {bottom - 2}L62 {top}Z")
    s.glint(poly_d([(13, 20), (18, 20), (23, 138), (19, 138)]))
    for i, y in enumerate(range(top, top + 40, 8)):
        inset = i * 0.35
        s.stroke(f"M{f(8 + inset)} {y}A{f(27 - inset)} 5 0 0 0 {f(62 - inset)} {y}", width=3)
    s.stroke(f"M8 {top}A27 5 0 0 1 62 {top}", width=3)
    s.path(f"M8 {top}L16 {bottom - 2}Q35 {bottom + 3} 54 {bottom - 2}L62 {top}", fill=None)
    return s


def bubble():
    s = Svg(24, 24)
    s.circle(12, 12, 9, fill="mayo", opacity=0.85)
    s.circle(9, 9, 2.5, fill="white", line=False)
    return s


def stream(colour, frame):
    s = Svg(10, 95)
    s.rect(2, 0, 6, 95, fill=colour, line=False)
    light = "fry-gold" if colour == "orange" else "crust"
    for y in range(-8 + frame * 6, 95, 12):
        s.rect(3.5, y, 1.5, 6, fill=light, line=False)
    s.line(1.5, 0, 1.5, 95, width=1.5)
    s.line(8.5, 0, 8.5, 95, width=1.5)
    return s


def machine(level):
    s = Svg(200, 260)
    s.rect(6, 6, 188, 250, r=14, fill="tomato")
    s.shade_rect(6, 6, 188, 250, r=14, band=18)
    if level >= 1:
        s.rect(6, 64, 12, 180, r=4, fill="steel")
        s.rect(182, 64, 12, 180, r=4, fill="steel")
    if level >= 2:
        s.rect(24, 2, 152, 12, r=5, fill="fry-gold")
    # Header: the two drinks as badges.
    s.rect(20, 18, 160, 42, r=10, fill="cream")
    for cx, colour in ((64, "orange"), (136, "cola")):
        s.circle(cx, 39, 15, fill=colour)
        s.shade_ellipse(cx, 39, 15, 15)
        s.circle(cx - 5, 34, 3.5, fill="white", line=False, opacity=0.7)
        s.circle(cx + 4, 43, 2, fill="white", line=False, opacity=0.5)
    s.glint(rect_d(26, 22, 60, 4, 2))
    # The tap plate and the bay where the cups stand.
    s.rect(22, 66, 156, 52, r=8, fill="steel")
    s.rect(22, 122, 156, 122, r=8, fill="iron")
    s.shade(rect_d(150, 124, 26, 118, 6))
    s.rect(18, 234, 164, 14, r=4, fill="steel")
    for x in range(30, 176, 12):
        s.line(x, 238, x, 244, colour="iron", width=2)
    return s


def tap_lower(level):
    """The nozzle block; its spout's centre lies 3 px left of the block's centre."""
    s = Svg(50, 30)
    s.rect(16, 14, 12, 14, r=3, fill="steel")
    s.rect(5, 2, 40, 16, r=5, fill="steel")
    s.shade_rect(5, 2, 40, 16, r=5, band=5)
    s.rect(18, 25, 8, 3, fill=KNOBS[level], line=False)
    return s


def tap_lever(level, is_open):
    s = Svg(40, 50)
    if is_open:
        s.add('<g transform="rotate(18 20 44)">')
    s.rect(16, 12, 8, 34, r=3, fill="steel")
    s.ellipse(20, 12, 7, 7, fill=KNOBS[level])
    s.circle(18, 10, 2, fill="white", line=False, opacity=0.7)
    if is_open:
        s.add("</g>")
    s.rect(10, 40, 20, 9, r=3, fill="iron")
    return s


def juice_cup(style):
    """A glass of orange juice; 0 with a patterned band and mint leaves, 1 with an orange slice."""
    s = Svg(40, 70)
    body = "M5 10L9 64Q20 68 31 64L35 10Z"
    s.path(body, fill="sky", line=False, opacity=0.3)
    s.path("M6.5 20L9.8 63Q20 66.5 30.2 63L33.5 20Z", fill="orange", line=False)
    s.rect(6.5, 20, 27, 3, fill="fry-gold", line=False)
    s.shade("M26 22L26 64Q29 64 30.2 63L33.5 20Z")
    s.path(poly_d([(22, 30), (30, 1), (34, 2), (26, 31)]), fill="tomato" if style else "mint")
    if style == 0:
        s.rect(7, 40, 26, 9, fill="sky-deep", line=False)
        for x in (12, 20, 28):
            s.path(poly_d([(x, 41), (x + 3.5, 44.5), (x, 48), (x - 3.5, 44.5)]), fill="fry-gold", line=False)
    s.glint(poly_d([(9, 14), (12, 14), (14, 60), (11.5, 60)]))
    s.stroke("M5 10A15 4 0 0 0 35 10A15 4 0 0 0 5 10")
    s.path(body, fill=None)
    if style == 0:
        for dx, dy in ((-4, 1), (3, -1), (0, -2)):
            s.ellipse(12 + dx, 9 + dy, 4, 2.5, fill="mint", sw=2)
    else:
        s.path("M3 11A8 8 0 0 1 19 11Z", fill="orange", sw=2.5)
        s.path("M6 10.5A5 5 0 0 1 16 10.5Z", fill="fry-gold", line=False)
    return s


def build():
    out = {
        "spr_cola_machine": [machine(lv) for lv in range(3)],
        "spr_tap_lower": [tap_lower(lv) for lv in range(3)],
        "spr_tap_closed": [tap_lever(lv, False) for lv in range(3)],
        "spr_tap_open": [tap_lever(lv, True) for lv in range(3)],
        "spr_cup_full": [full_cup(0), full_cup(1)],
        "spr_cup_carried": [full_cup(0, True), full_cup(1, True)],
        "spr_cup_empty": [cup_empty(0), cup_empty(1)],
        "spr_cup_stack": [cup_stack()],
        "spr_cup_bubble": [bubble()],
        "spr_cup_bubble_carried": [bubble()],
        "spr_cola_stream_a": [stream("orange", k) for k in range(2)],
        "spr_cola_stream_b": [stream("cola", k) for k in range(2)],
        "spr_drink_a": [drink("orange", k + 1) for k in range(20)],
        "spr_drink_b": [drink("cola", k + 1) for k in range(20)],
        "spr_juice_cup": [juice_cup(0), juice_cup(1)],
    }
    return out
