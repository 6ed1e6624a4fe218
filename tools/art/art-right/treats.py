"""The kibbeh tray, pieces and plate, the dessert, the menu's glint, and the fillings in flight."""
import math
import random

from fries import fry
from shapes import Svg, rect_d, ellipse_d, poly_d, f

# Tray geometry (260 x 120, origin at its centre): the pieces sit at the centre + (-50..76, -20..20).
TRAY_L, TRAY_R, TRAY_TOP, TRAY_BOTTOM = 14, 246, 14, 110
RIM_TOP = 90


def pyrex(part):
    """A glass baking dish: 0 the dish under the pieces, 1 its low front rim over them."""
    s = Svg(260, 120)
    if part == 0:
        for x in (2, 228):
            s.rect(x, 46, 30, 24, r=9, fill="sky", opacity=0.8)
        s.rect(TRAY_L, TRAY_TOP, TRAY_R - TRAY_L, TRAY_BOTTOM - TRAY_TOP, r=18, fill="sky", opacity=0.55)
        s.rect(TRAY_L + 14, TRAY_TOP + 12, TRAY_R - TRAY_L - 28, 72, r=12, fill="cream", line=False, opacity=0.8)
        s.rect(TRAY_L + 14, TRAY_TOP + 12, TRAY_R - TRAY_L - 28, 72, r=12, fill=None, sw=2)
        s.glint(rect_d(TRAY_L + 20, TRAY_TOP + 4, 110, 4, 2))
        return s
    # The front wall: low enough that the front row of pieces stays in sight.
    body = rect_d(TRAY_L, RIM_TOP, TRAY_R - TRAY_L, TRAY_BOTTOM - RIM_TOP, 10)
    s.path(body, fill="sky", line=False, opacity=0.6)
    s.shade(rect_d(TRAY_L + 40, TRAY_BOTTOM - 7, TRAY_R - TRAY_L - 42, 6, 3))
    s.glint(rect_d(TRAY_L + 16, RIM_TOP + 5, 120, 4, 2))
    s.path(body, fill=None)
    return s


KIBBEH_D = "M2 16C6 8 14 4 21 4C28 4 34 8 38 13C34 21 27 26 19 26C12 26 6 22 2 16Z"


def kibbeh_shape(s, dx=0, dy=0, scale=1.0):
    s.add(f'<g transform="translate({f(dx)} {f(dy)}) scale({f(scale)})">')
    s.path(KIBBEH_D, fill="kibbeh")
    s.shade("M6 19C12 22 20 23 27 21C31 19 34 17 36 14C33 21 27 26 19 26C12 26 7 23 6 19Z")
    s.stroke("M11 10Q18 7 25 9", colour="apricot", width=2.5)
    s.stroke("M14 15Q20 13 27 15", colour="apricot", width=2)
    s.add("</g>")


def kibbeh_piece():
    s = Svg(40, 30)
    kibbeh_shape(s)
    return s


def kibbeh_plate():
    s = Svg(80, 40)
    s.ellipse(40, 26, 36, 11, fill="mayo")
    s.ellipse(40, 25, 24, 6, fill="cream", line=False)
    s.shade("M60 28A36 11 0 0 1 14 34A36 11 0 0 0 74 24Z")
    kibbeh_shape(s, 20, 4, 1.0)
    return s


def basbousa():
    """A diamond-scored square of semolina cake with an almond on top."""
    s = Svg(100, 70)
    top = poly_d([(18, 18), (82, 18), (94, 34), (6, 34)])
    s.path("M6 34L94 34L94 60Q94 64 90 64L10 64Q6 64 6 60Z", fill="crust")
    s.shade("M70 34L94 34L94 60Q94 64 90 64L10 64Q6 64 6 60L6 56L70 56Z")
    s.path(top, fill="fry-gold")
    # Diamond cuts: each line runs from the top edge to the bottom edge of the top face.
    for x0 in (26, 42, 58, 74):
        xb = 6 + (x0 - 18) * 88 / 64
        s.line(x0, 19, xb - 11, 33, colour="crust", width=2)
        s.line(x0, 19, xb + 11, 33, colour="crust", width=2)
    s.path(top, fill=None)
    s.stroke("M10 44H90", colour="dough", width=3)
    s.path("M41 25Q50 18 59 25Q50 31 41 25Z", fill="dough", sw=2.5)
    s.glint("M24 21H46L44 24H22Z")
    return s


def asto_shine():
    """A soft diagonal glint (drawn faint by the menu)."""
    s = Svg(120, 120)
    s.add('<g transform="rotate(-35 60 60)">')
    s.rect(36, 4, 48, 112, r=24, fill="white", line=False, opacity=0.35)
    s.rect(48, 8, 24, 104, r=12, fill="white", line=False, opacity=0.6)
    s.rect(56, 12, 8, 96, r=4, fill="white", line=False)
    s.add("</g>")
    return s


def pickle(s, x, y, r=9.5):
    s.circle(x, y, r, fill="pickle")
    s.circle(x - 1, y - 1, r * 0.55, fill="white", line=False, opacity=0.35)
    for a in range(0, 360, 72):
        s.circle(x - 1 + math.cos(math.radians(a)) * r * 0.3, y - 1 + math.sin(math.radians(a)) * r * 0.3, 1.3,
                 fill="mayo", line=False)


