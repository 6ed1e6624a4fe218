"""The 48 pictures of the shop's kitchen scene: each item as the station it sells, in the look of the
level it offers, placed where the shop draws it (1600 x 780). Stations that the kitchen already draws
are taken from the kitchen's own files (kitchen.place), so the shop shows exactly what the player
knows; the rest is drawn here in the same style."""
import math

from svg import Svg, OUT, W, c, f, mix, path, thing, glint, rrect_d, circle_d, ellipse_d, poly_d, stroke_line
from kitchen import place, grey, origin, sprite
from catalogue import SPRITES, sprite_def



def same_as(kitchen_name, frames=None, colour_frames=None):
    """A shop picture that is one kitchen sprite: same size, same origin, frame k from `frames[k]`."""
    w, h = sprite(kitchen_name)["size"]
    frames = frames if frames is not None else [None]

    def build():
        out = []
        for k in frames:
            s = Svg(w, h)
            s.add(place(kitchen_name, *origin(kitchen_name), frame=k))
            out.append(s)
        return out
    return (w, h), list(origin(kitchen_name)), build


def greyed(svg):
    g = Svg(svg.w, svg.h)
    g.body = [grey(b) for b in svg.body]
    g.defs = list(svg.defs)
    return g


# --- stations the kitchen draws: taken as they are -------------------------------------------------
for shop, kitchen, frames in [
        ("spr_shop_cola", "spr_cola_machine", [0, 1, 2]),   # frame k: the machine of level k
        ("spr_shop_fryer", "spr_fryer", [0, 1, 2]),
        ("spr_shop_patata_1", "spr_potato_1", None),
        ("spr_shop_patata_2", "spr_potato_2", None),
        ("spr_shop_patata_3", "spr_potato_3", None),
        ("spr_shop_heater_1", "spr_grill_back", None),       # the plate behind the grills of levels 0, 1
        ("spr_shop_heater_2", "spr_heater_0", None),         # the grill of level 0
        ("spr_shop_man_1", "spr_man_head", [0]),             # the worker leaning in: head, eyes, pupils,
        ("spr_shop_man_2", "spr_worker_eyes", [0]),          # and his torso
        ("spr_shop_man_4", "spr_worker_torso", None),
        ("spr_shop_fill_2", "spr_bread_meat", [0, 1, 2]),    # what goes into the open bread
        ("spr_shop_fill_3", "spr_bread_pickles", [0, 1, 2]),
        ("spr_shop_fill_4", "spr_bread_mayo", [0, 1, 2]),
        ("spr_shop_fill_5", "spr_bread_fries", [0, 1, 2]),
        ("spr_shop_dont_2", "spr_roll_toasted", [0, 1, 2]),  # the rolls whose fillings are chosen
        ("spr_shop_bread_1", "spr_feeder_behind", None),     # the bread thrower, behind and in front
        ("spr_shop_bread_3", "spr_feeder_front", None),      # of the loaf it throws
]:
    SPRITES[shop] = same_as(kitchen, frames)
# The shop's two knives in their block (spr_shop_knife_1, _2) are not written here: they keep the
# kitchen's earlier drawing, the knife leaning at -37 degrees, which the shop's knife hit area is cut
# to; the kitchen's knife now stands up out of its block, clear of the cook.
# The open bread (spr_shop_fill_1) and the fries cartons (spr_shop_fries) are not written here either:
# they keep the kitchen's earlier drawings, which the shop's places fit. The kitchen's bread is now
# 11 rows shorter, to end inside a 780-high view where it lands (the shop's ends at 777 as it is), and
# its filled carton's fries only peek over the mouth, clear of the customers behind the counter (the
# shop has none: its cartons stand full, fries tall above the rim, a little smaller than the kitchen's).


def man_pupils():
    # The pupils are placed at run time in the kitchen; here they sit in the eyes of spr_man_head.
    s = Svg(220, 120)
    s.add(place("spr_worker_pupils", 15 + 105 - 100, 50 - 5, scale=1))
    return [s]


SPRITES["spr_shop_man_3"] = ((220, 120), [15, 50], man_pupils)


@sprite_def("spr_shop_heater_3", (196, 200), [106, 100])
def heater_3():
    # The grill of level 1: the level-0 body with its slats and a lamp per place.
    s = Svg(196, 200)
    s.add(place("spr_grill_1", 106, 100))
    for k, dx in enumerate((-47, -31, -15)):
        s.add(place("spr_grill_lamps_1", 106 + dx, 178, frame=1))
    return [s]


