"""The cook's task signs (board, hinge strip, pictures of the jobs) and the box he holds at the station."""
from svg import Svg, OUT, W, c, mix, path, thing, glint, rrect_d, circle_d, ellipse_d, poly_d
import orders

GLASS = mix("sky", "paper", 0.45)


def board():
    # Drawn light: the game tints a sign green as its job comes due.
    svg = Svg(176, 90)
    thing(svg, rrect_d(3, 3, 170, 84, 12), mix("apricot", "paper", 0.35), shade=6)
    svg.add(path(rrect_d(12, 11, 152, 68, 7), c("paper"), OUT, 2))
    for x in (30, 146):
        svg.add(path(circle_d(x, 7, 2.2), c("iron"), None))
        svg.add(path(circle_d(x, 83, 2.2), c("iron"), None))
    return [svg]


def gap():
    """The hinge rings that join two unfolded signs; the boards cover all but the part between them."""
    svg = Svg(176, 16)
    for x in (30, 146):
        d = ellipse_d(x, 8, 4, 6)
        svg.add(path(d, "none", OUT, 5.5))
        svg.add(path(d, "none", c("steel"), 2.5))
    return [svg]


def jar(svg, cx, bottom, w, h, content, lid):
    x0, top = cx - w / 2, bottom - h
    body = rrect_d(x0, top + 6, w, h - 6, 8)
    svg.add(path(body, GLASS, None))
    svg.add(path(rrect_d(x0 + 2, top + 14, w - 4, h - 16, 6), content, None))
    return body, (x0, top)


def pickles_picture():
    svg = Svg(100, 70)
    body, (x0, top) = jar(svg, 50, 66, 44, 58, mix("pickle", "fry-gold", 0.35), None)
    for x, y, rot in ((41, 36, 70), (55, 40, 100), (46, 53, 80), (59, 56, 65)):
        svg.add(path(ellipse_d(x, y, 9, 4.2), c("pickle"), OUT, 1.5, ' transform="rotate(%s %s %s)"' % (rot, x, y)))
    svg.add(glint(x0 + 8, top + 22, 2.5, 8, -5))
    svg.add(path(body, "none", OUT, W))
    thing(svg, rrect_d(x0 - 2, top, 48, 10, 3), c("mint"), shade=2.5)
    # Two loose pickles beside the jar.
    thing(svg, ellipse_d(17, 58, 11, 5.5), c("pickle"), shade=2, transform="rotate(-20 17 58)")
    thing(svg, ellipse_d(84, 60, 10, 5), c("pickle"), shade=2, transform="rotate(15 84 60)")
    return svg


def mayo_picture():
    svg = Svg(100, 70)
    body, (x0, top) = jar(svg, 50, 66, 46, 50, c("mayo"), None)
    svg.add(glint(x0 + 8, top + 22, 2.5, 7, -5))
    svg.add(path(body, "none", OUT, W))
    # A dollop heaped over the open rim, and a spoon in it.
    svg.add(path("M62 8 L72 -2", "none", OUT, 7))
    svg.add(path("M62 8 L72 -2", "none", c("steel"), 3))
    orders.pictogram(svg, 1, 50, 15, 1.7)
    thing(svg, ellipse_d(18, 60, 9, 5), c("mayo"), shade=2)
    return svg


def kibbeh_picture():
    svg = Svg(100, 70)
    svg.add(path(ellipse_d(50, 54, 42, 11), c("paper"), OUT, W))
    svg.add(path(ellipse_d(50, 52, 30, 6), "none", c("grout"), 2))
    for cx, cy, rot in ((34, 40, -14), (66, 40, 14), (50, 30, 0)):
        orders.kibbeh_piece(svg, cx, cy, 40, 20, rot, c("kibbeh"), c("char"))
    return svg


def juice_picture(arabic):
    svg = Svg(100, 70)
    g = Svg(40, 40)
    orders.juice_glass(g, arabic, False)
    svg.defs += g.defs
    svg.add('<g transform="translate(16 -2) scale(1.75)">%s</g>' % "".join(g.body))
    # An orange beside the glass.
    thing(svg, circle_d(82, 52, 11), c("orange"), shade=3)
    svg.add(path("M82 41 q4 -6 9 -5", "none", c("mint"), 3))
    return svg


def arm_box(layer):
    """Drawn as seen on screen (300 x 180, held at the bottom middle) and turned into the file, which the
    game draws at about 90 degrees: the box's top points along +x."""
    s = Svg(300, 180)
    card = mix("crust", "sand", 0.35)
    if layer == "back":
        # Back wall, the inside and the flaps; the goods stand inside.
        thing(s, poly_d([(24, 70), (276, 70), (262, 30), (38, 30)]), mix(card, "outline", 0.2), shade=4)
        thing(s, poly_d([(24, 70), (4, 38), (30, 26), (48, 58)]), card, shade=3)
        thing(s, poly_d([(276, 70), (296, 38), (270, 26), (252, 58)]), card, shade=3)
        s.add(path(rrect_d(60, 22, 30, 50, 6), GLASS, OUT, W))
        s.add(path(rrect_d(63, 34, 24, 36, 4), c("pickle"), None))
        s.add(path(rrect_d(58, 16, 34, 9, 3), c("mint"), OUT, 2))
        s.add(path(rrect_d(118, 28, 34, 44, 6), c("mayo"), OUT, W))
        s.add(path(rrect_d(116, 22, 38, 9, 3), c("tomato"), OUT, 2))
        s.add(path(rrect_d(180, 12, 22, 60, 6), c("orange"), OUT, W))
        s.add(path(rrect_d(185, 4, 12, 10, 3), c("mint"), OUT, 2))
        orders.kibbeh_piece(s, 236, 52, 36, 18, -10, c("kibbeh"), c("char"))
    else:
        thing(s, rrect_d(14, 62, 272, 108, 8), card, shade=8)
        s.add(path("M14 80 H286", "none", mix(card, "outline", 0.25), 2))
        s.add(path(rrect_d(130, 62, 40, 60, 3), mix("paper", card, 0.45), OUT, 2))
    svg = Svg(180, 300)
    svg.defs = s.defs
    svg.ids = s.ids
    svg.add('<g transform="matrix(0 1 -1 0 180 0)">%s</g>' % "".join(s.body))
    return [svg]


SPRITES = {
    "spr_sign_board": board,
    "spr_sign_gap": gap,
    "spr_sign_pictures": lambda: [pickles_picture(), mayo_picture(), kibbeh_picture()],
    "spr_sign_juice": lambda: [juice_picture(True), juice_picture(False)],
    "spr_arm_box_back": lambda: arm_box("back"),
    "spr_arm_box_front": lambda: arm_box("front"),
}
ORIGINS = {"spr_sign_gap": (88, 8)}
