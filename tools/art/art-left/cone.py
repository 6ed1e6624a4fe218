"""The meat cone and everything on its spit: the turning cone, the broiler behind it, the caps, the
control box, the knives (resting in their block, held, automatic), the automatic knife's stand and
arm, the slices cut off, the drops of fat and their splashes, and the bits the potato cutter throws.

Room places: the spit's rod runs down x 304 from y 166; the cone (origin 55, 100 in a 110 x 250
frame) hangs on it at (303, 310), from y 210 to 455, above the automatic knife's resting height (its
lowest cuts are at y 450); the caps sit at y 200 and 500."""
import math

from fillings import meat
from svg import *

FRAMES = 70
CW, CH, CX = 110, 250, 55


def cone_half_width(y):
    """The cone narrows from 36 at its top (row 8) to 22 at its bottom (row 242): with the bulges of
    its slices it keeps to the column x 263..343."""
    t = (y - 8) / 234
    return 36 - 14 * t


def cone_outline(top, bottom):
    """The cone's silhouette with the bulges of its stacked slices down both sides."""
    wt = cone_half_width(top)
    d = f"M{f(CX - wt)},{top + 10} Q{CX},{top - 12} {f(CX + wt)},{top + 10} "
    ys = list(range(top + 10, bottom, 18)) + [bottom]
    for y0, y1 in zip(ys, ys[1:]):
        d += f"Q{f(CX + cone_half_width((y0 + y1) / 2) + 4)},{f((y0 + y1) / 2)} {f(CX + cone_half_width(y1))},{y1} "
    d += f"Q{CX},{bottom + 8} {f(CX - cone_half_width(bottom))},{bottom} "
    for y0, y1 in zip(reversed(ys), list(reversed(ys))[1:]):
        d += f"Q{f(CX - cone_half_width((y0 + y1) / 2) - 4)},{f((y0 + y1) / 2)} {f(CX - cone_half_width(y1))},{y1} "
    return d + "Z"


def cone(frame):
    """Frame k shows the cone turned by k/70 of a turn: its browned patches move across its front."""
    phase = frame / FRAMES * 2 * math.pi
    top, bottom = 8, 242
    body = cone_outline(top, bottom)
    out = [path(body, SHAWARMA)]
    # Patches on the surface; those on the front half show, narrowed towards the sides.
    for row, y in enumerate(range(top + 20, bottom - 8, 16)):
        hw = cone_half_width(y) - 4
        for n in range(4):
            a = phase + n * 2 * math.pi / 4 + row * 0.9
            c = math.cos(a)
            if c < 0.2:
                continue
            x = CX + hw * math.sin(a)
            colour = [CHAR, CRUST, CHAR, "#c0603a", CHAR][n]
            out.append(ell(x, y, 6 * c + 2, 4, colour, op=0.6 if colour == CHAR else 0.85))
    # Edges of the slices stacked on the spit.
    for y in range(top + 28, bottom, 18):
        hw = cone_half_width(y)
        out.append(path(f"M{f(CX - hw + 3)},{y} Q{f(CX - hw / 2)},{y + 6} {CX},{y + 3} "
                        f"Q{f(CX + hw / 2)},{y} {f(CX + hw - 3)},{y + 5}", None, stroke=True, sw=2))
    wt, wb = cone_half_width(top), cone_half_width(bottom)
    out.append(shade(f"M{CX + 12},{top + 4} L{f(CX + wt + 4)},{top + 10} L{f(CX + wb + 4)},{bottom} "
                     f"Q{CX},{bottom + 8} {CX - 4},{bottom} Z"))
    out.append(glint(CX - 28, top + 20, 6, 60))
    out.append(path(body, None, stroke=True))
    return out


