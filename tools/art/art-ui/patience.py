"""The patience bar: a face from a smile to a red frown, and the heart under it draining stage by stage."""
from svg import Svg, OUT, c, f, mix, path, thing, circle_d

STAGES = 9


def face(k):
    t = k / (STAGES - 1.0)
    svg = Svg(64, 64)
    cx, cy, r = 32, 33, 26
    thing(svg, circle_d(cx, cy, r), mix("fry-gold", "tomato", t ** 0.9), shade=5)
    # Brows slant in from the middle stages on.
    if k >= 3:
        tilt = 1.5 + (k - 3) * 1.3
        for side in (-1, 1):
            x_in, x_out = cx + side * 4, cx + side * 15
            svg.add(path("M%s %sL%s %s" % (f(x_out), f(cy - 13 - tilt * 0.3), f(x_in), f(cy - 10 + tilt * 0.7)),
                         "none", OUT, 3))
    for side in (-1, 1):
        ex, ey = cx + side * 9.5, cy - 4
        if k == 0:  # laughing eyes
            svg.add(path("M%s %sQ%s %s %s %s" % (f(ex - 4), f(ey + 1.5), f(ex), f(ey - 5), f(ex + 4), f(ey + 1.5)),
                         "none", OUT, 3))
        else:
            svg.add(path(circle_d(ex, ey, 3.2 if k < 6 else 2.6), OUT, None))
    # The mouth bends from a wide smile through a flat line to a frown, then opens to shout.
    bend = 11 - k * 2.6
    my = cy + 11 + max(0, -bend) * 0.35
    half = 11 if k < 7 else 9
    if k <= 1:
        d = "M%s %sQ%s %s %s %sZ" % (f(cx - half), f(my - 2), f(cx), f(my - 2 + bend * 1.4), f(cx + half), f(my - 2))
        svg.add(path(d, c("char"), OUT, 3))
        svg.add(path("M%s %sQ%s %s %s %s" % (f(cx - 5), f(my + 4), f(cx), f(my + 1), f(cx + 5), f(my + 4)), "none",
                     c("tomato"), 2.5))
    elif k < 7:
        svg.add(path("M%s %sQ%s %s %s %s" % (f(cx - half), f(my), f(cx), f(my + bend), f(cx + half), f(my)), "none",
                     OUT, 3))
    else:
        d = ("M%s %sQ%s %s %s %sQ%s %s %s %sZ"
             % (f(cx - half), f(my + 5), f(cx), f(my - 9), f(cx + half), f(my + 5), f(cx), f(my + 1), f(cx - half),
                f(my + 5)))
        svg.add(path(d, c("char"), OUT, 2.5))
    if k == STAGES - 1:  # steam
        for side in (-1, 1):
            x = cx + side * 25
            svg.add(path("M%s %sq%s %s 0 %s q%s %s 0 %s" % (f(x), f(17), f(side * 4), -3, -6, f(-side * 4), -3, -6),
                         "none", c("paper"), 3))
    return svg


HEART = ("M20 33 C8 25 2.5 18 2.5 11.5 C2.5 5.5 7 2 11.5 2 C15.5 2 18.5 4.5 20 8 C21.5 4.5 24.5 2 28.5 2 "
         "C33 2 37.5 5.5 37.5 11.5 C37.5 18 32 25 20 33 Z")


def heart(k):
    """Full at first, a little emptier with each stage, cracked when patience runs out."""
    svg = Svg(40, 36)
    level = (STAGES - 1 - k) / (STAGES - 1.0)
    svg.add(path(HEART, c("paper"), None))
    cid = svg.clip('<path d="%s"/>' % HEART)
    top = 2 + (1 - level) * 31
    svg.add('<g clip-path="url(#%s)"><rect x="0" y="%s" width="40" height="40" fill="%s"/></g>'
            % (cid, f(top), c("tomato")))
    thing(svg, HEART, "none", shade=4)
    if k == STAGES - 1:
        svg.add(path("M20 8 L17 15 L22 19 L18 27", "none", OUT, 2))
    return svg


SPRITES = {
    "spr_anger_face": lambda: [face(k) for k in range(STAGES)],
    "spr_anger_heart": lambda: [heart(k) for k in range(STAGES)],
}