@sprite_def("spr_shop_heater_4", (260, 200), [130, 86])
def heater_4():
    # The grill of level 2: the second back plate, three flaps and their lamps (kitchen places shifted
    # by the shop's 20 pixels lower point). Drawn at (1225, 739) the picture's rows below 127 fall past
    # a 780-high view: the flaps lie 5 rows higher than the kitchen's spacing gives, the lamps (whose
    # origin lies 166 rows below them) on the plate's top, above the first flap.
    s = Svg(260, 200)
    ox, oy = 130, 86
    s.add(place("spr_grill_back_2", ox + 23, oy + 55))
    for k in range(3):
        s.add(place("spr_grill_2_flaps", ox - 108, oy - 41 + 46 * k, frame=k))
    for lx in (-18, 0, 18):
        s.add(place("spr_grill_lamp_2", ox + lx, oy + 88))
    return [s]


@sprite_def("spr_shop_kibbeh", (208, 96), [104, 48])
def kibbeh():
    s = Svg(208, 96)
    s.add(place("spr_pyrex", 104 - 13, 48, frame=0))
    for row, y in enumerate((34, 60)):
        for k in range(4):
            s.add(place("spr_kibbeh_piece", 52 + 36 * k + (row * 6), y, rotate=(-8 if (k + row) % 2 else 6)))
    return [s, greyed(s)]


@sprite_def("spr_shop_knife_3", (160, 150), [80, 75])
def autoknife():
    # The electric cutter: its stand and its arm, coloured once bought, grey while offered.
    s = Svg(160, 150)
    s.add(place("spr_autoknife_stand", 80, 85))
    s.add(place("spr_autoknife_arm", 80, 28))
    return [s, greyed(s)]


@sprite_def("spr_shop_debs", (80, 160), [40, 80])
def debs():
    s = Svg(80, 160)
    s.add(place("spr_debs", 40, 20))
    return [s]


def _one(name, frame, size=None):
    w, h = size or sprite(name)["size"]
    s = Svg(w, h)
    s.add(place(name, *origin(name), frame=frame))
    return s


@sprite_def("spr_shop_bread_2", (181, 40), [90, 20])
def bread_loaf():
    return [_one("spr_bread_fly", 0)]


@sprite_def("spr_shop_cup", (70, 150), [35, 100])
def cups():
    s = Svg(70, 150)
    s.add(place("spr_cup_stack", 35, 150))
    return [s]


@sprite_def("spr_shop_paket", (220, 160), [110, 80])
def paket():
    # Frame 0: wrapping by hand (the paper stack); frame 1: the wrapping device.
    a = Svg(220, 160)
    a.add(place("spr_paper_stack", 110, 100))
    b = Svg(220, 160)
    b.add(place("spr_wrap_machine_1", 110, 80))
    return [a, b]


@sprite_def("spr_shop_thief_1", (50, 50), [25, 25])
def coin_silver():
    return [_coin("spr_coin_silver")]


@sprite_def("spr_shop_thief_2", (50, 50), [25, 25])
def coin_bronze():
    return [_coin("spr_coin_bronze")]


@sprite_def("spr_shop_thief_3", (50, 50), [25, 25])
def coin_gold():
    return [_coin("spr_coin_gold")]


def _coin(name):
    s = Svg(50, 50)
    s.add(place(name, 25, 25, frame=0, scale=1.2))
    return s


@sprite_def("spr_shop_head1", (140, 250), [70, 125])
def thief():
    # The thief peeking over the counter: the kitchen's thief, body and masked head.
    s = Svg(140, 250)
    s.add(place("spr_thief_body", 70, 150))
    s.add(place("spr_thief_head", 70, 104, frame=0))
    return [s]


@sprite_def("spr_shop_head2_1", (160, 220), [80, 220])
def beggar_body():
    return [_one("spr_zbon_body_37", None, (160, 220))]  # down to his point, as the shop shows him


@sprite_def("spr_shop_head2_2", (160, 220), [80, 220])
def beggar_head():
    s = Svg(160, 220)
    s.add(place("spr_zbon_head_37", 80, 220, frame=0))
    s.add(place("spr_zbon_eyes_37", 80, 220, frame=0))
    return [s]