def broiler():
    """Behind the cone: the rod, the motor on top and the glowing burner panel."""
    out = [box(6, 30, 68, 300, IRON, rx=10)]
    for y in range(50, 320, 18):
        out.append(rect(14, y, 52, 9, TOMATO, rx=4, op=0.85))
        out.append(rect(20, y + 2, 30, 3, FRY, rx=1.5, op=0.8))
    out.append(rect(36, 0, 8, 340, STEEL, stroke=True, sw=2))
    out.append(box(14, 2, 52, 24, IRON, rx=6))
    out.append(ell(40, 14, 6, 6, STEEL, stroke=True, sw=2))
    return out


def cap(frame):
    if frame == 0:  # the drip tray under the cone
        return [path("M4,10 L56,10 L48,24 L12,24 Z", STEEL, stroke=True),
                ell(30, 10, 26, 6, IRON, stroke=True), ell(30, 10, 16, 3, FRY, op=0.7)]
    return [ell(30, 18, 26, 8, STEEL, stroke=True), path("M26,16 L30,2 L34,16 Z", STEEL, stroke=True, sw=2),
            glint(14, 14, 14, 3)]


def control_box():
    out = [box(6, 8, 48, 46, IRON, rx=8)]
    out.append(blob(22, 30, 9, 9, TOMATO))
    out.append(line([(22, 30), (22, 23)], sw=3))
    out.append(ell(42, 20, 5, 5, MINT, stroke=True, sw=2))
    out.append(ell(42, 38, 5, 5, FRY, stroke=True, sw=2))
    return out


def chef_knife(w=140, h=40):
    """A meat knife lying along +x: wooden handle on the left, the blade's edge below. The blade ends
    22 px short of the frame, so the knife resting in its block keeps clear of the meat box."""
    cy = h / 2
    tip = w - 22
    out = [shape(f"M48,{cy - 8} L{tip - 18},{cy - 8} Q{tip - 2},{cy - 4} {tip},{cy + 2} "
                 f"Q{tip - 26},{cy + 12} 48,{cy + 11} Z", STEEL,
                 f"M60,{cy + 3} L{tip - 8},{cy + 1} Q{tip - 26},{cy + 12} 60,{cy + 11} Z")]
    out.append(glint(56, cy - 6, 40, 3))
    out.append(box(3, cy - 10, 44, 20, WOOD, rx=8))
    out.append(rect(42, cy - 11, 8, 22, IRON, rx=2, stroke=True, sw=2))
    for x in (14, 30):
        out.append(ell(x, cy, 2.5, 2.5, STEEL))
    return out


def electric_knife(w=140, h=40, spin=None, r=15, bx=94, x0=3):
    """The electric cutter: a black body from `x0` with a round toothed blade at its +x end (`bx`)."""
    cy = h / 2
    out = [box(x0, cy - 10, bx - 7 - x0, 20, IRON, rx=9)]
    out.append(rect(x0 + 15, cy - 6, 30, 12, CHAR, rx=5))
    out.append(ell(bx - 24, cy - 3, 3, 3, TOMATO))
    teeth = []
    for n in range(16):
        a = (n / 16 + (spin or 0) / 48) * 2 * math.pi
        r2 = r if n % 2 == 0 else r - 3
        teeth.append((bx + r2 * math.cos(a), cy + r2 * math.sin(a)))
    out.append(poly(teeth, STEEL, stroke=True, sw=2))
    out.append(ell(bx, cy, 5, 5, IRON, stroke=True, sw=2))
    if spin:
        a = spin * 0.8
        out.append(path(f"M{f(bx + 11 * math.cos(a))},{f(cy + 11 * math.sin(a))} "
                        f"A11,11 0 0 1 {f(bx + 11 * math.cos(a + 1.6))},{f(cy + 11 * math.sin(a + 1.6))}",
                        None, stroke=True, sw=2))
    out.append(glint(bx - r * 0.6, cy - r * 0.6, 8, 4))
    return out


# The resting knife: its block, and the knife standing in it, blade down and the handle leaning a
# little right, so that the handle rises clear of the cook in front of the block's left part (his
# apron ends near room x 218) and left of the first filling box (x 262). The frame reaches 98 above the
# holder's point (the origin) for the handle; the block sits where it always did, above the juice
# rack (room y 626..664).
REST_W, REST_H = 180, 150


