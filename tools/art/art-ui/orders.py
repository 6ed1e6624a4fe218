"""The order balloon, the icons of its rows (open and delivered), the leave-out marks and the tick."""
from svg import Svg, W, OUT, c, f, mix, path, thing, glint, stroke_line, rrect_d, circle_d, ellipse_d, poly_d

# Rows of each balloon relative to its origin (the game lays the rows out; the picture fits them):
# (first row, last row). Icons reach 20 above and below a row.
ROWS = {1: (11, 11), 2: (-15, 55), 3: (-35, 75), 4: (-53, 96), 5: (-74, 107)}
MARGIN, TAIL = 8, 15


def balloon(kinds):
    first, last = ROWS[kinds]
    top, bottom = first - 36 - MARGIN // 2, last + 20 + MARGIN
    h = bottom - top + TAIL + 3
    oy = TAIL + 2 - top
    svg = Svg(110, h)
    x0, y0, bw, bh = 2.5, TAIL + 1.5, 105, bottom - top
    # The tail points up and a little right, where the customer's head is.
    tail = poly_d([(58, y0 + 3), (84, y0 + 3), (90, y0 - TAIL + 1.5)])
    thing(svg, tail, "cream")
    thing(svg, rrect_d(x0, y0, bw, bh, 12), "cream", shade=7)
    # The tail's inside over the balloon's top edge, so the two read as one outline.
    svg.add(path(poly_d([(61.5, y0 + 4.5), (81.2, y0 + 4.5), (86.5, y0 - TAIL + 7)]), "cream", None))
    return [svg], (55, oy)


def ink(name, done):
    """Delivered things are washed out towards the balloon, in the same outline."""
    return mix(name, "cream", 0.6) if done else c(name)


def sandwich(svg, cx, cy, length, thick, angle, done):
    t = "rotate(%s %s %s)" % (f(angle), f(cx), f(cy))
    x0, y0 = cx - length / 2, cy - thick / 2
    g = Svg(0, 0)
    thing(g, rrect_d(x0, y0, length, thick, thick / 2), ink("crust", done), shade=3)
    # Fillings at the open end, the paper round the other.
    g.add(path(ellipse_d(x0 + length - 6, cy, 4.5, thick / 2 - 2.5), ink("shawarma", done), None))
    g.add(path(circle_d(x0 + length - 9, cy - 2.5, 2.2), ink("pickle", done), None))
    g.add(path(circle_d(x0 + length - 4.5, cy + 3, 1.8), ink("mayo", done), None))
    paper = rrect_d(x0 - 1.5, y0 - 2, length * 0.5, thick + 4, 4)
    thing(g, paper, ink("paper", done), shade=2.5)
    g.add(path("M%s %sL%s %s" % (f(x0 + length * 0.16), f(y0 - 1), f(x0 + length * 0.12), f(y0 + thick + 1)),
               "none", ink("grout", done), 1.6))
    g.add(path("M%s %sL%s %s" % (f(x0 + length * 0.32), f(y0 - 1), f(x0 + length * 0.28), f(y0 + thick + 1)),
               "none", ink("grout", done), 1.6))
    svg.defs += g.defs
    svg.ids += g.ids
    svg.add('<g transform="%s">%s</g>' % (t, "".join(g.body)))


def sandwich_side():
    return [draw(48, 40, lambda s: sandwich(s, 24, 20, 38, 17, -12, d)) for d in (False, True)]


def sandwich_stacked():
    # Leaves the right of the frame to the leave-out marks drawn beside it.
    return [draw(48, 40, lambda s: sandwich(s, 19, 20, 32, 14, -6, d)) for d in (False, True)]


def draw(w, h, fn):
    svg = Svg(w, h)
    fn(svg)
    return svg


def fries_bag(svg, cx, cy, done, scale=1.0):
    k = scale
    for i, (dx, top, rot) in enumerate(((-7, -14, -12), (-2, -17, -4), (3, -15, 5), (8, -13, 14), (0, -12, 0))):
        x = cx + dx * k
        d = rrect_d(x - 2.2 * k, cy + top * k, 4.4 * k, 16 * k, 1.5)
        thing(svg, d, ink("fry-gold", done), width=2, transform="rotate(%s %s %s)" % (rot, f(x), f(cy)))
    bag = poly_d([(cx - 12 * k, cy - 3 * k), (cx + 12 * k, cy - 3 * k), (cx + 9 * k, cy + 16 * k),
                  (cx - 9 * k, cy + 16 * k)])
    thing(svg, bag, ink("crust", done), shade=3)
    svg.add(path(poly_d([(cx - 11.2 * k, cy + 2 * k), (cx + 11.2 * k, cy + 2 * k), (cx + 10.5 * k, cy + 6 * k),
                         (cx - 10.5 * k, cy + 6 * k)]), ink("tomato", done), None))


def fries():
    return [draw(40, 40, lambda s: fries_bag(s, 20, 21, d)) for d in (False, True)]


