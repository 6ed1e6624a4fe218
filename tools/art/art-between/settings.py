"""The settings panel's controls and icons, the gear that opens it, the language choice's badge and
continue arrow, and the logo's eyes."""
import math

from svg import Svg, W, OUT, c, f, path, thing, rrect_d, poly_d, circle_d, ellipse_d, glint, mix, stroke_line

TRACK_X, TRACK_W, TRACK_H = 18, 200, 24  # the slider's track inside spr_settings_bar


def bar():
    """The slider's frame: the 200-pixel track starts 18 pixels in, where the fill strip is drawn."""
    svg = Svg(236, 30)
    thing(svg, rrect_d(2, 1.5, 232, 27, 12), "iron", shade=0, width=W)
    svg.add(path(rrect_d(TRACK_X, 3, TRACK_W, TRACK_H, 6), mix("iron", "outline", 0.45), None))
    for x in (9, 227):
        thing(svg, circle_d(x, 15, 3.5), "steel", width=1.5)
    return svg


def fill():
    """Pure white: the game tints it from red to green."""
    svg = Svg(200, 24)
    svg.add(path(rrect_d(0, 0, 200, 24, 6), "#ffffff", None))
    return svg


def icon_disc(svg, colour="cream"):
    thing(svg, circle_d(20, 20, 17.5), colour, shade=3, width=2.5)


def speaker(svg, x=0, y=0, s=1.0, colour="sky-deep"):
    d = poly_d([(x + 9 * s, y + 16 * s), (x + 15 * s, y + 16 * s), (x + 22 * s, y + 10 * s), (x + 22 * s, y + 30 * s),
                (x + 15 * s, y + 24 * s), (x + 9 * s, y + 24 * s)])
    thing(svg, d, colour, width=2.5 * s)


def sound():
    svg = Svg(40, 40)
    icon_disc(svg)
    speaker(svg)
    for r in (5, 9):
        svg.add(path("M%s %s A%s %s 0 0 1 %s %s" % (f(25), f(20 - r), f(r), f(r), f(25), f(20 + r)), "none", OUT, 2.5))
    return svg


def piano():
    svg = Svg(40, 40)
    icon_disc(svg)
    thing(svg, rrect_d(8, 11, 24, 18, 2), "paper", width=2.5)
    for x in (14, 20, 26):
        svg.add(path("M%s 11 V29" % f(x), "none", OUT, 1.5))
    for x in (12, 18, 24):
        svg.add(path(rrect_d(x - 1.2 + 3, 11, 3.2, 10, 0.8), OUT, None))
    return svg


def mic():
    svg = Svg(40, 40)
    icon_disc(svg)
    thing(svg, rrect_d(15, 7, 10, 17, 5), "steel", glint=glint(18, 11, 1.5, 3, 0), width=2.5)
    svg.add(path("M11 20 A9 9 0 0 0 29 20 M20 29 V33 M14 33 H26", "none", OUT, 2.5))
    return svg


def exit_door(open_):
    """A door with an arrow leaving through it; the second frame is the pressed look, door ajar."""
    svg = Svg(60, 60)
    thing(svg, rrect_d(12, 8, 28, 46, 3), "char" if open_ else "wood", shade=3)
    if open_:
        thing(svg, poly_d([(12, 8), (28, 13), (28, 58), (12, 54)]), "wood", shade=3)
    else:
        svg.add(path(circle_d(34, 32, 2.5), c("fry-gold"), OUT, 1.5))
    stroke_line(svg, "M30 31 H52 M45 24 L52 31 L45 38", c("mint"), 4)
    return svg