def rest(knife):
    out = [box(46, 88, 90, 34, WOOD, rx=10)]
    out.append(rect(58, 94, 66, 8, OUT, rx=4, op=0.5))
    out.append(group(knife, transform="translate(114 78) rotate(100) translate(-70 -20)"))
    out.append(box(46, 100, 90, 26, WOOD, rx=10))
    out.append(line([(58, 114), (124, 114)], sw=2, op=0.5))
    return out


def stand():
    out = [box(24, 4, 32, 110, STEEL, rx=8)]
    out.append(box(6, 104, 68, 32, IRON, rx=8))
    out.append(ell(40, 120, 6, 6, MINT, stroke=True, sw=2))
    for y in (24, 48, 72):
        out.append(line([(30, y), (50, y)], sw=2, colour=IRON))
    return out


def arm():
    out = [box(4, 9, 152, 12, STEEL, rx=6)]
    out.append(box(4, 3, 26, 24, IRON, rx=6))
    out.append(box(130, 3, 26, 24, IRON, rx=6))
    return out


def slice_(k):
    """A meat slice cut off the cone; every frame a different cut."""
    length = 34 + (k * 7) % 20
    return [meat(30, 20, k * 11 + 3, length)]


def chip(k):
    """A bit of potato thrown from the cutter, flying along +x."""
    out = [line([(4, 20), (16, 20)], sw=2, op=0.4), line([(8, 13), (18, 14)], sw=2, op=0.3)]
    if k == 0:
        out.append(group([box(-8, -6, 16, 12, "#f7df8a", rx=3)], transform="translate(26 20) rotate(20)"))
    else:
        out.append(group([box(-5, -4, 10, 8, "#f7df8a", rx=2)], transform="translate(22 15) rotate(-15)"))
        out.append(group([box(-5, -4, 10, 8, "#f7df8a", rx=2)], transform="translate(31 26) rotate(35)"))
    return out


def drop():
    return [path("M8,2 Q14,12 14,14 A6,5 0 0 1 2,14 Q2,12 8,2 Z", FRY, stroke=True, sw=2),
            ell(6, 13, 1.5, 2, WHITE, op=0.5)]


def splash():
    return [ell(20, 11, 16, 4, FRY, stroke=True, sw=2),
            path("M8,10 L4,2 L12,8 M20,8 L20,1 M28,8 L36,2 L32,10", None, stroke=True, sw=2)]


def build():
    write("spr_cone", CW, CH, [cone(k) for k in range(FRAMES)])
    write("spr_spit_behind", 80, 340, [broiler()])
    write("spr_spit_caps", 60, 30, [cap(0), cap(1)])
    write("spr_spit_decor", 60, 60, [control_box()])
    write("spr_knife_0", 140, 40, [chef_knife()])
    write("spr_knife_1", 140, 40, [electric_knife()])
    # The automatic cutter hangs blade down (angle -90): its body keeps within 16 px above its
    # centre, so resting at y 480 it stays clear of the cone's bottom (y 458).
    write("spr_knife_3", 150, 40, [electric_knife(150, 40, spin=k, r=17, bx=129, x0=60) for k in range(4)])
    write("spr_knife_rest_0", REST_W, REST_H, [rest(chef_knife())])
    write("spr_knife_rest_1", REST_W, REST_H, [rest(electric_knife())])
    write("spr_autoknife_stand", 80, 140, [stand()])
    write("spr_autoknife_arm", 160, 30, [arm()])
    write("spr_kavrerma_cuts", 60, 40, [slice_(k) for k in range(19)])
    write("spr_knife_hits", 40, 40, [chip(0), chip(1)])
    write("spr_zeit_drop", 16, 20, [drop()])
    write("spr_zeit_splash", 40, 16, [splash()])
