"""The pause button and the pause overlay's buttons, and the end of the day's paper, prize bag and leave
button: pictures without words."""
import math

from svg import Svg, OUT, W, c, f, mix, path, thing, stroke_line, rrect_d, circle_d, ellipse_d, poly_d

ICON = c("paper")


def pause_button():
    svg = Svg(90, 90)
    thing(svg, circle_d(45, 45, 40), "sky-deep", shade=6)
    for x in (34, 56):
        svg.add(path(rrect_d(x - 6.5, 24, 13, 42, 4), ICON, OUT, W))
    return [svg]


def button(w, fill, icon):
    svg = Svg(w, 90)
    thing(svg, rrect_d(4, 6, w - 8, 78, 12), fill, shade=7)
    icon(svg, w / 2, 45)
    return [svg]


def play(svg, x, y):
    svg.add(path(poly_d([(x - 16, y - 26), (x - 16, y + 26), (x + 26, y)]), ICON, OUT, W))


def restart(svg, x, y):
    r = 22
    a0, a1 = math.radians(-50), math.radians(230)
    p0 = (x + r * math.cos(a0), y + r * math.sin(a0))
    p1 = (x + r * math.cos(a1), y + r * math.sin(a1))
    d = "M%s %sA%s %s 0 1 1 %s %s" % (f(p0[0]), f(p0[1]), r, r, f(p1[0]), f(p1[1]))
    stroke_line(svg, d, ICON, 9)
    # The head at the arc's start, pointing on round the circle.
    hx, hy = p0
    svg.add(path(poly_d([(hx - 11, hy - 14), (hx + 15, hy - 5), (hx - 2, hy + 13)]), ICON, OUT, W))


def leave(svg, x, y):
    svg.add(path(rrect_d(x - 40, y - 30, 36, 60, 4), mix("wood", "paper", 0.2), OUT, W))
    svg.add(path(poly_d([(x - 40, y - 30), (x - 20, y - 23), (x - 20, y + 37), (x - 40, y + 30)]), c("wood"), OUT, W))
    svg.add(path(circle_d(x - 25, y + 4, 2.5), OUT, None))
    arrow(svg, x - 8, x + 38, y, 8)


def arrow(svg, x0, x1, y, width):
    stroke_line(svg, "M%s %sL%s %s" % (f(x0), f(y), f(x1 - 10), f(y)), ICON, width)
    head = width + 9
    svg.add(path(poly_d([(x1 - head - 4, y - head), (x1 + 6, y), (x1 - head - 4, y + head)]), ICON, OUT, W))


def next_arrow(svg, x, y):
    arrow(svg, x - 42, x + 34, y, 12)


def paper():
    """The day's customers: a slip with a customer on it, standing where the coin stands on the row above,
    right of its number and clear of the labels beside it."""
    svg = Svg(64, 64)
    t = "rotate(-7 32 32)"
    thing(svg, rrect_d(10, 6, 44, 52, 5), "paper", shade=4, transform=t)
    g = ('<g transform="%s">%s%s%s%s</g>'
         % (t, path(circle_d(32, 24, 7.5), c("skin-2"), OUT, 2.5),
            path("M18 46 C18 36 24 33 32 33 C40 33 46 36 46 46 Z", c("sky-deep"), OUT, 2.5),
            path("M17 51 H47", "none", c("grout"), 2.5), path("M22 14 H42", "none", c("grout"), 2.5)))
    svg.add(g)
    return [svg]


def bag(opened):
    """The prize: a tied sack of coins; opened, its coins show. The game writes the prize over its belly."""
    svg = Svg(160, 160)
    sack = "M52 58 C22 78 18 112 28 134 C36 150 124 150 132 134 C142 112 138 78 108 58 Z"
    if opened:
        thing(svg, ellipse_d(80, 52, 42, 16), mix("apricot", "outline", 0.25))
        for x, y in ((64, 48), (82, 42), (98, 50), (74, 56), (90, 58)):
            svg.add(path(ellipse_d(x, y, 10, 6), c("fry-gold"), OUT, 2))
        thing(svg, sack, "apricot", shade=8)
        svg.add(path("M38 62 C60 70 100 70 122 62", "none", OUT, W))
        for a in (-60, -90, -120):
            r = math.radians(a)
            svg.add(path("M%s %sL%s %s" % (f(80 + 50 * math.cos(r)), f(46 + 34 * math.sin(r)),
                                           f(80 + 64 * math.cos(r)), f(46 + 44 * math.sin(r))),
                         "none", c("fry-gold"), 4))
    else:
        thing(svg, "M56 58 C46 46 40 30 50 22 C60 30 70 26 80 22 C90 26 100 30 110 22 C120 30 114 46 104 58 Z",
              "apricot", shade=4)
        thing(svg, sack, "apricot", shade=8)
        svg.add(path(rrect_d(50, 52, 60, 11, 5), c("tomato"), OUT, W))
        thing(svg, circle_d(80, 88, 13), "fry-gold", shade=3)
        svg.add(path(circle_d(80, 88, 8), "none", mix("fry-gold", "outline", 0.3), 1.8))
    return svg


SPRITES = {
    "spr_pause_button": pause_button,
    "spr_pause_resume": lambda: button(220, "mint", play),
    "spr_pause_restart": lambda: button(220, "apricot", restart),
    "spr_pause_leave": lambda: button(220, "tomato", leave),
    "spr_timeout_leave": lambda: button(240, "mint", next_arrow),
    "spr_timeout_paper": paper,
    "spr_timeout_bag": lambda: [bag(False), bag(True)],
}
