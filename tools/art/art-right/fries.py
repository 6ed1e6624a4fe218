"""The fries station: fryer body, basket, lights, oil bubbles, smoke, bags, potatoes and the cut bundles."""
import random

from shapes import Svg, rect_d, poly_d, rotated_rect_d, f

# The fryer body's oil line, in body rows: the basket (drawn behind the body) shows above it.
OIL_TOP = 58
RIM_TOP = 76


def fryer(level):
    s = Svg(260, 220)
    # Side walls of the vat rise above the oil; the basket hangs between them.
    wall_top = 26 - 6 * level
    for x in (12, 226):
        s.rect(x, wall_top, 22, RIM_TOP - wall_top + 8, r=6, fill="steel")
        s.shade_rect(x, wall_top, 22, RIM_TOP - wall_top + 8, r=6, band=7)
    # Heat over the vat: faint, so the basket behind shows through, but part of the fryer's
    # picture, so a press on the basket (where players tap for the fries) lands on the fryer.
    s.rect(30, 4, 200, OIL_TOP, r=16, fill="white", line=False, opacity=0.14)
    # The hot oil seen over the front rim.
    s.rect(28, OIL_TOP, 204, RIM_TOP - OIL_TOP + 6, r=6, fill="apricot")
    s.stroke(f"M42 {OIL_TOP + 7}Q72 {OIL_TOP + 3} 102 {OIL_TOP + 7}T162 {OIL_TOP + 7}T218 {OIL_TOP + 7}",
             colour="fry-gold", width=3)
    # The cabinet: front rim, front panel and feet.
    for x in (30, 206):
        s.rect(x, 200, 24, 16, r=4, fill="iron")
    s.rect(8, RIM_TOP, 244, 128, r=10, fill="steel")
    s.shade_rect(8, RIM_TOP, 244, 128, r=10, band=22)
    s.rect(8, RIM_TOP, 244, 16, r=6, fill="steel")
    s.glint(rect_d(16, RIM_TOP + 4, 120, 4, 2))
    # Control panel: the lamp's bezel on the left, the timer's window on the right.
    s.rect(48, 112, 164, 60, r=10, fill="iron")
    s.circle(77, 131, 15, fill="char")
    s.rect(122, 128, 58, 40, r=6, fill="cream")
    # Knobs under the panel.
    knobs = [(70, 186), (130, 186), (190, 186)][: 1 + level]
    for kx, ky in knobs:
        s.circle(kx, ky, 7, fill="char" if level == 0 else ("tomato" if level == 1 else "fry-gold"))
    # Upgrades show as a trim stripe along the rim.
    if level >= 1:
        s.rect(8, RIM_TOP + 22, 244, 8, r=2, fill="tomato" if level == 1 else "mint")
    if level >= 2:
        s.rect(22, 96 + 0, 16, 96, r=5, fill="iron")
        s.rect(222, 96, 16, 96, r=5, fill="iron")
    return s


def fry(s, x, y, length, angle, fill="fry-gold", w=9):
    s.path(rotated_rect_d(x, y, length, w, angle), fill=fill)


def basket(full):
    """Wire basket hanging from its handle; frames 1..6 bob the fries, 6 is the finished load."""
    s = Svg(150, 110)
    # Handle up to the right.
    s.path(poly_d([(112, 44), (132, 10), (140, 14), (122, 46)]), fill="iron")
    s.rect(124, 2, 22, 16, r=6, fill="wood")
    s.shade_rect(124, 2, 22, 16, r=6, band=5)
    # Mesh: a see-through body with its wires.
    body = poly_d([(16, 42), (134, 42), (126, 104), (24, 104)])
    s.path(body, fill="iron", line=False, opacity=0.35)
    if full:
        # A heap whose top rises with the frame: 1 deep in the basket, 6 heaped to the rim.
        rnd = random.Random(100 + full)
        top = 78 - 7 * full
        for i in range(26):
            y = top + (98 - top) * ((i * 7) % 26) / 26
            half = 52 - (y - 42) * 0.13 - 14
            x = 75 + rnd.uniform(-half, half)
            fry(s, x, y, rnd.uniform(24, 32), rnd.uniform(-35, 35))
        for i in range(5):
            fry(s, 38 + i * 18 + rnd.uniform(-4, 4), top - 2, 22, -90 + rnd.uniform(-25, 25))
    for x in range(35, 130, 16):
        s.line(x, 44, x - (x - 75) * 0.12, 102, colour="iron", width=1.5)
    for y in range(58, 104, 16):
        s.line(18 + (y - 42) * 0.13, y, 132 - (y - 42) * 0.13, y, colour="iron", width=1.5)
    s.path(body, fill=None)
    s.rect(10, 36, 130, 10, r=4, fill="steel")
    return s


