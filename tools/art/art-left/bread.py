"""The flat bread and its fillings, the rolled part climbing it, the bread flying from the feeder,
and the rolls: raw, toasted, burnt, closing, wrapped.

The rolls are drawn at angle 90, so their files hold them standing (60 x 200, the roll's top on
screen facing +x); each is drawn lying as it shows on screen and turned into the file. The wrapped
sandwich lies at angle 0, so its file holds it lying."""
from fillings import *
from svg import *


def flat_bread():
    # 128 high in a frame of 145 rows: landed on the counter (y 716, 72 below the origin) the bread
    # ends above the bottom edge of a view 780 high.
    out = [rect(3, 3, 175, 128, DOUGH, rx=52)]
    out.append(shade("M178,60 Q178,131 126,131 L70,131 Q120,111 150,60 Z"))
    for x, y, rx, ry in [(40, 40, 10, 6), (130, 34, 8, 5), (150, 92, 9, 6), (60, 104, 11, 6), (96, 68, 7, 4),
                         (110, 111, 6, 4), (28, 80, 6, 4)]:
        out.append(ell(x, y, rx, ry, CRUST, op=0.55))
    out.append(glint(30, 16, 46, 8))
    out.append(rect(3, 3, 175, 128, None, rx=52, stroke=True))
    return out


# Frames 0, 1, 2: one, two, three portions; frame 3: the first half of a portion.
PORTIONS = [5, 9, 14, 5]


def filling_on_bread(kind, frame, w=160, h=60):
    """Pieces of one filling over the bread (the sprite's centre is the bread's filling line)."""
    if kind == "meat" and frame == 4:
        return pieces("meat", 6, 18, 19, 72, 41, seed=3) + pieces("meat", 6, 88, 19, 142, 41, seed=5)
    count = PORTIONS[frame] if kind != "meat" else [4, 7, 11, 5][frame]
    x1 = w - 14 if frame != 3 else w * 0.55
    return pieces(kind, count, 16, 19, x1, h - 19, seed={"pickles": 2, "fries": 4, "meat": 6}[kind])


def mayo_on_bread(frame, rolling=False):
    rows = [[30], [22, 38], [16, 30, 44], [30]][frame]
    out = []
    for n, y in enumerate(rows):
        x0, x1 = (20, 140) if frame != 3 else (20, 90)
        if rolling:
            y = 30 + (y - 30) * 0.4 - 8
        out.append(mayo_squiggle(x0, x1, y, amp=5 if not rolling else 3, waves=4 + n % 2))
    return out


def molasses():
    """A drizzle of molasses across the bread (drawn from the left as it is poured)."""
    d = "M5,14 Q18,4 31,14 Q44,24 57,14 Q70,4 83,14 Q96,24 109,14 Q122,4 135,14 Q148,24 164,13"
    return [f'<path d="{d}" fill="none" stroke="{OUT}" stroke-width="10" stroke-linecap="round"/>',
            f'<path d="{d}" fill="none" stroke="{DEBS}" stroke-width="6" stroke-linecap="round"/>',
            line([(14, 9), (22, 7)], sw=2, colour=WHITE, op=0.5), line([(66, 9), (74, 7)], sw=2, colour=WHITE, op=0.5),
            line([(118, 9), (126, 7)], sw=2, colour=WHITE, op=0.5)]


def rolled(frame):
    """The rolled part of the bread: thicker with every stage rolled."""
    h = 14 + frame * 2.6
    cy = 20
    out = [rect(4, cy - h / 2, 173, h, DOUGH, rx=h / 2)]
    out.append(shade(f"M10,{f(cy + h * 0.1)} L171,{f(cy + h * 0.1)} L171,{f(cy + h / 2 - 1)} "
                     f"L10,{f(cy + h / 2 - 1)} Z"))
    out.append(line([(14, cy + h * 0.18), (167, cy + h * 0.18)], sw=2, op=0.7))
    for x in (40, 92, 140):
        out.append(ell(x, cy - h * 0.18, 6, 2.5, CRUST, op=0.5))
    out.append(rect(4, cy - h / 2, 173, h, None, rx=h / 2, stroke=True))
    return out


def flying(frame):
    """The bread in flight, a disc that turns edge-on and opens again as it lands."""
    ry = max(3, 18 - frame * 1.6)
    out = [ell(90.5, 20, 86, ry, DOUGH)]
    if ry > 6:
        out.append(shade(f"M176,20 A86,{f(ry)} 0 0 1 30,{f(20 + ry * 0.8)} Q110,{f(20 + ry * 0.3)} 176,20 Z"))
        out.append(ell(60, 20 - ry * 0.2, 9, ry * 0.3, CRUST, op=0.5))
        out.append(ell(120, 20 + ry * 0.2, 8, ry * 0.25, CRUST, op=0.5))
    out.append(ell(90.5, 20, 86, ry, None, stroke=True))
    return out


# ---- Rolls -------------------------------------------------------------------------------------

L, T, RW, RH = -95, -26, 190, 52  # a lying roll around its centre


