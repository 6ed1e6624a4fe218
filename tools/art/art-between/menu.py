"""The main menu's street-kitchen scene, in layers of the 1792 x 1024 design anchored at their bottom
centre: the sky and street behind, the stall, the meat cone, the counter in front; and the pieces that
move over it (the cook's head, sand puffs, clouds, the store badge)."""
import math

from svg import Svg, W, OUT, c, f, path, thing, rrect_d, poly_d, circle_d, ellipse_d, glint, mix, stroke_line

MW, MH = 1792, 1024
STALL_L, STALL_R = 446, 1346   # the stall's posts
AWNING_TOP, AWNING_BOTTOM = 190, 330
COUNTER_TOP = 700
# Where the two word signs sit: the title set into the awning's front, the counter's sign on its front.
# The game fits the design to the view by its width, so a 21:9 window at 780 high shows the design only
# from about y 251 down (a 16:9 one from 157): the title's top stays below that.
# The counter's sign hangs high on the counter's front, so the sung line under it (60 above the
# view's bottom, swelling as it is sung) stays clear of its lower rim at every window shape.
TITLE_TOP, SIGN_TOP = 268, 770
ORIGINS = {"spr_mm_lang_back": [300, MH - TITLE_TOP], "spr_mm_lang_front": [300, MH - SIGN_TOP]}

W2 = 5  # outlines at the menu's design scale, which the game shows at about 0.75


def back():
    """Sky, a sun, a row of sand-coloured houses and the street."""
    svg = Svg(MW, MH)
    svg.add(path("M0 0H%sV%sH0Z" % (MW, MH), "sky", None))
    svg.add(path("M0 0H%sV180H0Z" % MW, mix("sky", "sky-deep", 0.18), None))
    svg.add(path(circle_d(230, 170, 90), mix("fry-gold", "paper", 0.3), None))
    svg.add(path(circle_d(230, 170, 66), "fry-gold", None))
    # houses: flat roofs, small windows, a dome behind
    thing(svg, "M1380 560 V420 A120 120 0 0 1 1620 420 V560Z", "cream", shade=10, width=W2)
    thing(svg, rrect_d(1494, 250, 12, 56, 4), "fry-gold", width=3)
    x = -20
    heights = [360, 300, 420, 330, 390, 280, 350, 310]
    widths = [250, 230, 260, 210, 240, 220, 250, 260]
    for k, (h, w) in enumerate(zip(heights, widths)):
        top = 880 - h
        colour = "sand" if k % 2 == 0 else mix("sand", "sand-dark", 0.5)
        thing(svg, rrect_d(x, top, w, h + 40, 6), colour, shade=12, width=W2)
        svg.add(path("M%s %s H%s" % (f(x + 4), f(top + 18), f(x + w - 4)), "none", c("sand-dark"), 6))
        for wy in range(top + 50, 820, 90):
            for wx in range(x + 36, x + w - 50, 78):
                thing(svg, rrect_d(wx, wy, 34, 46, 12), "sky-deep" if (wx + wy) % 3 else mix("sky-deep", "char", 0.4),
                      width=4)
        x += w - 12
    # the street: the pavement edge and stones
    thing(svg, "M0 880 H%s V%s H0Z" % (MW, MH), "sand-dark", width=W2)
    svg.add(path("M0 900 H%s" % MW, "none", mix("sand-dark", "char", 0.3), 4))
    for k in range(0, MW, 120):
        svg.add(path("M%s 900 L%s %s" % (f(k + 40), f(k + 10), MH), "none", mix("sand-dark", "char", 0.2), 3))
    return svg