def fryer_behind():
    """Oil running off the raised basket back into the vat."""
    s = Svg(150, 60)
    rnd = random.Random(7)
    for x in range(30, 124, 14):
        ln = rnd.uniform(10, 22)
        s.path(f"M{x - 2} 0H{x + 2}V{f(ln - 3)}A3 3 0 0 1 {x - 2} {f(ln - 3)}Z", fill="apricot", line=False)
        s.circle(x, ln + 6, 3, fill="apricot", line=False)
    s.ellipse(75, 44, 62, 10, fill="apricot", line=False, opacity=0.6)
    return s


def fryer_bubble():
    s = Svg(20, 20)
    s.circle(10, 10, 7.5, fill="mayo")
    s.shade_ellipse(10, 10, 7.5, 7.5)
    s.circle(7.5, 7.5, 2, fill="white", line=False)
    return s


def fryer_light(level, state):
    """Lamp frames: 0 off, 1 idle flash, 2 frying, 3 ready."""
    s = Svg(24, 24)
    colour = ["iron", "fry-gold", "tomato", "mint"][state]
    if level == 0:
        s.circle(12, 12, 9.5, fill=colour)
    elif level == 1:
        s.circle(12, 12, 10, fill="steel")
        s.circle(12, 12, 6, fill=colour)
    else:
        s.rect(2.5, 2.5, 19, 19, r=5, fill=colour)
    if state:
        s.circle(9, 9, 2.5, fill="white", line=False, opacity=0.7)
    return s


def smoke(n):
    s = Svg(80, 80)
    rnd = random.Random(40 + n)
    blobs = [(40 + rnd.uniform(-14, 14), 40 + rnd.uniform(-14, 14), rnd.uniform(11, 19)) for _ in range(3 + n % 3)]
    for x, y, r in blobs:
        s.circle(x, y, r, fill="silver", line=False, opacity=0.9)
    for x, y, r in blobs:
        s.circle(x - r * 0.3, y - r * 0.3, r * 0.45, fill="white", line=False, opacity=0.6)
    return s


def paper_bag(s, cx, top, bottom, wt, wb, filled):
    """An open paper bag standing, mouth at `top`."""
    l, r = cx - wt / 2, cx + wt / 2
    if filled:
        # The fries peek a few pixels over the mouth only: a bag standing on the counter stays below
        # the counter's back edge, clear of the customers' hearts and balloons behind it.
        rnd = random.Random(11)
        for i in range(9):
            x = l + 6 + i * (wt - 12) / 8
            fry(s, x, top + 4 + rnd.uniform(-1.5, 1.5), rnd.uniform(14, 17), -90 + rnd.uniform(-14, 14))
    else:
        s.ellipse(cx, top + 3, wt / 2 - 3, 5, fill="char", line=False)
    zig = [(l, top)]
    for i in range(1, 8):
        zig.append((l + i * wt / 8, top + (4 if i % 2 else 0)))
    zig.append((r, top))
    body = zig + [(cx + wb / 2, bottom), (cx - wb / 2, bottom)]
    s.poly(body, fill="crust")
    s.shade(poly_d([(r - 12, top + 4), (r, top), (cx + wb / 2, bottom), (cx - wb / 2, bottom),
                    (cx - wb / 2 + 2, bottom - 8), (cx + wb / 2 - 12, bottom - 8)]))
    s.line(cx - wb / 2 + 10, bottom - 10, cx - wt / 2 + 10, top + 14, colour="apricot", width=2)
    # A red stripe: the kitchen's fries bag.
    s.path(poly_d([(l + (wt - wb) / 2 * 0.45, top + 30), (r - (wt - wb) / 2 * 0.45, top + 30),
                   (r - (wt - wb) / 2 * 0.55, top + 42), (l + (wt - wb) / 2 * 0.55, top + 42)]),
           fill="tomato", line=False)
    s.poly(body, fill=None)


def bag_slot(filled):
    s = Svg(70, 100)
    paper_bag(s, 35, 30, 96, 58, 48, filled)
    return s


def folded_bag_shape(s):
    s.path(poly_d([(3, 5), (7, 3), (11, 5), (15, 3), (57, 3), (57, 17), (3, 17)]), fill="crust")
    s.shade(rect_d(4, 12, 52, 4, 1))
    s.rect(26, 4, 6, 12, fill="tomato", line=False)
    s.line(46, 4, 46, 16, colour="apricot", width=2)


def bag_folded():
    """A flat folded bag lying along +x: mouth at the left, bottom at the right."""
    s = Svg(60, 20)
    folded_bag_shape(s)
    return s


# The stack is the three folded bags where the fan draws them at rest, in its order: offsets from the
# stack's point and the game's angles (counter-clockwise, so the file turns them the other way). A
# folded bag's origin lies 5 pixels from its middle towards its bottom (BAG_ORIGIN): standing at the
# stack's point (y 753) its bottom then ends at 778, inside a 780-high view.
STACK_BAGS = [(18, 5, -93), (4, 5, -80), (-13, 5, -65)]
BAG_ORIGIN = (35, 10)


