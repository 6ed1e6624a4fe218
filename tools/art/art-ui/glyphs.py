"""Glyph sprites the game makes fonts of: one glyph per frame, in character order."""
from svg import Svg, W, OUT, c, f, path, tokenize

# Centre lines of the strokes in a box 100 wide and 160 high.
STROKES = {
    "0": "M8 80 A42 76 0 1 0 92 80 A42 76 0 1 0 8 80",
    "1": "M24 34 L58 6 L58 156",
    "2": "M12 44 C12 16 32 4 52 4 C76 4 92 20 92 44 C92 72 60 96 10 156 L94 156",
    "3": "M14 26 C24 10 38 4 52 4 C76 4 90 18 90 40 C90 62 72 74 44 74 C76 74 94 90 94 114 C94 140 74 156 50 156 "
         "C32 156 16 148 8 132",
    "4": "M70 156 L70 6 L6 112 L96 112",
    "5": "M88 6 L24 6 L16 72 C28 62 40 58 52 58 C78 58 94 78 94 106 C94 136 74 156 48 156 C30 156 16 148 8 134",
    "6": "M84 16 C74 8 64 4 54 4 C26 4 8 36 8 90 C8 130 24 156 52 156 C78 156 94 136 94 108 C94 82 78 64 54 64 "
         "C32 64 14 78 8 100",
    "7": "M6 6 L94 6 L38 156",
    "8": "M50 78 C28 78 14 64 14 42 C14 20 30 4 50 4 C70 4 86 20 86 42 C86 64 72 78 50 78 C24 78 8 94 8 116 "
         "C8 140 26 156 50 156 C74 156 92 140 92 116 C92 94 76 78 50 78",
    "9": "M18 144 C28 152 38 156 48 156 C76 156 94 124 94 70 C94 30 78 4 50 4 C24 4 8 24 8 52 C8 78 24 96 48 96 "
         "C70 96 88 82 94 60",
    "+": "M50 44 L50 128 M10 86 L90 86",
    "-": "M16 86 L84 86",
    ",": "M58 128 L38 160",
    ".": "M50 148 L50 148.5",
    "/": "M86 6 L14 156",
}


def scaled(d, x0, y0, sx, sy):
    """The box's path data placed at (x0, y0) with the box's unit scaled to (sx, sy)."""
    out, cmd, vals = [], None, []
    for t in tokenize(d) + ["Z"]:
        if isinstance(t, str):
            if cmd:
                out.append(cmd + " ".join(f(v) for v in place(cmd, vals, x0, y0, sx, sy)))
            cmd, vals = t, []
        else:
            vals.append(t)
    return "".join(out[:])


def place(cmd, vals, x0, y0, sx, sy):
    if cmd == "A":
        res = []
        for i in range(0, len(vals), 7):
            rx, ry, rot, large, sweep, x, y = vals[i:i + 7]
            res += [rx * sx, ry * sy, rot, large, sweep, x0 + x * sx, y0 + y * sy]
        return res
    return [x0 + v * sx if i % 2 == 0 else y0 + v * sy for i, v in enumerate(vals)]


def stroke_glyph(ch, w, h, box, width, colour, outlined):
    """A glyph drawn as a rounded stroke, with a dark edge of the outline's width when `outlined`."""
    svg = Svg(w, h)
    x0, y0, bw, bh = box
    d = scaled(STROKES[ch], x0, y0, bw / 100.0, bh / 160.0)
    if outlined:
        svg.add(path(d, "none", OUT, width + 2 * W))
    svg.add(path(d, "none", colour, width))
    return svg


NUMBER_CHARS = "+,-./0123456789"


def number_glyphs():
    """Light digits edged in the outline colour: they stand on plates, the prize bag and the kitchen."""
    return [stroke_glyph(ch, 28, 40, (7, 8, 14, 21), 4.6, c("paper"), True) for ch in NUMBER_CHARS]


def price_digits():
    """White digits edged in the outline colour, written on the shop's kraft and green tags."""
    return [stroke_glyph(ch, 26, 36, (6, 7, 14, 22), 4.4, c("paper"), True) for ch in "0123456789"]


def clock_digits():
    """Light digits for the clock's dark window; the clock turns them by 18 degrees."""
    return [stroke_glyph(ch, 26, 38, (6, 6, 14, 26), 4.4, c("paper"), False) for ch in "0123456789"]


# Seven segments: a top, b top right, c bottom right, d bottom, e bottom left, f top left, g middle.
SEGMENTS = {"0": "abcdef", "1": "bc", "2": "abged", "3": "abgcd", "4": "fgbc", "5": "afgcd", "6": "afgedc",
            "7": "abc", "8": "abcdefg", "9": "abcdfg"}


def fryer_digits():
    """Light segments: the fryer tints its counter red or grey."""
    frames = []
    l, r, t, m, b, gap = 5.0, 15.0, 4.0, 14.0, 24.0, 1.6
    ends = {"a": ((l + gap, t), (r - gap, t)), "b": ((r, t + gap), (r, m - gap)), "c": ((r, m + gap), (r, b - gap)),
            "d": ((l + gap, b), (r - gap, b)), "e": ((l, m + gap), (l, b - gap)), "f": ((l, t + gap), (l, m - gap)),
            "g": ((l + gap, m), (r - gap, m))}
    for ch in "0123456789":
        svg = Svg(20, 28)
        d = "".join("M%s %sL%s %s" % (f(p[0]), f(p[1]), f(q[0]), f(q[1])) for p, q in
                    (ends[s] for s in SEGMENTS[ch]))
        svg.add(path(d, "none", c("paper"), 3.2))
        frames.append(svg)
    return frames
