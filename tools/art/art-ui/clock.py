"""The day clock: a round kitchen timer with a dark window, turned like the digits the game writes on it,
and the colon that blinks between them.

The game writes the minutes at (-19, 5) and the seconds at (25, -10) from the clock's origin, turned by
18 degrees, centred along the line; with a line separation of 0 the middle alignment moves a turned text
by nothing across the line, so each text hangs below its point. The colon is drawn unturned at
(-14, 3). The window is laid round where the digits fall, the disc round the window, and the origin
and the colon's origin follow from that."""
import math

from svg import Svg, c, f, mix, path, thing, glint, circle_d, rrect_d

TILT = 18
U = (math.cos(math.radians(TILT)), -math.sin(math.radians(TILT)))  # along the digits
V = (math.sin(math.radians(TILT)), math.cos(math.radians(TILT)))  # down across them
ADVANCE, HEIGHT = 28, 38  # a digit's width plus the font's separation of 2; the glyph's height
MINUTES, SECONDS, COLON = (-19, 5), (25, -10), (-14, 3)
SIZE, RING, FACE = 160, 76, 63


def at(u, v):
    return u * U[0] + v * V[0], u * U[1] + v * V[1]


def along(p):
    return p[0] * U[0] + p[1] * U[1], p[0] * V[0] + p[1] * V[1]


def layout():
    """The window's centre (u, v), its size, and where the colon's dots go, from the clock's origin."""
    mu, mv = along(MINUTES)
    su, sv = along(SECONDS)
    left, right = mu - ADVANCE / 2, su + ADVANCE
    top, bottom = min(mv, sv), max(mv, sv) + HEIGHT
    window = ((left + right) / 2, (top + bottom) / 2, right - left + 12, bottom - top + 8)
    gap = ((mu + ADVANCE / 2 - 2 + su - ADVANCE) / 2, (mv + sv) / 2 + HEIGHT / 2)
    return window, gap


WINDOW, GAP = layout()
CENTRE = at(WINDOW[0], WINDOW[1])  # the disc's centre from the origin


def face():
    svg = Svg(SIZE, SIZE)
    cx = cy = SIZE / 2
    thing(svg, circle_d(cx, cy, RING), "tomato", shade=7)
    thing(svg, circle_d(cx, cy, FACE), "cream", shade=5)
    for k in range(12):
        a = math.radians(k * 30)
        svg.add(path("M%s %sL%s %s" % (f(cx + 55 * math.cos(a)), f(cy + 55 * math.sin(a)), f(cx + 59 * math.cos(a)),
                                       f(cy + 59 * math.sin(a))), "none", c("grout"), 3))
    w, h = WINDOW[2], WINDOW[3]
    window = rrect_d(cx - w / 2, cy - h / 2, w, h, 10)
    thing(svg, window, mix("outline", "iron", 0.25), transform="rotate(%s %s %s)" % (-TILT, f(cx), f(cy)))
    # The timer's glass.
    svg.add(glint(cx - 40, cy - 38, 5, 11, -40))
    return [svg]


def colon():
    """Two dots on the digits' tilt."""
    svg = Svg(10, 30)
    for s in (-1, 1):
        x, y = at(0, s * 7)
        svg.add(path(circle_d(5 + x, 15 + y, 2.8), c("paper"), None))
    return [svg]


def colon_origin():
    gx, gy = at(*GAP)
    return (round(5 - (gx - COLON[0])), round(15 - (gy - COLON[1])))


SPRITES = {"spr_oclock": face, "spr_clock_colon": colon}
ORIGINS = {"spr_oclock": (round(SIZE / 2 - CENTRE[0]), round(SIZE / 2 - CENTRE[1])), "spr_clock_colon": colon_origin()}