def cup(svg, drink, done):
    body = poly_d([(9, 10), (31, 10), (28, 37), (12, 37)])
    svg.add(path(poly_d([(23, 11), (28, 2)], False), "none", OUT, 3 + 2 * 1.5))
    svg.add(path(poly_d([(23, 11), (28, 2)], False), "none", ink("tomato", done), 3))
    thing(svg, body, mix("sky", "paper", 0.45) if not done else ink(mix("sky", "paper", 0.45), True))
    svg.add(path(poly_d([(10.3, 15), (29.7, 15), (27.6, 35.6), (12.4, 35.6)]), ink(drink, done), None))
    for x, y, r in ((16, 28, 1.6), (22, 22, 1.3), (25, 30, 1.1), (18, 19, 1.0)):
        svg.add(path(circle_d(x, y, r), ink("paper", done), None))
    svg.add(glint(13.5, 16, 1.8, 6, -8))
    svg.add(path(body, "none", OUT, W))
    svg.add(path("M7 10H33", "none", OUT, W))


def cola():
    # 0 the drink of tap a (orange soda), 1 of tap b (cola); 2 and 3 the same delivered.
    return [draw(40, 40, lambda s: cup(s, drink, d)) for d in (False, True) for drink in ("orange", "cola")]


def juice_glass(svg, arabic, done):
    if arabic:
        # A small tulip glass on a saucer, the way juice and tea are served in the street.
        svg.add(path(ellipse_d(20, 35, 14, 3.5), ink("steel", done), OUT, W))
        outline = "M10.5 8 C10.5 17 16 20 16 27 C16 30 12.5 31 12.5 33.5 H27.5 C27.5 31 24 30 24 27 C24 20 29.5 17 29.5 8 Z"
        liquid = "M11 13 H29 C28.4 19 24 21.5 24 27 C24 29.5 26.6 31 26.8 33 H13.2 C13.4 31 16 29.5 16 27 C16 21.5 11.6 19 11 13 Z"
    else:
        outline = "M9 8 H31 L28.5 35 C28.3 36.5 27.5 37 26 37 H14 C12.5 37 11.7 36.5 11.5 35 Z"
        liquid = "M10 14 H30 L27.6 35.4 H12.4 Z"
    svg.add(path(outline, ink(mix("sky", "paper", 0.45), done), None))
    svg.add(path(liquid, ink("orange", done), None))
    svg.add(glint(13.8 if arabic else 13.5, 16, 1.6, 5, -6))
    svg.add(path(outline, "none", OUT, W))
    # An orange slice on the rim.
    sx, sy = (27, 8) if not arabic else (27.5, 8)
    svg.add(path("M%s %sA7 7 0 0 0 %s %sZ" % (f(sx - 7), f(sy), f(sx + 7), f(sy)), ink("orange", done), OUT, 2))
    svg.add(path("M%s %sA4.4 4.4 0 0 0 %s %s" % (f(sx - 4.4), f(sy), f(sx + 4.4), f(sy)), "none",
                 ink("fry-gold", done), 1.4))


def juice_ar():
    return [draw(40, 40, lambda s: juice_glass(s, True, d)) for d in (False, True)]


def juice():
    return [draw(40, 40, lambda s: juice_glass(s, False, d)) for d in (False, True)]


def kibbeh_piece(svg, cx, cy, length, thick, angle, colour, crust, width=W):
    t = "rotate(%s %s %s)" % (f(angle), f(cx), f(cy))
    d = ("M%s %s C%s %s %s %s %s %s C%s %s %s %s %s %sZ"
         % (f(cx - length / 2), f(cy), f(cx - length / 4), f(cy - thick * 0.7), f(cx + length / 4), f(cy - thick * 0.7),
            f(cx + length / 2), f(cy), f(cx + length / 4), f(cy + thick * 0.7), f(cx - length / 4),
            f(cy + thick * 0.7), f(cx - length / 2), f(cy)))
    thing(svg, d, colour, shade=thick * 0.22, width=width, transform=t)
    for k in (-0.18, 0.06, 0.28):
        x = cx + length * k
        svg.add('<g transform="%s">%s</g>' % (t, path("M%s %sL%s %s" % (f(x - 2), f(cy - thick * 0.3), f(x + 2),
                                                                      f(cy + thick * 0.25)), "none", crust, 1.3)))


def kibbeh_plate(svg, done):
    svg.add(path(ellipse_d(20, 30, 17, 6), ink("paper", done), OUT, W))
    svg.add(path(ellipse_d(20, 29, 11, 3.2), "none", ink("grout", done), 1.4))
    kibbeh_piece(svg, 15, 22, 20, 11, -16, ink("kibbeh", done), ink("char", done))
    kibbeh_piece(svg, 25, 22, 20, 11, 14, ink("kibbeh", done), ink("char", done))


def kibbeh():
    return [draw(40, 40, lambda s: kibbeh_plate(s, d)) for d in (False, True)]