def portion(count, seed, w, h, drawer):
    """A loose heap of `count` bits around the middle of a w x h frame."""
    s = Svg(w, h)
    rnd = random.Random(seed)
    spread = 6 + count * 2.6
    for i in range(count):
        a = i * 2.4
        rr = spread * math.sqrt((i + 0.5) / count)
        drawer(s, w / 2 + math.cos(a) * rr * 1.5, h / 2 + math.sin(a) * rr * 0.9, rnd)
    return s


def throw_pickles(frame):
    counts = [3, 3, 3, 5, 5, 9]
    return portion(counts[frame], 20 + frame, 120, 80, lambda s, x, y, r: pickle(s, x, y))


def throw_fries(frame):
    counts = [3, 3, 3, 5, 5, 8]
    return portion(counts[frame], 30 + frame, 120, 80, lambda s, x, y, r: fry(s, x, y, 44, r.uniform(-40, 40)))


def meat_slice(seed):
    """A thin curled slice of roasted meat cut from the cone."""
    s = Svg(120, 80)
    rnd = random.Random(seed)
    n = 7
    length = rnd.uniform(60, 96)
    bend = rnd.uniform(-16, 16)
    top, bottom = [], []
    for i in range(n):
        t = i / (n - 1)
        x = 60 - length / 2 + length * t
        y = 40 + bend * math.sin(math.pi * t) + rnd.uniform(-2, 2)
        w = 7 + 5 * math.sin(math.pi * t) + rnd.uniform(-1.5, 1.5)
        top.append((x, y - w))
        bottom.append((x + rnd.uniform(-2, 2), y + w))
    outline = top + bottom[::-1]
    s.poly(outline, fill="shawarma")
    s.shade(poly_d(bottom[1:-1] + [(x, y - 4) for x, y in bottom[-2:0:-1]]))
    s.stroke(poly_d(top[1:-1], closed=False), colour="char", width=3)
    s.stroke(poly_d([(x, y + 7) for x, y in top[2:-2]], closed=False), colour="apricot", width=2)
    s.poly(outline, fill=None)
    return s


def mayo_blob(frame, drips):
    """A glob of mayonnaise; `drips` grow and part from it frame by frame."""
    s = Svg(*(120, 80) if drips is None else (80, 60))
    w, h = s.w, s.h
    cx, cy = w / 2, h / 2
    if drips is None:
        # The thrown blob wobbles: it stretches and rounds again.
        sx = 1 + 0.18 * math.sin(frame * 1.3)
        rx, ry = 24 * sx, 17 / sx
        d = (f"M{f(cx - rx)} {f(cy)}C{f(cx - rx)} {f(cy - ry)} {f(cx - 4)} {f(cy - ry - 6)} {f(cx + 6)} {f(cy - ry)}"
             f"C{f(cx + rx)} {f(cy - ry + 2)} {f(cx + rx + 8)} {f(cy + 2)} {f(cx + rx)} {f(cy + ry * 0.6)}"
             f"C{f(cx + 8)} {f(cy + ry + 2)} {f(cx - rx)} {f(cy + ry)} {f(cx - rx)} {f(cy)}Z")
        s.path(d, fill="mayo")
        s.shade_ellipse(cx + 2, cy + 2, rx, ry, 0.45)
        s.path(f"M{f(cx - 6)} {f(cy - ry + 2)}Q{f(cx + 4)} {f(cy - ry - 8)} {f(cx + 10)} {f(cy - ry - 2)}",
               fill=None, sw=2.5)
        s.glint(ellipse_d(cx - rx * 0.4, cy - ry * 0.35, 6, 3))
        s.path(d, fill=None)
        return s
    rx, ry = 20, 15
    for k in range(min(frame, 3)):
        x = cx - 10 + k * 10
        ln = 6 + frame * 2.5 - k * 3
        s.path(f"M{f(x - 3)} {f(cy + 8)}V{f(cy + 8 + ln)}A3 3 0 0 0 {f(x + 3)} {f(cy + 8 + ln)}V{f(cy + 8)}Z",
               fill="mayo", sw=2.5)
    if frame >= 4:
        for k in range(frame - 3):
            s.circle(cx - 10 + k * 10, h - 6, 3, fill="mayo", sw=2.5)
    s.ellipse(cx, cy, rx, ry, fill="mayo")
    s.shade_ellipse(cx, cy, rx, ry)
    s.glint(ellipse_d(cx - 8, cy - 6, 5, 3))
    return s


def scoop_pickles(variant):
    s = Svg(80, 60)
    spots = [(24, 34), (40, 26), (56, 34), (32, 42), (48, 42)] if variant == 0 else \
            [(22, 30), (38, 36), (54, 28), (46, 42), (30, 22)]
    for x, y in spots:
        pickle(s, x, y, 10)
    return s


def build():
    return {
        "spr_pyrex": [pyrex(0), pyrex(1)],
        "spr_kibbeh_piece": [kibbeh_piece()],
        "spr_kibbeh_plate": [kibbeh_plate()],
        "spr_basbousa": [basbousa()],
        "spr_asto_shine": [asto_shine()],
        "spr_kbsh_m5lal": [scoop_pickles(0), scoop_pickles(1)],
        "spr_kbsh_mayo": [mayo_blob(k, True) for k in range(6)],
        "spr_throw_kavrerma": [meat_slice(50 + k) for k in range(11)],
        "spr_throw_m5lal": [throw_pickles(k) for k in range(6)],
        "spr_throw_fries": [throw_fries(k) for k in range(6)],
        "spr_throw_mayo": [mayo_blob(k, None) for k in range(6)],
    }
