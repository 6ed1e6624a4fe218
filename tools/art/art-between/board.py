"""The results board: the framed menu board, its buttons and glows, the no-network sign and the
calendar with its digits."""
import math

from svg import Svg, W, OUT, c, f, path, thing, rrect_d, poly_d, circle_d, ellipse_d, glint, mix, stroke_line
import glyphs

BOARD_W, BOARD_H = 1828, 1044
# Where the game puts the play and shop buttons, from the board's centre.
PLAY_AT, SHOP_AT = (-403, -59), (-77, 102)


def board():
    """A wooden-framed chalk-free menu board with a light cream face, hung from two hooks; the two
    button places are left as slightly darker recesses so the buttons sit in them."""
    svg = Svg(BOARD_W, BOARD_H)
    w, h = BOARD_W, BOARD_H
    thing(svg, rrect_d(8, 8, w - 16, h - 16, 40), "wood", shade=14, width=6)
    # grain on the frame
    for y in (40, h - 40):
        svg.add(path("M80 %s H%s" % (f(y), f(w - 80)), "none", mix("wood", "char", 0.35), 3))
    for x in (40, w - 40):
        svg.add(path("M%s 80 V%s" % (f(x), f(h - 80)), "none", mix("wood", "char", 0.35), 3))
    thing(svg, rrect_d(70, 70, w - 140, h - 140, 22), "cream", shade=0, width=5)
    # the face's paper texture: faint grout lines
    for y in range(150, h - 100, 90):
        svg.add(path("M110 %s H%s" % (f(y), f(w - 110)), "none", c("grout"), 2, ' stroke-opacity="0.35"'))
    # corner nails
    for x, y in ((40, 40), (w - 40, 40), (40, h - 40), (w - 40, h - 40)):
        thing(svg, circle_d(x, y, 11), "steel", glint=glint(x - 3, y - 4, 4, 2))
    # a striped awning along the face's top: a street kitchen's menu board
    top, n = 70, 22
    step = (w - 140) / n
    for k in range(n):
        x0 = 70 + k * step
        colour = "tomato" if k % 2 == 0 else "paper"
        svg.add(path("M%s %s H%s V%s A%s %s 0 0 1 %s %s Z" % (f(x0), f(top), f(x0 + step), f(top + 40), f(step / 2),
                                                             f(step / 2.4), f(x0), f(top + 40)), colour, None))
    svg.add(path("M70 %s" % f(top + 40) + "".join(" A%s %s 0 0 0 %s %s" % (f(step / 2), f(step / 2.4), f(70 + (k + 1) * step),
                                                                            f(top + 40)) for k in range(n)),
                 "none", OUT, 4))
    svg.add(path("M70 %s H%s" % (f(top + 2), f(w - 70)), "none", OUT, 5))
    # faint doodles in the corners the labels leave free: a sandwich and a cup
    ink = mix("cream", "grout", 0.9)
    sx, sy = w - 330, h - 200
    svg.add(path("M%s %s C%s %s %s %s %s %s M%s %s H%s M%s %s C%s %s %s %s %s %s" % (
        f(sx), f(sy), f(sx + 40), f(sy - 60), f(sx + 160), f(sy - 60), f(sx + 200), f(sy),
        f(sx - 10), f(sy + 14), f(sx + 210),
        f(sx), f(sy + 28), f(sx + 60), f(sy + 60), f(sx + 140), f(sy + 60), f(sx + 200), f(sy + 28)),
        "none", ink, 7))
    cx, cy = 170, h - 230
    svg.add(path("M%s %s L%s %s H%s L%s %s Z M%s %s V%s" % (f(cx), f(cy), f(cx + 14), f(cy + 110), f(cx + 66),
                                                          f(cx + 80), f(cy), f(cx + 52), f(cy), f(cy - 50)),
                 "none", ink, 7))
    return svg


def no_wifi():
    """The network sign, its arcs crossed out in red."""
    svg = Svg(80, 80)
    thing(svg, circle_d(40, 40, 36), "paper", shade=4)
    for r in (28, 19, 10):
        svg.add(path("M%s %s A%s %s 0 0 1 %s %s" % (f(40 - r * 0.8), f(52 - r * 0.6), f(r), f(r), f(40 + r * 0.8),
                                                   f(52 - r * 0.6)), "none", c("sky-deep"), 5))
    svg.add(path(circle_d(40, 56, 4), c("sky-deep"), None))
    stroke_line(svg, "M18 62 L62 18", c("tomato"), 6)
    return svg


def round_button(icon, fill, ring):
    svg = Svg(160, 120)
    thing(svg, circle_d(80, 64, 50), ring, shade=6)
    thing(svg, circle_d(80, 62, 40), fill, shade=5, glint=glint(64, 44, 12, 6))
    icon(svg)
    return svg


def play_icon(svg):
    thing(svg, poly_d([(68, 40), (68, 84), (104, 62)]), "paper", width=W)


