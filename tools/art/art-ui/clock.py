"""The day clock: a round kitchen timer with a dark window, turned like the digits the game writes on it,
and the colon that blinks between them."""
import math

from svg import Svg, c, f, mix, path, thing, glint, circle_d, rrect_d

TILT = 18  # the game writes the digits turned by this many degrees
# Where the game writes minutes (-19, 5) and seconds (25, -10) from the clock's centre, measured along
# the digits' tilted line (u) and across it (v): the window spans both.
U = (math.cos(math.radians(TILT)), -math.sin(math.radians(TILT)))
V = (math.sin(math.radians(TILT)), math.cos(math.radians(TILT)))


def at(u, v):
    return u * U[0] + v * V[0], u * U[1] + v * V[1]


def face():
    svg = Svg(160, 160)
    cx = cy = 80
    thing(svg, circle_d(cx, cy, 76), "tomato", shade=7)
    thing(svg, circle_d(cx, cy, 63), "cream", shade=5)
    for k in range(12):
        a = math.radians(k * 30)
        svg.add(path("M%s %sL%s %s" % (f(cx + 55 * math.cos(a)), f(cy + 55 * math.sin(a)), f(cx + 59 * math.cos(a)),
                                       f(cy + 59 * math.sin(a))), "none", c("grout"), 3))
    # Minutes are one digit 28 wide centred at u -19.6, seconds two centred at u 26.9, all at v -1.5.
    du, dv = at(10.5, -1.5)
    wx, wy = cx + du, cy + dv
    window = rrect_d(wx - 52, wy - 25, 104, 50, 10)
    thing(svg, window, mix("outline", "iron", 0.25), transform="rotate(%s %s %s)" % (-TILT, f(wx), f(wy)))
    # The timer's glass.
    svg.add(glint(cx - 40, cy - 38, 5, 11, -40))
    return [svg]


def colon():
    """Two dots on the digits' tilt; the sprite's origin puts them between minutes and seconds."""
    svg = Svg(10, 30)
    for s in (-1, 1):
        x, y = at(0, s * 7)
        svg.add(path(circle_d(5 + x, 15 + y, 2.8), c("paper"), None))
    return [svg]


SPRITES = {"spr_oclock": face, "spr_clock_colon": colon}
# The game draws the colon at (x - 14, y + 3); the gap between the digits is at about (x - 4.5, y).
ORIGINS = {"spr_clock_colon": (-4, 18)}