# --- drawn here --------------------------------------------------------------------------------------
def jug(s, cx, base, arabic):
    """A bottle of orange juice with its paper label; the label's word is drawn as strokes."""
    body = ("M%s %s C%s %s %s %s %s %s V%s Q%s %s %s %s H%s Q%s %s %s %s V%s C%s %s %s %s %s %s Z"
            % tuple(f(v) for v in (cx - 7, base - 74, cx - 7, base - 60, cx - 20, base - 58, cx - 20, base - 44,
                                  base - 6, cx - 20, base, cx - 14, base, cx + 14, cx + 20, base, cx + 20, base - 6,
                                  base - 44, cx + 20, base - 58, cx + 7, base - 60, cx + 7, base - 74)))
    thing(s, body, mix("sky", "paper", 0.5), shade=0)
    juice = ("M%s %s H%s V%s Q%s %s %s %s H%s Q%s %s %s %s Z"
             % tuple(f(v) for v in (cx - 18.5, base - 46, cx + 18.5, base - 6, cx + 18.5, base - 1.5, cx + 14, base - 1.5,
                                    cx - 14, cx - 18.5, base - 1.5, cx - 18.5, base - 6)))
    thing(s, juice, "orange", shade=5)
    s.add(glint(cx - 12, base - 38, 2.6, 8, -4))
    s.add(path(body, "none", OUT, W))
    # Cap.
    thing(s, rrect_d(cx - 9, base - 82, 18, 9, 3), "tomato", shade=2)
    # Label.
    thing(s, rrect_d(cx - 17, base - 36, 34, 20, 3), "paper", shade=0, width=2)
    ink = c("mint")
    if arabic:
        # The word for juice, joined and written right to left: the hook of its first letter, the
        # loop of the second with its tooth, a tooth with two dots below, and the falling tail.
        x0, b = cx + 13, base - 23
        word = ("M{0} {1} Q{2} {3} {4} {5} Q{6} {7} {8} {9} H{10} C{11} {12} {13} {12} {13} {14} "
                "C{13} {9} {15} {9} {16} {9} H{13} V{17} M{13} {9} H{18} V{17} M{18} {9} H{19} "
                "Q{20} {21} {22} {23}").format(*[f(v) for v in (
                    x0, b - 8, x0 - 5, b - 9, x0 - 4, b - 4, x0 - 3, b - 1, x0 - 6, b, x0 - 8, x0 - 9, b - 5,
                    x0 - 15, b - 2, x0 - 13, x0 - 12, b - 3, x0 - 18, x0 - 19, x0 - 21, b + 4, x0 - 25, b + 4)])
        s.add(path(word, "none", ink, 1.8))
        for dx in (-0.8, 1.2):
            s.add(path(circle_d(x0 - 18 + dx, b + 3.2, 0.9), ink, None))
    else:
        # JUICE in narrow block letters, 4 wide and 8 high.
        x, y0, y1 = cx - 13, base - 30, base - 22
        glyphs = ["M{a} {t} V{m} Q{a} {b} {l} {b}",                  # J
                  "M{l} {t} V{m} Q{l} {b} {c} {b} Q{a} {b} {a} {m} V{t}",  # U
                  "M{c} {t} V{b}",                                    # I
                  "M{a} {t1} Q{a} {t} {c} {t} Q{l} {t} {l} {m0} Q{l} {b} {c} {b} Q{a} {b} {a} {b1}",  # C
                  "M{a} {t} H{l} V{b} H{a} M{l} {m0} H{c1}"]          # E
        letters = ""
        for k, g in enumerate(glyphs):
            l, a_ = x + k * 5.5, x + k * 5.5 + 4
            letters += g.format(l=f(l), a=f(a_), c=f(l + 2), c1=f(l + 3), t=f(y0), b=f(y1), m=f(y1 - 2),
                                m0=f((y0 + y1) / 2), t1=f(y0 + 1.5), b1=f(y1 - 1.5)) + " "
        letters = letters.strip()
        s.add(path(letters, "none", ink, 1.6))
    # An orange beside the label.
    thing(s, circle_d(cx + 12, base - 9, 5), "orange", shade=2, width=2)
    s.add(path("M%s %s l2 -3" % (f(cx + 12), f(base - 14)), "none", "mint", 2))


@sprite_def("spr_shop_juice", (50, 90), [25, 50])
def juice():
    out = []
    for arabic in (True, False):
        s = Svg(50, 90)
        jug(s, 25, 87, arabic)
        out.append(s)
    return out


@sprite_def("spr_shop_dont_1", (80, 80), [40, 40])
def dont():
    # An ingredient left out: a pickle slice under a red "no" ring.
    s = Svg(80, 80)
    thing(s, circle_d(40, 40, 35), "paper", shade=5)
    thing(s, ellipse_d(40, 40, 19, 13), "pickle", shade=3, width=2.5)
    for dx, dy in ((-8, -3), (0, 4), (8, -3)):
        s.add(path(circle_d(40 + dx, 40 + dy, 2), mix("pickle", "paper", 0.5), None))
    stroke_line(s, circle_d(40, 40, 28), "tomato", 6)
    stroke_line(s, "M20 60 L60 20", "tomato", 6)
    return [s]