def stall():
    """The kiosk: tiled back wall, two posts, a striped awning with a scalloped edge, a roof board."""
    svg = Svg(MW, MH)
    thing(svg, rrect_d(STALL_L + 20, AWNING_BOTTOM - 20, STALL_R - STALL_L - 40, 900 - AWNING_BOTTOM, 8), "cream",
          shade=0, width=W2)
    for y in range(AWNING_BOTTOM + 40, 900, 60):
        svg.add(path("M%s %s H%s" % (f(STALL_L + 24), f(y), f(STALL_R - 24)), "none", c("grout"), 3))
    for k, x in enumerate(range(STALL_L + 80, STALL_R - 40, 60)):
        for y in range(AWNING_BOTTOM - 20 + (30 if k % 2 else 0), 900, 120):
            svg.add(path("M%s %s V%s" % (f(x), f(y), f(min(y + 60, 900))), "none", c("grout"), 3))
    # a shelf with jars on the back wall
    thing(svg, rrect_d(STALL_L + 70, 470, 300, 18, 4), "apricot", shade=4, width=W2)
    for k, col in enumerate(("pickle", "orange", "tomato", "debs")):
        jx = STALL_L + 96 + k * 70
        thing(svg, rrect_d(jx, 408, 46, 62, 10), col, shade=5, glint=glint(jx + 12, 422, 5, 10, 0), width=4)
        thing(svg, rrect_d(jx - 3, 398, 52, 14, 4), "steel", width=3)
    # posts
    for x in (STALL_L, STALL_R - 40):
        thing(svg, rrect_d(x, AWNING_TOP + 40, 40, 900 - AWNING_TOP - 40, 6), "wood", shade=6, width=W2)
    # the roof board and the awning, whose front carries the title sign
    thing(svg, rrect_d(STALL_L - 40, AWNING_TOP - 14, STALL_R - STALL_L + 80, 34, 8), "wood", shade=6, width=W2)
    top, bottom = AWNING_TOP + 20, AWNING_BOTTOM
    left, right = STALL_L - 60, STALL_R + 60
    awning = "M%s %s H%s L%s %s H%s Z" % (f(left + 30), f(top), f(right - 30), f(right), f(bottom), f(left))
    thing(svg, awning, "tomato", width=W2)
    n = 12
    step = (right - left) / n
    for k in range(0, n, 2):
        x0, x1 = left + k * step, left + (k + 1) * step
        t0, t1 = left + 30 + k * (step - 60 / n), left + 30 + (k + 1) * (step - 60 / n)
        svg.add(path(poly_d([(t0, top), (t1, top), (x1, bottom), (x0, bottom)]), "paper", None))
    scallops = "M%s %s" % (f(left), f(bottom))
    for k in range(n):
        x0 = left + k * step
        scallops += " A%s %s 0 0 0 %s %s" % (f(step / 2), f(step / 2.6), f(x0 + step), f(bottom))
    scallops += " Z"
    thing(svg, scallops, "tomato", width=W2)
    svg.add(path(awning, "none", OUT, W2))
    # The game draws the title sign before this layer: a hole of the sign's shape (its rim's outline
    # included) shows it set into the awning.
    ox, oy = ORIGINS["spr_mm_lang_back"]
    sx, sy = MW / 2 - ox, MH - oy
    hole = "M0 0H%sV%sH0Z " % (MW, MH) + rrect_d(sx + 4.5, sy + 6.5, 591, 107, 13.5)
    cid = svg.clip('<path d="%s" clip-rule="evenodd"/>' % hole)
    svg.body = ['<g clip-path="url(#%s)">' % cid] + svg.body + ["</g>"]
    return svg


def cone():
    """The meat cone on its spit, a burner glowing behind it, to the right of the cook."""
    svg = Svg(MW, MH)
    cx = 1130
    thing(svg, rrect_d(cx + 70, 400, 60, 330, 10), "iron", shade=6, width=W2)
    for y in range(430, 720, 44):
        svg.add(path(rrect_d(cx + 82, y, 36, 26, 6), mix("orange", "fry-gold", 0.4), OUT, 3))
    svg.add(path("M%s 360 V760" % f(cx), "none", OUT, 14))
    svg.add(path("M%s 360 V760" % f(cx), "none", c("steel"), 7))
    meat = "M%s 400 C%s 400 %s 420 %s 440 L%s 690 C%s 712 %s 720 %s 720 C%s 720 %s 712 %s 690 L%s 440 C%s 420 %s 400 %s 400Z" % (
        f(cx), f(cx + 70), f(cx + 90), f(cx + 90), f(cx + 52), f(cx + 50), f(cx + 30), f(cx),
        f(cx - 30), f(cx - 50), f(cx - 52), f(cx - 90), f(cx - 90), f(cx - 70), f(cx))
    thing(svg, meat, "shawarma", shade=14, width=W2, glint=glint(cx - 46, 460, 10, 30, 12))
    for k, y in enumerate(range(450, 700, 36)):
        half = 86 - (y - 440) * 0.14
        svg.add(path("M%s %s Q%s %s %s %s" % (f(cx - half), f(y), f(cx), f(y + 14), f(cx + half), f(y)), "none",
                     mix("shawarma", "char", 0.45), 4))
    thing(svg, ellipse_d(cx, 762, 80, 16), "steel", shade=4, width=W2)
    thing(svg, ellipse_d(cx, 360, 24, 10), "steel", width=4)
    return svg