def roll_body(colour, openness=0.0, marks=None, fillings=True):
    """A lying roll centred on (0, 0). `openness` lifts its outer flap (0 closed, 1 wide open)."""
    out = []
    if fillings and openness > 0:
        # What the open seam shows above the roll: meat, pickles, mayo.
        top = T - 3 - 9 * openness
        out.append(rect(L + 14, top, RW - 28, T + 14 - top, SHAWARMA, rx=5, stroke=True, sw=2))
        for x in range(L + 26, L + RW - 20, 28):
            out.append(ell(x, top + 4, 6, 4, PICKLE, stroke=True, sw=1.5))
        out.append(line([(L + 22, top + 1), (L + RW - 22, top + 1)], sw=3, colour=MAYO))
    out.append(rect(L, T, RW, RH, colour, rx=RH / 2))
    if marks:
        for x in range(L + 26, L + RW - 14, 26):
            out.append(line([(x, T + 8), (x - 14, T + RH - 8)], sw=5, colour=marks, op=0.75))
    out.append(shade(f"M{L + 20},8 L{L + RW - 4},8 Q{L + RW},{T + RH} {L + RW - 26},{T + RH} "
                     f"L{L + 26},{T + RH} Q{L + 8},{T + RH} {L + 20},8 Z"))
    # The spiral ends and the seam of the rolled bread.
    for cx in (L + 12, L + RW - 12):
        out.append(path(f"M{cx},{T + 10} Q{cx + (6 if cx < 0 else -6)},0 {cx},{T + RH - 10}", None, stroke=True,
                        sw=2))
    lift = -10 * openness
    out.append(path(f"M{L + 24},{f(-4 + lift)} Q0,{f(4 + lift)} {L + RW - 24},{f(-4 + lift)}", None, stroke=True,
                    sw=2.5))
    out.append(glint(L + 28, T + 7, 70, 6))
    out.append(rect(L, T, RW, RH, None, rx=RH / 2, stroke=True))
    return out


def standing(items):
    """A lying roll turned into the file of a roll drawn at angle 90 (60 x 200, origin 30, 100)."""
    return [group(items, transform="translate(30 100) rotate(90)")]


def wrapped(colour, marks=None):
    """The wrapped sandwich lying, centred: paper over its left three quarters, the bread's end out."""
    out = roll_body(colour, marks=marks)
    paper = "M-78,-29 L50,-29 L62,-12 L52,0 L64,14 L54,29 L-78,29 Q-99,29 -99,0 Q-99,-29 -78,-29 Z"
    out.append(path(paper, PAPER))
    for x in (-80, -50, -20, 10, 40):
        out.append(line([(x, -29), (x + 8, 29)], sw=3, colour=TOMATO, op=0.6))
    out.append(shade("M-97,8 L58,8 L64,14 L54,29 L-78,29 Q-94,29 -97,8 Z"))
    for y in (-14, 0, 14):
        out.append(line([(-96, y * 0.9), (-80, y)], sw=2, op=0.5))
    out.append(line([(-70, -20), (20, -20)], sw=3, colour=WHITE, op=0.5))
    out.append(path(paper, None, stroke=True))
    return [group(out, transform="translate(100 30)")]


def build():
    write("spr_bread", 181, 145, [flat_bread()])
    write("spr_bread_rolled", 181, 40, [rolled(k) for k in range(10)])
    write("spr_bread_fly", 181, 40, [flying(k) for k in range(10)])
    write("spr_bread_molasses", 169, 28, [molasses()])
    write("spr_bread_pickles", 160, 60, [filling_on_bread("pickles", k) for k in range(4)])
    write("spr_bread_fries", 160, 60, [filling_on_bread("fries", k) for k in range(4)])
    write("spr_bread_meat", 160, 60, [filling_on_bread("meat", k) for k in range(5)])
    write("spr_bread_mayo", 160, 60, [mayo_on_bread(k) for k in range(4)])
    write("spr_bread_mayo_roll", 160, 60, [mayo_on_bread(k, rolling=True) for k in range(4)])
    # Frames 0..4 close the roll; frame 5 is the roll at rest.
    write("spr_roll_raw", 60, 200, [standing(roll_body(DOUGH, openness=(5 - k) / 5)) for k in range(6)])
    write("spr_roll_toasted", 60, 200,
          [standing(roll_body(CRUST, openness=(5 - k) / 5, marks=CHAR)) for k in range(6)])
    write("spr_roll_burnt", 60, 200, [standing(roll_body(CHAR, marks=OUT))])
    write("spr_roll_wrapped_raw", 60, 200, [standing(roll_body(DOUGH, openness=1))])
    write("spr_roll_wrapped_toasted", 60, 200, [standing(roll_body(CRUST, openness=1, marks=CHAR))])
    # Frame 1 is the toasted sandwich and frame 5 the untoasted; the frames between follow them.
    write("spr_sandwich_wrapped", 200, 60,
          [wrapped(CRUST, CHAR) if k < 3 else wrapped(DOUGH) for k in range(6)])
