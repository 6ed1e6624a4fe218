"""Small SVG writer for the kitchen's interface art: the palette, outlined shapes with the one shade
tone on their lower right, and the file naming the content build reads."""
import math
import os

P = {
    "outline": "#3b2418", "sand": "#f2c98a", "sand-dark": "#e0a96a", "cream": "#f7e7c6",
    "grout": "#d9b98c", "wood": "#b5652b", "apricot": "#d98b3a", "steel": "#b9c2c8", "iron": "#7d8a94",
    "dough": "#f0c27a", "crust": "#c98a3d", "char": "#5b3a22", "shawarma": "#a4482a", "pickle": "#7fa83a",
    "mayo": "#fbf3da", "fry-gold": "#f6c945", "cola": "#5a2a17", "orange": "#f28c28", "kibbeh": "#8a4f2a",
    "debs": "#6b2f1e", "tomato": "#d9483b", "mint": "#3f8f5a", "sky": "#9fd4e8", "sky-deep": "#3d7ea6",
    "paper": "#fff8ea", "bronze": "#c07a3e", "silver": "#d7dde2",
    "skin-1": "#f1c7a0", "skin-2": "#d9a06f", "hair-2": "#5b3a22",
}
OUT = P["outline"]
SHADE_OPACITY = 0.22
W = 3  # the outline width at the kitchen's layout


def c(name):
    return P.get(name, name)


def mix(a, b, t):
    """Colour a moved towards b by t (0..1)."""
    a, b = c(a), c(b)
    pa = [int(a[i:i + 2], 16) for i in (1, 3, 5)]
    pb = [int(b[i:i + 2], 16) for i in (1, 3, 5)]
    return "#" + "".join("%02x" % round(x + (y - x) * t) for x, y in zip(pa, pb))


def f(v):
    s = ("%.2f" % v).rstrip("0").rstrip(".")
    return "0" if s == "-0" else s


class Svg:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.body = []
        self.defs = []
        self.ids = 0

    def add(self, text):
        self.body.append(text)
        return self

    def clip(self, element):
        self.ids += 1
        cid = "c%d" % self.ids
        self.defs.append('<clipPath id="%s">%s</clipPath>' % (cid, element))
        return cid

    def text(self):
        head = ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">'
                % (self.w, self.h, self.w, self.h))
        defs = "<defs>%s</defs>" % "".join(self.defs) if self.defs else ""
        return head + defs + "".join(self.body) + "</svg>\n"


# Shapes as path data, so that one outline can be shaded by a shifted copy of itself.
def circle_d(cx, cy, r):
    return "M%s %sa%s %s 0 1 0 %s 0a%s %s 0 1 0 %s 0Z" % (f(cx - r), f(cy), f(r), f(r), f(2 * r), f(r), f(r), f(-2 * r))


def ellipse_d(cx, cy, rx, ry):
    return "M%s %sa%s %s 0 1 0 %s 0a%s %s 0 1 0 %s 0Z" % (f(cx - rx), f(cy), f(rx), f(ry), f(2 * rx), f(rx), f(ry),
                                                          f(-2 * rx))


def rrect_d(x, y, w, h, r):
    r = min(r, w / 2, h / 2)
    return ("M%s %sH%sA%s %s 0 0 1 %s %sV%sA%s %s 0 0 1 %s %sH%sA%s %s 0 0 1 %s %sV%sA%s %s 0 0 1 %s %sZ"
            % (f(x + r), f(y), f(x + w - r), f(r), f(r), f(x + w), f(y + r), f(y + h - r), f(r), f(r), f(x + w - r),
               f(y + h), f(x + r), f(r), f(r), f(x), f(y + h - r), f(y + r), f(r), f(r), f(x + r), f(y)))


def poly_d(points, close=True):
    d = "M" + " L".join("%s %s" % (f(x), f(y)) for x, y in points)
    return d + ("Z" if close else "")


def path(d, fill="none", stroke=OUT, width=W, extra=""):
    s = '<path d="%s" fill="%s"' % (d, c(fill))
    if stroke:
        s += ' stroke="%s" stroke-width="%s" stroke-linejoin="round" stroke-linecap="round"' % (c(stroke), f(width))
    return s + extra + "/>"