# Leave-out marks: a picture of the filling, struck through in red.
def pictogram(svg, kind, cx, cy, k=1.0):
    if kind == 0:  # pickles: a pickle and a slice
        svg.add(path(ellipse_d(cx - 1 * k, cy, 8 * k, 4 * k), c("pickle"), OUT, 1.5,
                     ' transform="rotate(-35 %s %s)"' % (f(cx), f(cy))))
        for dx, dy in ((-3, 1), (0, -1), (3, -3)):
            svg.add(path(circle_d(cx + dx * k, cy + dy * k, 0.8 * k), mix("pickle", "outline", 0.45), None))
    elif kind == 1:  # mayo: a dollop
        d = ("M%s %s C%s %s %s %s %s %s C%s %s %s %s %s %s C%s %s %s %s %s %sZ"
             % (f(cx - 8 * k), f(cy + 6 * k), f(cx - 9 * k), f(cy), f(cx - 4 * k), f(cy - 1 * k), f(cx - 2 * k),
                f(cy - 3 * k), f(cx), f(cy - 8 * k), f(cx + 5 * k), f(cy - 6 * k), f(cx + 4 * k), f(cy - 2 * k),
                f(cx + 9 * k), f(cy), f(cx + 9 * k), f(cy + 6 * k), f(cx + 8 * k), f(cy + 6 * k)))
        svg.add(path(d, c("mayo"), OUT, 1.5))
        svg.add(path("M%s %sC%s %s %s %s %s %s" % (f(cx - 4 * k), f(cy + 2 * k), f(cx - 1 * k), f(cy + 3 * k),
                                                   f(cx + 3 * k), f(cy + 2 * k), f(cx + 5 * k), f(cy + 1 * k)),
                     "none", c("grout"), 1.2))
    elif kind == 2:  # fries: three sticks
        for dx, rot in ((-4.5, -14), (0, 0), (4.5, 14)):
            x = cx + dx * k
            svg.add(path(rrect_d(x - 2 * k, cy - 8 * k, 4 * k, 16 * k, 1.2), c("fry-gold"), OUT, 1.3,
                         ' transform="rotate(%s %s %s)"' % (rot, f(x), f(cy + 6 * k))))
    else:  # molasses: a drop
        d = ("M%s %s C%s %s %s %s %s %s A%s %s 0 1 1 %s %s C%s %s %s %s %s %sZ"
             % (f(cx), f(cy - 9 * k), f(cx + 1 * k), f(cy - 5 * k), f(cx + 6 * k), f(cy - 1 * k), f(cx + 6 * k),
                f(cy + 3 * k), f(6 * k), f(6 * k), f(cx - 6 * k), f(cy + 3 * k), f(cx - 6 * k), f(cy - 1 * k),
                f(cx - 1 * k), f(cy - 5 * k), f(cx), f(cy - 9 * k)))
        svg.add(path(d, c("debs"), OUT, 1.5))
        svg.add(glint(cx - 2.5 * k, cy + 1 * k, 1.2 * k, 2.4 * k, 20))


def badge(svg, kind, cx, cy, r):
    svg.add(path(circle_d(cx, cy, r), c("paper"), OUT, W))
    pictogram(svg, kind, cx, cy, r / 13.0)
    svg.add(path(circle_d(cx, cy, r - 2.6), "none", c("tomato"), 2.8))
    q = (r - 3.5) * 0.7071
    svg.add(path("M%s %sL%s %s" % (f(cx - q), f(cy - q), f(cx + q), f(cy + q)), "none", c("tomato"), 2.8))


def dont1():
    frames = []
    for kind in range(4):
        svg = Svg(48, 48)
        badge(svg, kind, 28, 24, 14)
        frames.append(svg)
    return frames


PAIRS = ((0, 1), (0, 2), (0, 3), (1, 2), (1, 3), (2, 3))


def dont2():
    frames = []
    for a, b in PAIRS:
        svg = Svg(64, 48)
        badge(svg, a, 26, 24, 12.5)
        badge(svg, b, 46, 24, 12.5)
        frames.append(svg)
    return frames


def tick():
    svg = Svg(30, 30)
    stroke_line(svg, "M7 16 L13 22 L24 8", c("mint"), 5)
    return [svg]


SPRITES = {
    "spr_icon_sandwich_side": sandwich_side,
    "spr_icon_sandwich_stack": sandwich_stacked,
    "spr_icon_fries": fries,
    "spr_icon_cola": cola,
    "spr_icon_juice_ar": juice_ar,
    "spr_icon_juice": juice,
    "spr_icon_kibbeh": kibbeh,
    "spr_dont1": dont1,
    "spr_dont2": dont2,
    "spr_tick": tick,
}
for n in range(1, 6):
    SPRITES["spr_balloon_%d" % n] = (lambda n=n: balloon(n)[0])
ORIGINS = {"spr_balloon_%d" % n: balloon(n)[1] for n in range(1, 6)}
