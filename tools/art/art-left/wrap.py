"""Wrapping: the paper sheet (frame 1 the sheet behind the sandwich, frame 0 the flap folded in front
of it), the paper stack, the wrapping machines of levels 1 and 2 with their lights and the lift
behind the stack, and the molasses bottle."""
from svg import *


def sheet_back():
    """The whole sheet; centred on the sandwich it reaches 90 px each way and 70 up and down."""
    out = [rect(6, 6, 168, 128, PAPER, rx=6)]
    for x in range(22, 170, 30):
        out.append(line([(x, 10), (x + 10, 130)], sw=3, colour=TOMATO, op=0.45))
    out.append(shade("M174,60 L174,134 L70,134 Z"))
    out.append(rect(6, 6, 168, 128, None, rx=6, stroke=True))
    return out


def sheet_front():
    """The flap folded over the sandwich's middle, with its crease."""
    d = "M8,44 L150,40 L172,70 L150,100 L8,96 Q2,70 8,44 Z"
    out = [path(d, PAPER)]
    for x in range(22, 150, 30):
        out.append(line([(x, 44), (x + 4, 96)], sw=3, colour=TOMATO, op=0.45))
    out.append(shade("M8,78 L160,86 L150,100 L8,96 Z"))
    out.append(line([(18, 52), (120, 50)], sw=3, colour=WHITE, op=0.6))
    out.append(path(d, None, stroke=True))
    return out


def stack():
    """The sheets on their tray, kept to the right of the frame (clear of the bread feeder)."""
    out = [box(34, 50, 162, 26, WOOD, rx=8)]
    for n in range(6):
        y = 44 - n * 6
        out.append(rect(42 + (n % 2) * 3, y, 146, 9, PAPER, rx=3, stroke=True, sw=2))
        out.append(line([(56 + (n % 2) * 3, y + 4.5), (176, y + 4.5)], sw=2, colour=TOMATO, op=0.35))
    out.append(glint(52, 16, 44, 3))
    return out


def machine(level):
    colour = STEEL if level == 1 else SKY_D
    # Its body keeps to the right of its frame, clear of the bread feeder on its left.
    out = [box(34, 40, 178, 112, colour, rx=12)]
    # The paper roll on top and the slot the sheet comes out of at the right.
    out.append(blob(108, 30, 56, 18, PAPER))
    out.append(ell(108, 30, 12, 8, GROUT, stroke=True, sw=2))
    out.append(rect(150, 30, 64, 12, IRON, rx=5, stroke=True))
    out.append(rect(154, 34, 50, 4, OUT, op=0.6))
    # The lights' panel (the lights are drawn at the machine's centre).
    out.append(rect(72, 66, 76, 28, CHAR, rx=8, stroke=True))
    out.append(rect(46, 110, 154, 14, IRON if level == 1 else STEEL, rx=6, stroke=True, sw=2))
    if level == 2:
        out.append(rect(46, 128, 154, 10, TOMATO, rx=5, stroke=True, sw=2))
    out.append(glint(46, 46, 56, 5))
    return out


def lights(frame):
    out = []
    for n in range(3):
        if frame == 3:
            c = MINT
        elif frame == 4:
            c = TOMATO
        else:
            c = FRY if n == frame else IRON
        out.append(ell(12 + n * 18, 10, 7, 7, c, stroke=True, sw=2))
        if c != IRON:
            out.append(ell(10 + n * 18, 8, 2.5, 2.5, WHITE, op=0.5))
    return out


def lift():
    out = [box(6, 4, 108, 12, STEEL, rx=5)]
    out.append(line([(20, 16), (100, 36)], sw=3, colour=IRON))
    out.append(line([(20, 36), (100, 16)], sw=3, colour=IRON))
    out.append(box(6, 32, 108, 6, IRON, rx=3))
    return out


def bottle():
    """The molasses bottle hanging from its spout, the origin (40, 20)."""
    body = "M24,52 Q24,40 34,34 L34,22 L46,22 L46,34 Q56,40 56,52 L62,150 Q62,156 56,156 L24,156 Q18,156 18,150 Z"
    out = [path(body, DEBS)]
    out.append(rect(21, 84, 38, 36, CREAM, rx=4, stroke=True, sw=2))
    out.append(blob(40, 102, 9, 9, DEBS, sw=2))
    out.append(shade("M46,40 Q56,40 56,52 L62,150 Q62,156 56,156 L40,156 Q52,120 46,40 Z"))
    out.append(glint(27, 56, 6, 24))
    out.append(path(body, None, stroke=True))
    out.append(rect(31, 14, 18, 12, TOMATO, rx=3, stroke=True))
    out.append(path("M36,14 L38,4 L42,4 L44,14 Z", TOMATO, stroke=True, sw=2))
    return out


def build():
    for name in ("spr_paper", "spr_paket"):
        write(name, 180, 140, [sheet_front(), sheet_back()])
    write("spr_paper_stack", 200, 80, [stack()])
    write("spr_wrap_machine_1", 220, 160, [machine(1)])
    write("spr_wrap_machine_2", 220, 160, [machine(2)])
    write("spr_wrap_lights", 60, 20, [lights(k) for k in range(5)])
    write("spr_stack_lift", 120, 40, [lift()])
    # The bottle hangs from (700, 668), just below the mayo box's press area; drawn at 0.82 of its size
    # from the spout's tip it ends above 780, the bottom edge of a 1600 x 780 or 21:9 view.
    write("spr_debs", 80, 160, [[group(bottle(), transform="translate(40 4) scale(0.82) translate(-40 -4)")]])