def home():
    def icon(svg):
        thing(svg, poly_d([(60, 62), (80, 42), (100, 62), (100, 84), (60, 84)]), "paper")
        thing(svg, rrect_d(74, 66, 12, 18, 2), "wood")
        svg.add(path("M54 64 L80 38 L106 64", "none", OUT, 6))
        svg.add(path("M54 64 L80 38 L106 64", "none", c("tomato"), 3))
    return round_button(icon, "sky-deep", "cream")


# The play and shop buttons: a round badge with the button's picture over a plate the button's word
# sits on (`LABEL_DROP` below the button's point, the plate `PLATE_W` wide), so the word never covers
# the picture and stays on the plate as the label swells with the glow (words.RIM_WIDTH).
BUTTON_W, BUTTON_H = 200, 150
BADGE_X, BADGE_Y, BADGE_R = 100, 50, 44
PLATE_X, PLATE_Y, PLATE_W, PLATE_H = 14, 92, 172, 50
LABEL_DROP = PLATE_Y + PLATE_H / 2 - BUTTON_H / 2  # 42: the plate's middle below the button's point


def plate_button(icon, fill, plate):
    svg = Svg(BUTTON_W, BUTTON_H)
    thing(svg, rrect_d(PLATE_X, PLATE_Y, PLATE_W, PLATE_H, 14), plate, shade=5, glint=glint(36, PLATE_Y + 10, 12, 3, 0))
    thing(svg, circle_d(BADGE_X, BADGE_Y, BADGE_R), "cream", shade=6)
    thing(svg, circle_d(BADGE_X, BADGE_Y - 2, BADGE_R - 9), fill, shade=5, glint=glint(86, 30, 10, 5))
    icon(svg)
    return svg


def play():
    def icon(svg):
        thing(svg, poly_d([(89, 30), (89, 66), (118, 48)]), "paper", width=W)
    return plate_button(icon, "mint", "mint")


def glow():
    """A soft halo around a plate button: rings of light fading outwards round its badge and plate."""
    svg = Svg(BUTTON_W + 20, BUTTON_H + 20)
    for grow, a in ((10, 0.18), (7, 0.22), (4, 0.28), (1, 0.34)):
        svg.add('<path d="%s" fill="#fff3b0" fill-opacity="%s"/>'
                % (rrect_d(10 + PLATE_X - grow, 10 + PLATE_Y - grow, PLATE_W + 2 * grow, PLATE_H + 2 * grow, 14 + grow),
                   f(a)))
        svg.add('<circle cx="%s" cy="%s" r="%s" fill="#fff3b0" fill-opacity="%s"/>'
                % (f(10 + BADGE_X), f(10 + BADGE_Y), f(BADGE_R + grow), f(a)))
    return svg


def shop():
    """A little street stall: striped awning over a counter."""
    def icon(svg):
        thing(svg, rrect_d(78, 52, 44, 20, 3), "wood")
        thing(svg, rrect_d(82, 42, 36, 11, 2), "paper")
        awn = poly_d([(74, 42), (80, 26), (120, 26), (126, 42)])
        thing(svg, awn, "tomato")
        for x in (88, 100, 112):
            svg.add(path(poly_d([(x - 4, 26), (x + 4, 26), (x + 5, 42), (x - 5, 42)]), "paper", None))
        svg.add(path(awn, "none", OUT, W))
    return plate_button(icon, "orange", "orange")


def rate():
    def icon(svg):
        pts = []
        for k in range(10):
            r = 28 if k % 2 == 0 else 12
            a = math.radians(-90 + 36 * k)
            pts.append((80 + r * math.cos(a), 64 + r * math.sin(a)))
        thing(svg, poly_d(pts), "fry-gold", shade=3)
    return round_button(icon, "sky-deep", "cream")


def calendar():
    """A tear-off page under two rings: the red head with the caption, the day's digits on the white."""
    svg = Svg(200, 220)
    thing(svg, rrect_d(14, 24, 172, 188, 12), "paper", shade=6)
    thing(svg, "M14 40 A16 16 0 0 1 30 24 H170 A16 16 0 0 1 186 40 V74 H14Z", "tomato", shade=0)
    for y in range(100, 200, 26):
        svg.add(path("M30 %s H170" % f(y), "none", c("grout"), 2, ' stroke-opacity="0.5"'))
    svg.add(path("M24 200 Q100 214 176 196", "none", mix("paper", "grout", 0.5), 3))
    for x in (60, 140):
        thing(svg, rrect_d(x - 6, 6, 12, 34, 6), "steel", glint=glint(x - 2, 14, 2, 5, 0))
    return svg


def calendar_digits():
    """Large dark-blue digits for the page, the line of a felt pen."""
    return [glyphs.stroke_glyph(ch, 30, 44, (5, 5, 20, 34), 5, "#1b435e", False) for ch in "0123456789"]


SPRITES = {
    "spr_board": lambda: [board()],
    "spr_no_wifi": lambda: [no_wifi()],
    "spr_board_home": lambda: [home()],
    "spr_board_play_glow": lambda: [glow()],
    "spr_board_play": lambda: [play()],
    "spr_board_shop_glow": lambda: [glow()],
    "spr_board_shop": lambda: [shop()],
    "spr_board_rate": lambda: [rate()],
    "spr_calendar": lambda: [calendar()],
    "spr_calendar_digits": calendar_digits,
}