def full(fullscreen):
    """Four corner arrows: pointing in for a window, out for the full screen."""
    svg = Svg(60, 60)
    thing(svg, rrect_d(8, 10, 44, 40, 6), "sky", shade=3, glint=glint(18, 18, 6, 3))
    for sx, sy in ((-1, -1), (1, -1), (-1, 1), (1, 1)):
        cx, cy = 30 + sx * 13, 30 + sy * 11
        if fullscreen:
            tip, a, b = (cx + sx * 5, cy + sy * 5), (cx + sx * 5, cy - sy * 3), (cx - sx * 3, cy + sy * 5)
            tail = (cx - sx * 5, cy - sy * 5)
        else:
            tip, a, b = (cx - sx * 5, cy - sy * 5), (cx - sx * 5, cy + sy * 3), (cx + sx * 3, cy - sy * 5)
            tail = (cx + sx * 5, cy + sy * 5)
        svg.add(path(poly_d([a, tip, b], False) + " M%s %s L%s %s" % (f(tip[0]), f(tip[1]), f(tail[0]), f(tail[1])),
                     "none", c("sky-deep"), 3.5))
    return svg


def vibration(on):
    """A phone, shaking lines beside it when on, a red bar through it when off."""
    svg = Svg(60, 60)
    thing(svg, rrect_d(20, 10, 20, 40, 5), "iron", shade=3)
    thing(svg, rrect_d(23, 15, 14, 27, 2), "sky" if on else "steel", width=1.5,
          glint=glint(27, 19, 2, 4, 0) if on else None)
    if on:
        for s in (-1, 1):
            x = 30 + s * 16
            svg.add(path("M%s 20 L%s 25 L%s 30 L%s 35 L%s 40" % (f(x), f(x + s * 4), f(x), f(x + s * 4), f(x)),
                         "none", c("mint"), 3))
    else:
        stroke_line(svg, "M12 50 L48 10", c("tomato"), 4)
    return svg


def lang(piece):
    """Two speech bubbles that fit together: frame 0 the left one with a Latin A, frame 1 the right one
    with a dot pattern standing for other scripts; the game places them side by side."""
    svg = Svg(60, 60)
    if piece == 0:
        thing(svg, rrect_d(6, 8, 46, 36, 10) , "sky-deep", shade=3)
        thing(svg, poly_d([(16, 42), (14, 54), (28, 43)]), "sky-deep", stroke=None)
        svg.add(path("M16 42 L14 54 L28 43", "none", OUT, W))
        svg.add(path("M19 36 L29 15 L39 36 M23 29 H35", "none", c("paper"), 4))
    else:
        thing(svg, rrect_d(8, 16, 46, 36, 10), "fry-gold", shade=3)
        svg.add(path("M44 50 L48 58 L36 51", "fry-gold", OUT, W))
        svg.add(path("M20 26 H42 M31 22 V30 M22 40 Q31 28 40 44", "none", OUT, 3.5))
    return svg


def save_reset():
    """A round button with a bold circular arrow turning back round a disk, made at about the size it
    shows (the game draws it at 0.9): its thin parts stay sharp beside the gear."""
    svg = Svg(40, 40)
    thing(svg, circle_d(20, 20, 17.5), "cream", shade=3, width=2.5)
    thing(svg, rrect_d(15, 15, 10, 10, 2), "sky-deep", width=2)
    a0, a1, r = math.radians(-60), math.radians(215), 10.5
    d = "M%s %s A%s %s 0 1 1 %s %s" % (f(20 + r * math.cos(a0)), f(20 + r * math.sin(a0)), f(r), f(r),
                                       f(20 + r * math.cos(a1)), f(20 + r * math.sin(a1)))
    stroke_line(svg, d, c("tomato"), 3.5)
    hx, hy = 20 + r * math.cos(a0), 20 + r * math.sin(a0)
    thing(svg, poly_d([(hx - 6, hy - 3), (hx + 4, hy - 5), (hx + 1.5, hy + 5)]), "tomato", width=1.5)
    return svg


# The panel behind the settings' controls, from the view's left edge and 104 below the gear's point:
# six rows (three sliders, then the language, full-screen and exit buttons, 85 apart from 50 down),
# or five where the kitchen has no language button.
PANEL_W, PANEL_H = 380, 540


