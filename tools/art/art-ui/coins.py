"""Coins (flying, counting, turning over), the plates their numbers stand on, and the gathering circle
and hand."""
import math

from svg import Svg, OUT, W, c, f, mix, path, thing, glint, rrect_d, circle_d, ellipse_d

STAR = [(0, -1), (0.2245, -0.309), (0.951, -0.309), (0.363, 0.118), (0.588, 0.809), (0, 0.382), (-0.588, 0.809),
        (-0.363, 0.118), (-0.951, -0.309), (-0.2245, -0.309)]


def coin(svg, cx, cy, r, metal, turn):
    """A coin turned by `turn` degrees about its upright axis: its face narrows to the rim and, past 90,
    shows its back (the same star, mirrored by the turn)."""
    a = math.radians(turn)
    w = abs(math.cos(a))
    edge = mix(metal, "outline", 0.35)
    thick = 4.5 * abs(math.sin(a))
    if w < 0.12:
        thing(svg, rrect_d(cx - 3.5, cy - r, 7, 2 * r, 3.5), edge, shade=1.5)
        return
    rx = r * w
    if thick > 0.5:  # the rim showing beside the face
        side = 1 if turn % 180 < 90 else -1
        svg.add(path(ellipse_d(cx + side * thick / 2, cy, rx, r), edge, OUT, W))
        cx -= side * thick / 2
    face = ellipse_d(cx, cy, rx, r)
    thing(svg, face, metal, shade=max(1.5, 4 * w), glint=glint(cx - rx * 0.45, cy - r * 0.45, max(1, rx * 0.16), r * 0.28))
    svg.add(path(ellipse_d(cx, cy, rx * 0.72, r * 0.72), "none", mix(metal, "outline", 0.3), 1.8))
    k = r * 0.42
    pts = " L".join("%s %s" % (f(cx + x * k * w), f(cy + y * k)) for x, y in STAR)
    svg.add(path("M" + pts + "Z", mix(metal, "outline", 0.22), None))


def turning(metal, size, frames, step, r=None):
    """Frame k turned by k * step degrees. The flying coins turn half over in their 8 frames (face,
    edge-on at frame 4, the other face as the loop starts again), the counter's coin from face to back.
    The coin fills the frame unless a radius `r` is given."""
    out = []
    for k in range(frames):
        svg = Svg(size, size)
        coin(svg, size / 2, size / 2, r or size / 2 - 3, c(metal), k * step)
        out.append(svg)
    return out


def plate(width):
    """The strip behind a number: the game shows its left part, as wide as the digits need, ending under
    the coin; its right end lies past the picture so that any cut looks the same. The game puts the
    picture's top 25 above the coin's centre: the strip's face, outline included, stays within the
    coin's 22.5 either side of it, so the cut end lies behind the coin and only the rounded left end
    shows."""
    svg = Svg(width, 58)
    d = rrect_d(1.5, 8.5, width + 40, 37, 12)
    thing(svg, d, "sky-deep", shade=5)
    svg.add(path("M12 15 H%s" % f(width), "none", mix("sky-deep", "paper", 0.45), 2.5))
    return [svg]


def coins_circle():
    """Where a press gathers the coins: a translucent ring over the counter; its inside is faintly filled
    (never clear), so the whole of it takes coins and the coins show through."""
    svg = Svg(120, 120)
    svg.add(path(circle_d(60, 60, 56), mix("fry-gold", "paper", 0.55), OUT, W, ' fill-opacity="0.3" stroke-opacity="0.7"'))
    svg.add(path(circle_d(60, 60, 47), "none", c("fry-gold"), 6, ' stroke-opacity="0.75"'))
    for a in range(0, 360, 45):
        x, y = 60 + 30 * math.cos(math.radians(a)), 60 + 30 * math.sin(math.radians(a))
        svg.add(path("M%s %sL%s %s" % (f(x - 3), f(y), f(x + 3), f(y)), "none", c("paper"), 2))
        svg.add(path("M%s %sL%s %s" % (f(x), f(y - 3), f(x), f(y + 3)), "none", c("paper"), 2))
    return [svg]


def coins_hand():
    """An open hand reaching down over the counter to sweep the coins in."""
    svg = Svg(100, 120)
    skin = c("skin-1")
    # Sleeve, palm, four fingers and the thumb; the fingers point down.
    thing(svg, rrect_d(28, 3, 44, 30, 8), "sky-deep", shade=4)
    svg.add(path(rrect_d(26, 26, 48, 10, 4), c("paper"), OUT, W))
    for x, length in ((31, 40), (43, 46), (55, 44), (66, 36)):
        thing(svg, rrect_d(x - 5.5, 60, 11, length + 12, 5.5), skin, shade=2.5)
    thing(svg, "M16 54 C10 66 10 78 16 86 C20 90 26 88 26 82 C26 74 26 66 30 58 Z", skin, shade=2.5)
    thing(svg, rrect_d(24, 34, 52, 40, 14), skin, shade=4)
    for x in (37, 49, 61):
        svg.add(path("M%s 66 V74" % x, "none", mix("skin-1", "outline", 0.35), 2))
    return [svg]


SPRITES = {
    "spr_coin_bronze": lambda: turning("bronze", 40, 8, 22.5),
    "spr_coin_gold": lambda: turning("fry-gold", 40, 8, 22.5),
    "spr_coin_silver": lambda: turning("silver", 40, 8, 22.5),
    "spr_coin_counter": lambda: turning("fry-gold", 48, 9, 22.5),
    "spr_number_plate": lambda: plate(210),
    "spr_coin_counter_plate": lambda: plate(224),
    "spr_coins_circle": coins_circle,
    "spr_coins_hand": coins_hand,
}
