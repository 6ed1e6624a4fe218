"""Tutorial pictures: the tap ring, the hand that shows the roll-up drag, and the picture on the paper
that shows a roll laid on it and wrapped."""
from svg import Svg, OUT, W, c, f, mix, path, thing, stroke_line, rrect_d, circle_d, poly_d


def circle_hint():
    svg = Svg(100, 100)
    svg.add(path(circle_d(50, 50, 42), "none", OUT, 8 + 2 * W))
    svg.add(path(circle_d(50, 50, 42), "none", c("paper"), 8))
    return [svg]


def how_to_wrap():
    """A hand pointing up; the game turns it by 45 degrees and lifts it, the way the drag goes."""
    svg = Svg(100, 100)
    skin = c("skin-1")
    thing(svg, rrect_d(43, 8, 14, 46, 7), skin, shade=2.5)  # the pointing finger
    thing(svg, "M36 58 C28 54 24 46 30 42 C34 40 38 44 42 50 Z", skin, shade=2)  # thumb
    thing(svg, rrect_d(36, 42, 34, 36, 11), skin, shade=4)  # palm with the curled fingers
    for y in (52, 61, 70):
        svg.add(path("M58 %s H69" % y, "none", mix("skin-1", "outline", 0.35), 2))
    thing(svg, rrect_d(34, 76, 38, 14, 4), "paper", shade=2.5)  # cuff
    for y in (18, 28):  # the way it moves
        svg.add(path("M26 %s V%s" % (y + 4, y + 14), "none", c("paper"), 3))
        svg.add(path("M74 %s V%s" % (y + 4, y + 14), "none", c("paper"), 3))
    return [svg]


def hint_paket():
    """Over the wrapping paper: a roll in its middle and the paper's sides folding over it."""
    svg = Svg(120, 80)
    thing(svg, rrect_d(22, 31, 76, 20, 10), "crust", shade=3)
    svg.add(path("M40 36 L36 46 M58 36 L54 46 M76 36 L72 46", "none", mix("crust", "outline", 0.3), 2))
    for side in (-1, 1):
        x0 = 60 + side * 52
        d = "M%s 62 Q%s 20 %s 16" % (f(x0), f(x0), f(60 + side * 22))
        stroke_line(svg, d, c("mint"), 5)
        hx, hy = 60 + side * 22, 16
        svg.add(path(poly_d([(hx + side * 4, hy - 9), (hx - side * 9, hy + 1), (hx + side * 5, hy + 9)]),
                     c("mint"), OUT, W))
    return [svg]


SPRITES = {"spr_circle_hint": circle_hint, "spr_how_to_wrap": how_to_wrap, "spr_hint_paket": hint_paket}