def panel(rows):
    svg = Svg(PANEL_W, PANEL_H)
    h = 50 + 85 * (rows - 1) + 66
    thing(svg, rrect_d(4, 4, PANEL_W - 8, h - 8, 18), "wood", shade=8)
    thing(svg, rrect_d(18, 18, PANEL_W - 36, h - 36, 10), "cream", shade=0)
    for k in range(1, rows):
        y = 50 + 85 * k - 42
        svg.add(path("M34 %s H%s" % (f(y), f(PANEL_W - 34)), "none", c("grout"), 2, ' stroke-opacity="0.6"'))
    for x, y in ((11, 11), (PANEL_W - 11, 11), (11, h - 11), (PANEL_W - 11, h - 11)):
        thing(svg, circle_d(x, y, 4), "steel", width=1.5)
    return svg


def gear(look):
    """A cog; the menu's is cream on a round plate, the board's and kitchen's steel."""
    svg = Svg(80, 80)
    if look == "mm":
        thing(svg, circle_d(40, 40, 37), "sky-deep", shade=4)
    pts = []
    for k in range(8):
        base = math.radians(k * 45)
        for da, r in ((-14, 22), (-9, 31), (9, 31), (14, 22)):
            a = base + math.radians(da)
            pts.append((40 + r * math.cos(a), 40 + r * math.sin(a)))
    body = poly_d(pts) + " " + circle_d(40, 40, 9)
    thing(svg, body, "cream" if look == "mm" else "steel", shade=4, glint=glint(30, 27, 6, 3))
    return svg


def flag_badge():
    """The song badge: a gold disc with a note."""
    svg = Svg(80, 40)
    thing(svg, rrect_d(8, 3, 64, 34, 17), "fry-gold", shade=3, glint=glint(22, 10, 6, 2, 0))
    svg.add(path("M38 12 L50 9 V25", "none", OUT, 3))
    svg.add(path(ellipse_d(34, 27, 5, 4) + " " + ellipse_d(46, 25, 5, 4), OUT, None))
    svg.add(path("M38 12 V27", "none", OUT, 3))
    return svg


def flag_next():
    """The continue arrow: a fat green arrow pointing right."""
    svg = Svg(160, 80)
    d = poly_d([(20, 28), (92, 28), (92, 10), (142, 40), (92, 70), (92, 52), (20, 52)])
    thing(svg, d, "mint", shade=5, glint=glint(40, 33, 12, 2.5, 0))
    return svg


def logo_eyes(blink):
    """Two round eyes looking over the logo; the second frame blinks."""
    svg = Svg(120, 40)
    for x in (34, 86):
        if blink:
            svg.add(path("M%s 22 Q%s 30 %s 22" % (f(x - 15), f(x), f(x + 15)), "none", OUT, 4))
        else:
            thing(svg, ellipse_d(x, 20, 16, 17), "paper", shade=2.5)
            svg.add(path(circle_d(x + 4, 22, 7), OUT, None))
            svg.add(path(circle_d(x + 6, 19, 2.2), "#ffffff", None))
    return svg


SPRITES = {
    "spr_settings_bar": lambda: [bar()],
    "spr_settings_fill": lambda: [fill()],
    "spr_settings_sound": lambda: [sound()],
    "spr_settings_piano": lambda: [piano()],
    "spr_settings_mic": lambda: [mic()],
    "spr_settings_exit": lambda: [exit_door(False), exit_door(True)],
    "spr_settings_full": lambda: [full(False), full(True)],
    "spr_settings_rjaj": lambda: [vibration(False), vibration(True)],
    "spr_settings_lang": lambda: [lang(0), lang(1)],
    "spr_save_reset": lambda: [save_reset()],
    "spr_settings_panel": lambda: [panel(6), panel(5)],
    "spr_settings_gear_mm": lambda: [gear("mm")],
    "spr_settings_gear": lambda: [gear("board")],
    "spr_flag_badge": lambda: [flag_badge()],
    "spr_flag_next": lambda: [flag_next()],
    "spr_logo_eyes": lambda: [logo_eyes(False), logo_eyes(True)],
}