def counter():
    """The counter across the front: apricot top, wooden front with planks, fresh bread and a tray."""
    svg = Svg(MW, MH)
    left, right = 330, 1462
    thing(svg, rrect_d(left + 20, COUNTER_TOP + 40, right - left - 40, MH - COUNTER_TOP - 30, 10), "wood", shade=18,
          width=W2)
    for x in range(left + 120, right - 60, 120):
        svg.add(path("M%s %s V%s" % (f(x), f(COUNTER_TOP + 48), f(MH - 4)), "none", mix("wood", "char", 0.35), 4))
    thing(svg, rrect_d(left, COUNTER_TOP, right - left, 52, 12), "apricot", shade=8, width=W2)
    # a tray of breads and a bowl of pickles on the top
    thing(svg, rrect_d(470, COUNTER_TOP - 26, 250, 30, 8), "steel", glint=glint(500, COUNTER_TOP - 18, 16, 3, 0),
          width=4)
    for k in range(4):
        bx = 510 + k * 56
        thing(svg, ellipse_d(bx, COUNTER_TOP - 34, 32, 16), "dough", shade=4, width=4)
    thing(svg, "M1230 %s A70 46 0 0 0 1370 %s Z" % (f(COUNTER_TOP - 36), f(COUNTER_TOP - 36)), "sky-deep", shade=6,
          width=4)
    for k in range(5):
        svg.add(path(ellipse_d(1250 + k * 22, COUNTER_TOP - 40, 12, 7), "pickle", OUT, 3))
    return svg


def head(look):
    """The cook's head in light tones (the game tints it to skin), dark hair and moustache, which the
    tint leaves dark; looks 0-2 turn the eyes, look 3 blinks."""
    svg = Svg(200, 220)
    skin, dark = "#ffffff", mix("outline", "#ffffff", 0.25)
    thing(svg, ellipse_d(32, 120, 16, 24), skin, shade=3, width=4)
    thing(svg, ellipse_d(168, 120, 16, 24), skin, shade=3, width=4)
    thing(svg, "M40 100 C40 40 160 40 160 100 V140 C160 196 130 212 100 212 C70 212 40 196 40 140Z", skin, shade=8,
          width=4)
    # dark hair, which the tint leaves dark, parted and swept over the brow
    thing(svg, "M38 112 C30 40 80 26 104 28 C140 30 172 50 162 112 C150 86 128 78 104 80 C96 66 84 60 70 64 "
               "C60 80 48 92 38 112Z", "#2b1d14", shade=0, width=4)
    svg.add(path("M80 40 C92 52 96 64 96 76", "none", mix("#2b1d14", "#ffffff", 0.25), 3))
    eyes = {0: (0, 0), 1: (-6, 0), 2: (6, -2), 3: None}[look]
    for x in (76, 124):
        if eyes is None:
            svg.add(path("M%s 128 Q%s 136 %s 128" % (f(x - 12), f(x), f(x + 12)), "none", dark, 4))
        else:
            thing(svg, ellipse_d(x, 126, 13, 15), "#ffffff", width=3)
            svg.add(path(circle_d(x + eyes[0], 128 + eyes[1], 6.5), dark, None))
        svg.add(path("M%s 104 Q%s 96 %s 104" % (f(x - 14), f(x), f(x + 14)), "none", dark, 5))
    svg.add(path("M96 140 Q100 156 108 150", "none", dark, 4))
    thing(svg, "M62 170 C76 154 94 160 100 166 C106 160 124 154 138 170 C124 176 110 174 100 170 "
               "C90 174 76 176 62 170Z", dark, width=3)
    svg.add(path("M84 188 Q100 196 116 188", "none", dark, 4))
    return svg