@sprite_def("spr_shop_wasa3", (150, 200), [75, 100])
def expansion():
    # A piece of the wall that the expansion knocks down: bricks with a crack, and the sledgehammer
    # leaning on it.
    s = Svg(150, 200)
    wall = rrect_d(14, 10, 110, 186, 6)
    thing(s, wall, "sand", shade=6)
    for row in range(7):
        y = 16 + row * 25.5
        off = 0 if row % 2 == 0 else 18
        for k in range(-1, 4):
            x = 18 + off + k * 36
            x0, x1 = max(x, 18), min(x + 32, 120)
            if x1 - x0 > 8:
                s.add(path(rrect_d(x0, y, x1 - x0, 21, 3), mix("sand-dark", "tomato", 0.25), OUT, 1.5))
    s.add(path("M64 12 L58 48 L72 70 L60 104 L76 132 L66 170", "none", OUT, 3.5))
    s.add(path(wall, "none", OUT, W))
    # The sledgehammer.
    handle = "M108 192 L126 84"
    stroke_line(s, handle, "wood", 7)
    head = rrect_d(104, 60, 44, 28, 5)
    thing(s, head, "iron", shade=4, transform="rotate(8 126 74)",
          glint=glint(112, 66, 6, 2.5, 8))
    return [s]


@sprite_def("spr_shop_bg", (140, 130), [70, 60])
def decoration():
    # The wall's new look: a row of patterned tiles, a paint pot and a roller.
    s = Svg(140, 130)
    for k in range(3):
        for r in range(2):
            x, y = 10 + k * 34, 8 + r * 34
            thing(s, rrect_d(x, y, 32, 32, 4), "cream", shade=3, width=2)
            s.add(path(poly_d([(x + 16, y + 4), (x + 28, y + 16), (x + 16, y + 28), (x + 4, y + 16)]),
                       "sky-deep" if (k + r) % 2 == 0 else "tomato", OUT, 1.5))
            s.add(path(circle_d(x + 16, y + 16, 4), "fry-gold", None))
    pot = "M78 84 H126 L122 124 Q122 127 119 127 H85 Q82 127 82 124 Z"
    thing(s, pot, "sky-deep", shade=5)
    thing(s, ellipse_d(102, 84, 24, 6), mix("sky-deep", "paper", 0.3), shade=0, width=2.5)
    s.add(path("M80 86 Q102 60 124 86", "none", OUT, 2.5))
    # Roller.
    stroke_line(s, "M24 120 L44 90 L64 92", "wood", 5)
    thing(s, rrect_d(50, 80, 44, 18, 8), mix("sky-deep", "paper", 0.15), shade=3, transform="rotate(-8 72 89)")
    return [s]


def basbousa_tray(s, cx, cy, rx, ry):
    """A round tray of basbousa cut in diamonds, an almond on each."""
    thing(s, ellipse_d(cx, cy + 6, rx + 8, ry + 8), "steel", shade=5, glint=glint(cx - rx * 0.6, cy - ry * 0.2, 8, 3, -10))
    cake = ellipse_d(cx, cy, rx, ry)
    thing(s, cake, mix("crust", "fry-gold", 0.35), shade=6)
    cid = s.clip('<path d="%s"/>' % cake)
    lines = []
    for k in range(-5, 6):
        x = cx + k * rx * 0.32
        lines.append("M%s %s L%s %s" % (f(x - ry * 1.2), f(cy - ry * 1.2), f(x + ry * 1.2), f(cy + ry * 1.2)))
        lines.append("M%s %s L%s %s" % (f(x + ry * 1.2), f(cy - ry * 1.2), f(x - ry * 1.2), f(cy + ry * 1.2)))
    s.add('<g clip-path="url(#%s)">%s</g>' % (cid, path(" ".join(lines), "none", mix("crust", "outline", 0.3), 2)))
    for k in range(-4, 5):
        for j in range(-2, 3):
            x, y = cx + k * rx * 0.32 / 2 * 2 + (j % 2) * rx * 0.16, cy + j * ry * 0.32 * 1.25
            if ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 < 0.72:
                s.add(path(ellipse_d(x, y, 3.2, 2.2), mix("mayo", "crust", 0.2), OUT, 1))
    s.add(path(cake, "none", OUT, W))


@sprite_def("spr_shop_basbousa", (200, 130), [100, 65])
def basbousa():
    s = Svg(200, 130)
    basbousa_tray(s, 100, 60, 80, 46)
    return [s]


@sprite_def("spr_shop_youtube", (130, 100), [65, 50])
def video():
    # A video screen on a little stand, a play button in the middle.
    s = Svg(130, 100)
    thing(s, "M52 84 L78 84 L86 96 L44 96 Z", "iron", shade=2)
    thing(s, rrect_d(6, 6, 118, 80, 10), "iron", shade=5)
    thing(s, rrect_d(14, 13, 102, 64, 6), mix("sky-deep", "outline", 0.35), shade=0, width=2,
          glint=glint(26, 22, 14, 4, -10))
    thing(s, rrect_d(43, 29, 44, 32, 10), "tomato", shade=3)
    s.add(path("M59 37 L74 45 L59 53 Z", "#ffffff", None))
    return [s]