def thing(svg, d, fill, shade=0.0, glint=None, width=W, stroke=OUT, transform=None):
    """A thing a player reads: filled, the shade laid over its lower right (the part a copy shifted by
    `shade` towards the light leaves uncovered), an optional glint, and the outline on top."""
    parts = [path(d, fill, None)]
    if shade:
        cid = svg.clip('<path d="%s"/>' % d)
        big = "M-4000 -4000H4000V4000H-4000Z"
        parts.append('<g clip-path="url(#%s)"><path d="%s %s" fill-rule="evenodd" '
                     'fill="%s" fill-opacity="%s"/></g>'
                     % (cid, big, shifted(d, -shade, -shade), OUT, SHADE_OPACITY))
    if glint:
        parts.append(glint)
    if stroke:
        parts.append(path(d, "none", stroke, width))
    g = "".join(parts)
    if transform:
        g = '<g transform="%s">%s</g>' % (transform, g)
    svg.add(g)


def shifted(d, dx, dy):
    """Path data moved by (dx, dy): only absolute M/L/H/V/A/C/Q/Z and relative a/l, as written here."""
    out, i, tokens = [], 0, tokenize(d)
    cmd = None
    while i < len(tokens):
        t = tokens[i]
        if isinstance(t, str):
            cmd = t
            out.append(t)
            i += 1
            continue
        n = {"M": 2, "L": 2, "H": 1, "V": 1, "A": 7, "C": 6, "Q": 4, "S": 4, "T": 2}.get(cmd, 0)
        if n == 0:  # relative commands move with their start point
            k = {"a": 7, "l": 2, "m": 2, "h": 1, "v": 1, "c": 6, "q": 4}[cmd]
            out.extend(f(v) for v in tokens[i:i + k])
            i += k
            continue
        vals = tokens[i:i + n]
        if cmd == "H":
            vals = [vals[0] + dx]
        elif cmd == "V":
            vals = [vals[0] + dy]
        elif cmd == "A":
            vals = vals[:5] + [vals[5] + dx, vals[6] + dy]
        else:
            vals = [v + (dx if j % 2 == 0 else dy) for j, v in enumerate(vals)]
        out.extend(f(v) for v in vals)
        i += n
    return " ".join(out)


def tokenize(d):
    tokens, num = [], ""
    for ch in d:
        if ch.isalpha():
            if num:
                tokens.append(float(num))
                num = ""
            tokens.append(ch)
        elif ch in " ,":
            if num:
                tokens.append(float(num))
                num = ""
        elif ch == "-" and num and num[-1] != "e":
            tokens.append(float(num))
            num = "-"
        else:
            num += ch
    if num:
        tokens.append(float(num))
    return tokens


def glint(cx, cy, rx, ry, rot=-35):
    return ('<ellipse cx="%s" cy="%s" rx="%s" ry="%s" transform="rotate(%s %s %s)" fill="#ffffff" '
            'fill-opacity="0.5"/>' % (f(cx), f(cy), f(rx), f(ry), f(rot), f(cx), f(cy)))


def stroke_line(svg, d, colour, width, outline=True):
    """A thick stroke (a tick, a bar, an arrow's shaft) outlined by a wider dark stroke under it."""
    if outline:
        svg.add(path(d, "none", OUT, width + 2 * W))
    svg.add(path(d, "none", colour, width))


def rotate_pt(x, y, cx, cy, deg):
    a = math.radians(deg)
    dx, dy = x - cx, y - cy
    return cx + dx * math.cos(a) - dy * math.sin(a), cy + dx * math.sin(a) + dy * math.cos(a)


def write(folder, name, frames):
    """One file per frame: <name>.svg for one frame, <name>.<k>.svg for several."""
    if len(frames) == 1:
        files = {name + ".svg": frames[0]}
    else:
        files = {"%s.%d.svg" % (name, k): fr for k, fr in enumerate(frames)}
    for file, svg in files.items():
        with open(os.path.join(folder, file), "w") as out:
            out.write(svg.text())
    return list(files)
