"""The shop's own interface: the item card, its buy button and speaker, the price tags, the arrows
that point at the items, the counters' bar, coin, dessert and "+", the back button, the sparkles and
the right-hand wall."""
import math

from svg import Svg, OUT, W, c, f, mix, path, thing, glint, rrect_d, circle_d, ellipse_d, poly_d, stroke_line
import coins
from items import basbousa_tray
from catalogue import SPRITES, sprite_def



BOARD = mix("char", "outline", 0.25)

# The card stands at (870, 308); its lines are written in white at y - 42 and y + 18 (12 lower without
# the buy area), the buy button at (884, y + 102) with the price on it, the speaker at (1286, y - 80).
CARD_W, CARD_H, CARD_O = 900, 340, (450, 160)


def card(with_buy):
    s = Svg(CARD_W, CARD_H)
    ox, oy = CARD_O
    top, bottom = oy - 150, oy + (172 if with_buy else 112)
    outer = rrect_d(ox - 440, top, 880, bottom - top, 22)
    thing(s, outer, "wood", shade=8)
    inner = rrect_d(ox - 424, top + 16, 848, bottom - top - 32, 14)
    thing(s, inner, BOARD, shade=0, width=2.5)
    # Nails in the frame's corners.
    for x in (ox - 430, ox + 430):
        for y in (top + 9, bottom - 9):
            s.add(path(circle_d(x, y, 3.2), "steel", OUT, 1.5))
    s.add(glint(ox - 380, top + 6, 60, 3, 0))
    if with_buy:
        # The buy area: a lighter shelf along the bottom on which the button stands.
        shelf = rrect_d(ox - 424, oy + 62, 848, bottom - oy - 78, 12)
        s.add(path(shelf, mix(BOARD, "wood", 0.45), None))
        s.add(path("M%s %s H%s" % (f(ox - 424), f(oy + 62), f(ox + 424)), "none", OUT, 2))
        s.add(path(inner, "none", OUT, 2.5))
    return s


@sprite_def("spr_shop_card", (CARD_W, CARD_H), list(CARD_O))
def cards():
    return [card(True), card(False)]


@sprite_def("spr_shop_buy_button", (230, 80), [115, 40])
def buy_button():
    # The price is written on it, 10 below its centre.
    s = Svg(230, 80)
    thing(s, rrect_d(6, 8, 218, 66, 30), "mint", shade=6)
    s.add(path("M34 18 H196", "none", mix("mint", "paper", 0.45), 4))
    return [s]


def speaker(s, muted):
    thing(s, circle_d(40, 40, 34), "cream", shade=5)
    thing(s, "M20 32 H30 L44 20 V60 L30 48 H20 Z", "sky-deep", shade=3, width=2.5)
    if muted:
        stroke_line(s, "M50 32 L64 48 M64 32 L50 48", "tomato", 4)
    else:
        s.add(path("M51 31 Q57 40 51 49", "none", OUT, 3.5))
        s.add(path("M57 25 Q67 40 57 55", "none", OUT, 3.5))


@sprite_def("spr_shop_mute", (80, 80), [40, 40])
def mute():
    out = []
    for muted in (False, True):
        s = Svg(80, 80)
        speaker(s, muted)
        out.append(s)
    return out


def tag(w, body_x0, hole_x, affordable):
    """A price tag on its string: the hole on the left, the white digits on the body."""
    s = Svg(w, 60)
    colour = "mint" if affordable else mix("crust", "iron", 0.35)
    d = ("M%s 8 H%s Q%s 8 %s 16 V44 Q%s 52 %s 52 H%s L%s 30 Z"
         % (f(body_x0 + 14), f(w - 10), f(w - 2), f(w - 2), f(w - 2), f(w - 10), f(body_x0 + 14), f(body_x0)))
    thing(s, d, colour, shade=5)
    s.add(path("M%s 14 H%s" % (f(body_x0 + 18), f(w - 12)), "none", mix(colour, "paper", 0.4), 3))
    thing(s, circle_d(hole_x, 30, 4.5), "paper", shade=0, width=2)
    # The string.
    s.add(path("M%s 30 Q%s 22 2 26" % (f(hole_x - 4), f(hole_x - 10)), "none", OUT, 2))
    return s


@sprite_def("spr_shop_tag", (112, 60), [52, 30])
def price_tag():
    # The digits are written 10 pixels along the tag's angle from its place: the body's middle.
    return [tag(112, 14, 26, k == 1) for k in (0, 1)]


@sprite_def("spr_shop_tag_wide", (150, 60), [86, 30])
def price_tag_wide():
    # Four digits, written on the tag's place itself.
    return [tag(150, 14, 26, k == 1) for k in (0, 1)]