def puff(seed, colour, opacity):
    svg = Svg(300, 120)
    parts = [(70, 78, 44, 30), (128, 62, 56, 40), (190, 70, 50, 34), (240, 84, 38, 24), (150, 90, 90, 22)]
    k = seed
    d = ""
    for (x, y, rx, ry) in parts:
        k = (k * 7 + 3) % 11
        d += ellipse_d(x + (k - 5) * 2, y + (k % 3 - 1) * 4, rx, ry) + " "
    # one soft outline round the whole puff, the dust itself a little see-through
    svg.add('<g opacity="%s">' % f(opacity))
    svg.add(path(d, "none", mix(colour, "outline", 0.5), 6))
    svg.add(path(d, colour, None))
    svg.add("</g>")
    return svg


def cloud(seed):
    """A flat white cloud: one outline round its bumps, the shade on its lower right."""
    svg = Svg(300, 120)
    bumps = {1: [(84, 70, 40), (140, 54, 46), (204, 66, 38), (246, 80, 24), (50, 84, 22)],
             2: [(96, 66, 34), (152, 52, 40), (208, 70, 30), (62, 84, 20)],
             3: [(74, 76, 30), (122, 56, 36), (180, 54, 40), (234, 76, 28)]}[seed]
    shapes = [circle_d(x, y, r) for x, y, r in bumps] + [rrect_d(28, 76, 244, 30, 15)]
    # the outline drawn under the fills shows only round the whole cloud
    svg.add(path(" ".join(shapes), "none", OUT, 8))
    for d in shapes:
        svg.add(path(d, "#ffffff", None))
    svg.add(path(rrect_d(70, 94, 190, 10, 5), mix("sky", "#ffffff", 0.55), None))
    return svg


# The Enter button stands on the counter before the stall's back wall, between the bread tray and
# the meat cone (its middle ENTER_ABOVE above the design's bottom, its foot on the counter's top, a
# little right of the middle):
# a raised green plate the word sits on.
ENTER_W, ENTER_H, ENTER_ABOVE = 240, 84, 366


def enter_button():
    svg = Svg(ENTER_W, ENTER_H)
    thing(svg, rrect_d(4, 6, ENTER_W - 8, ENTER_H - 10, 22), mix("mint", "char", 0.35), width=W2)
    thing(svg, rrect_d(4, 3, ENTER_W - 8, ENTER_H - 14, 22), "mint", shade=6, width=W2,
          glint=glint(40, 16, 20, 4, 0))
    return svg


def badge():
    """The store badge: a dark rounded plate with a play triangle and a download arrow, no words."""
    svg = Svg(160, 50)
    thing(svg, rrect_d(3, 3, 154, 44, 12), "char", shade=0)
    thing(svg, poly_d([(20, 12), (20, 38), (44, 25)]), "mint", width=2)
    stroke_line(svg, "M80 12 V32 M71 24 L80 33 L89 24", "#ffffff", 4, False)
    svg.add(path("M68 39 H92", "none", "#ffffff", 4))
    for k in range(3):
        svg.add(path(rrect_d(106 + k * 14, 14 + k * 4, 8, 22 - k * 4, 3), "fry-gold", None))
    return svg


SPRITES = {
    "spr_mm_back": lambda: [back()],
    "spr_mm_mid_1": lambda: [stall()],
    "spr_mm_mid_2": lambda: [cone()],
    "spr_mm_front": lambda: [counter()],
    "spr_mm_head": lambda: [head(k) for k in range(4)],
    "spr_mm_sand_1": lambda: [puff(1, "sand", 0.8)],
    "spr_mm_sand_2": lambda: [puff(4, "sand-dark", 0.8)],
    "spr_cloud_1": lambda: [cloud(1)],
    "spr_cloud_2": lambda: [cloud(2)],
    "spr_cloud_3": lambda: [cloud(3)],
    "spr_mm_badge": lambda: [badge()],
    "spr_mm_enter": lambda: [enter_button()],
}
