"""Small SVG writing helpers shared by the people generators: the palette, the 3 px outline, the one
shade laid over a thing's lower right part, and the file frame with its exact size."""

import os

OUTLINE = "#3b2418"
SHADE = "#3b2418"
P = {
    "sand": "#f2c98a", "sand-dark": "#e0a96a", "cream": "#f7e7c6", "grout": "#d9b98c", "wood": "#b5652b",
    "apricot": "#d98b3a", "steel": "#b9c2c8", "iron": "#7d8a94", "dough": "#f0c27a", "crust": "#c98a3d",
    "char": "#5b3a22", "shawarma": "#a4482a", "pickle": "#7fa83a", "mayo": "#fbf3da", "fry-gold": "#f6c945",
    "cola": "#5a2a17", "orange": "#f28c28", "kibbeh": "#8a4f2a", "debs": "#6b2f1e", "tomato": "#d9483b",
    "mint": "#3f8f5a", "sky": "#9fd4e8", "sky-deep": "#3d7ea6", "paper": "#fff8ea", "bronze": "#c07a3e",
    "silver": "#d7dde2", "white": "#ffffff",
}
SKIN = ["#f1c7a0", "#d9a06f", "#b87a4b", "#8a5633", "#5e3a22"]
HAIR = ["#2b1d14", "#5b3a22", "#a0522d", "#d8c39a"]
CLOTH = ["#d9483b", "#3d7ea6", "#3f8f5a", "#f6c945", "#8e5bb5", "#e9e2d0"]

STROKE = f'stroke="{OUTLINE}" stroke-width="3" stroke-linejoin="round" stroke-linecap="round"'


def f(v):
    """A number as SVG text: at most two decimals, no trailing zeros."""
    s = f"{v:.2f}".rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


class Doc:
    """One SVG file: its elements, and the clip paths the shades need (ids unique in the file)."""

    def __init__(self, w, h):
        self.w, self.h = w, h
        self.defs = []
        self.body = []
        self.n = 0

    def add(self, *items):
        self.body.extend(i for i in items if i)

    def clip_id(self, shape):
        self.n += 1
        cid = f"c{self.n}"
        self.defs.append(f'<clipPath id="{cid}">{shape("")}</clipPath>')
        return cid

    def text(self):
        defs = f"<defs>{''.join(self.defs)}</defs>" if self.defs else ""
        return (f'<svg xmlns="http://www.w3.org/2000/svg" version="1.1" width="{self.w}" height="{self.h}" '
                f'viewBox="0 0 {self.w} {self.h}">{defs}{"".join(self.body)}</svg>\n')


def ellipse(cx, cy, rx, ry):
    return lambda a: f'<ellipse cx="{f(cx)}" cy="{f(cy)}" rx="{f(rx)}" ry="{f(ry)}" {a}/>'


def circle(cx, cy, r):
    return ellipse(cx, cy, r, r)


def rect(x, y, w, h, r=0):
    return lambda a: f'<rect x="{f(x)}" y="{f(y)}" width="{f(w)}" height="{f(h)}" rx="{f(r)}" {a}/>'


def path(d):
    return lambda a: f'<path d="{d}" {a}/>'


def shaded(doc, shape, fill, d=6, outline=True, details=""):
    """A thing: its fill, the shade over its lower right part (the fill again, shifted up-left, leaves
    a crescent of shade at the lower right), its details clipped to it, and its outline on top."""
    out = [shape(f'fill="{fill}"')]
    if d:
        cid = doc.clip_id(shape)
        out.append(f'<g clip-path="url(#{cid})">'
                   f'<rect x="-10" y="-10" width="{doc.w + 20}" height="{doc.h + 20}" fill="{SHADE}" '
                   f'fill-opacity="0.22"/>'
                   f'<g transform="translate({f(-d)},{f(-d)})">{shape(f"fill={chr(34)}{fill}{chr(34)}")}</g>'
                   f'{details}</g>')
    elif details:
        cid = doc.clip_id(shape)
        out.append(f'<g clip-path="url(#{cid})">{details}</g>')
    if outline:
        out.append(shape(f'fill="none" {STROKE}'))
    return "".join(out)


def line(d, width=3, colour=OUTLINE, extra=""):
    return (f'<path d="{d}" fill="none" stroke="{colour}" stroke-width="{f(width)}" stroke-linejoin="round" '
            f'stroke-linecap="round" {extra}/>')


def fillp(d, colour, extra=""):
    return f'<path d="{d}" fill="{colour}" {extra}/>'


def write(folder, name, doc):
    with open(os.path.join(folder, name), "w", encoding="utf-8") as out:
        out.write(doc.text())