def bag_stack():
    s = Svg(80, 120)
    for dx, dy, angle in STACK_BAGS:
        s.add(f'<g transform="translate({40 + dx} {60 + dy}) rotate({-angle}) translate({-BAG_ORIGIN[0]} {-BAG_ORIGIN[1]})">')
        folded_bag_shape(s)
        s.add("</g>")
    return s


def potato(variant):
    s = Svg(50, 40)
    shapes = [
        "M6 22C4 10 18 4 28 5C40 6 47 14 45 23C43 33 30 37 19 35C10 33 7 29 6 22Z",
        "M5 19C6 9 16 5 26 6C38 7 46 12 45 21C44 30 37 36 25 35C13 34 4 29 5 19Z",
        "M8 24C5 14 13 5 25 5C36 5 44 10 44 20C44 31 34 35 24 35C15 35 10 31 8 24Z",
    ]
    d = shapes[variant]
    s.path(d, fill="crust")
    s.shade_ellipse(25, 20, 20, 15, 0.45)
    for x, y in [(17, 14), (32, 20), (24, 27)][: 2 + variant % 2]:
        s.ellipse(x, y, 2.2, 1.4, fill="char", line=False)
    s.glint("M13 12Q18 8 24 9L23 11Q18 11 14 14Z")
    s.path(d, fill=None)
    return s


def potato_bar(frame):
    s = Svg(90, 18)
    if frame == 0:
        s.rect(1.5, 1.5, 87, 15, r=6, fill="char", line=False)
    elif frame == 1:
        # The fill's left end is its growing tip once the game mirrors it.
        s.path("M6 3H90V15H6A5 6 0 0 1 6 3Z", fill="fry-gold", line=False)
        s.rect(6, 4.5, 84, 3, fill="white", line=False, opacity=0.5)
    else:
        s.rect(1.5, 1.5, 87, 15, r=6, fill=None)
    return s


def patata_cuts(n):
    """Three potatoes cut into sticks: 0 whole, 1..3 being cut, 4..8 the bundle drawing tighter."""
    s = Svg(120, 80)
    rnd = random.Random(3)
    if n <= 3:
        centres = [(38, 40), (62, 34), (84, 44)]
        for i, (cx, cy) in enumerate(centres):
            if n < 2:
                s.ellipse(cx, cy, 22, 16, fill="crust")
                s.shade_ellipse(cx, cy, 22, 16)
                if n == 1:
                    for k in (-8, 0, 8):
                        s.line(cx + k, cy - 14, cx + k, cy + 14, colour="cream", width=2.5)
            else:
                # Slabs fanning out, then sticks.
                for k in range(4 if n == 2 else 6):
                    off = (k - (1.5 if n == 2 else 2.5)) * (10 if n == 2 else 7)
                    fry(s, cx + off, cy + rnd.uniform(-2, 2), 30, 90 + off * 0.8, fill="cream")
        return s
    # Sticks lie side by side, one above the other; the bundle draws tighter up to frame 8.
    spread = (8 - n) * 0.8
    for i in range(7):
        y = 40 + (i - 3) * (6 + spread)
        fry(s, 60 + rnd.uniform(-4, 4) * (1 + spread), y, 70, rnd.uniform(-3, 3) * (1 + spread / 2), fill="cream")
    return s


def fryer_patata(n):
    """The fried load flying to the fries box: a bundle that loosens as it goes."""
    s = Svg(120, 80)
    rnd = random.Random(9)
    spread = n * 0.5
    for i in range(7):
        y = 40 + (i - 3) * (5 + spread)
        fry(s, 60 + rnd.uniform(-4, 4) * (1 + spread), y, 60, rnd.uniform(-3, 3) * (1 + spread / 2))
    return s


def build():
    """Every sprite of the station: name -> frames."""
    out = {
        "spr_fryer": [fryer(lv) for lv in range(3)],
        "spr_fryer_basket": [basket(k) for k in range(7)],
        "spr_fryer_behind": [fryer_behind()],
        "spr_fryer_bubble": [fryer_bubble()],
        "spr_smoke": [smoke(k) for k in range(9)],
        "spr_bag_stack": [bag_stack()],
        "spr_bag_slot": [bag_slot(False), bag_slot(True)],
        "spr_fries_bag_take": [bag_slot(False), bag_slot(True)],
        "spr_bag_folded": [bag_folded()],
        "spr_potato_1": [potato(0)],
        "spr_potato_2": [potato(1)],
        "spr_potato_3": [potato(2)],
        "spr_potato_bar": [potato_bar(k) for k in range(3)],
        "spr_patata_cuts": [patata_cuts(k) for k in range(9)],
        "spr_fryer_patata": [fryer_patata(k) for k in range(9)],
    }
    for lv in range(3):
        out[f"spr_fryer_light_{lv}"] = [fryer_light(lv, k) for k in range(4)]
    return out