def arrow():
    """A chunky arrow pointing to +x (the room turns it to its item), tip at the right edge."""
    s = Svg(80, 40)
    d = "M4 14 H48 V5 L76 20 L48 35 V26 H4 Q1 26 1 23 V17 Q1 14 4 14 Z"
    thing(s, d, "fry-gold", shade=4, glint=glint(16, 16, 8, 1.5, 0))
    return [s]


for n in list(range(18)) + [20]:
    SPRITES["spr_shop_arrow_%d" % n] = ((80, 40), [40, 20], arrow)
SPRITES["spr_shop_arrow_1_alt"] = ((80, 40), [40, 20], arrow)
SPRITES["spr_shop_arrow_20_alt"] = ((80, 40), [40, 20], arrow)

# The counters' bar is the kitchen coin counter's plate, at the shop's widest cut.
SPRITES["spr_counter_bar"] = ((191, 58), [0, 0], lambda: coins.plate(191))
# Face to back; as small as the kitchen's counter coin, since the balance is written right-aligned
# 21 pixels left of the coin's centre and a larger coin hid its last digit.
SPRITES["spr_shop_coin"] = ((64, 64), [32, 32], lambda: coins.turning("fry-gold", 64, 9, 22.5, r=20))


@sprite_def("spr_shop_basbousa_counter", (120, 90), [60, 45])
def dessert_icon():
    # Drawn at half size at rest, so drawn twice as large as it shows.
    s = Svg(120, 90)
    basbousa_tray(s, 60, 42, 44, 28)
    return [s]


@sprite_def("spr_shop_plus", (56, 56), [28, 28])
def plus():
    s = Svg(56, 56)
    d = "M22 6 H34 V22 H50 V34 H34 V50 H22 V34 H6 V22 H22 Z"
    thing(s, d, "mint", shade=4)
    return [s]


@sprite_def("spr_shop_back", (110, 110), [55, 55])
def back():
    s = Svg(110, 110)
    thing(s, circle_d(55, 55, 48), "sky-deep", shade=7, glint=glint(34, 30, 12, 5, -35))
    arrow_d = "M28 52 L52 30 V44 H66 Q82 44 82 62 Q82 80 62 80 H56 V68 H62 Q70 68 70 62 Q70 56 62 56 H52 V72 Z"
    thing(s, arrow_d, "paper", shade=0, width=2.5)
    return [s]


@sprite_def("spr_effect_things", (40, 40), [20, 20])
def sparkles():
    out = []
    colours = ["fry-gold", "paper", "mint", "tomato", "sky", "fry-gold", "orange", "cream"]
    for k in range(8):
        s = Svg(40, 40)
        if k % 2 == 0:
            pts = []
            for j in range(8):
                r = 16 if j % 2 == 0 else 6
                a = math.radians(j * 45 + k * 10)
                pts.append((20 + r * math.sin(a), 20 - r * math.cos(a)))
            thing(s, poly_d(pts), colours[k], shade=0, width=2)
        else:
            thing(s, circle_d(20, 20, 9 - k % 3), colours[k], shade=0, width=2,
                  glint=glint(17, 17, 2.5, 1.5, -35))
        out.append(s)
    return out


@sprite_def("spr_shop_rightwall", (220, 520), [0, 0])
def right_wall():
    # The side wall that the expansion moves back and then knocks down: plaster over tiles, down to
    # the floor, its cut edge on the left. The shop draws it at 70 % opacity.
    s = Svg(220, 520)
    face = "M30 0 H220 V520 H30 Z"
    thing(s, face, "sand", shade=0, stroke=None)
    cid = s.clip('<path d="%s"/>' % "M30 250 H220 V400 H30 Z")
    grid = []
    for y in range(250, 400, 38):
        grid.append("M30 %d H220" % y)
    for row, y in enumerate(range(250, 400, 38)):
        for x in range(30 + 19 * (row % 2), 220, 38):
            grid.append("M%d %d V%d" % (x, y, y + 38))
    s.add(path("M30 250 H220 V400 H30 Z", "cream", None))
    s.add('<g clip-path="url(#%s)">%s</g>' % (cid, path(" ".join(grid), "none", "grout", 2)))
    s.add(path("M30 240 H220 V252 H30 Z", "wood", OUT, 2))
    s.add(path("M30 400 H220 V520 H30 Z", "sand-dark", None))
    s.add(path("M30 400 H220", "none", OUT, 2))
    # The wall's thickness, seen from the left.
    thing(s, "M4 0 H30 V520 H4 Z", "sand-dark", shade=6)
    s.add(path(face, "none", OUT, W))
    return [s]
