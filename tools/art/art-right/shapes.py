"""Small SVG drawing helpers in the kitchen's art direction: palette, 3 px outline, one shade tone."""
import json
import math
import os

P = {
    "outline": "#3b2418", "sand": "#f2c98a", "sand-dark": "#e0a96a", "cream": "#f7e7c6", "grout": "#d9b98c",
    "wood": "#b5652b", "apricot": "#d98b3a", "steel": "#b9c2c8", "iron": "#7d8a94", "dough": "#f0c27a",
    "crust": "#c98a3d", "char": "#5b3a22", "shawarma": "#a4482a", "pickle": "#7fa83a", "mayo": "#fbf3da",
    "fry-gold": "#f6c945", "cola": "#5a2a17", "orange": "#f28c28", "kibbeh": "#8a4f2a", "debs": "#6b2f1e",
    "tomato": "#d9483b", "mint": "#3f8f5a", "sky": "#9fd4e8", "sky-deep": "#3d7ea6", "paper": "#fff8ea",
    "bronze": "#c07a3e", "silver": "#d7dde2", "white": "#ffffff",
}
O = P["outline"]
SHADE_OPACITY = 0.22
GLINT_OPACITY = 0.5


def f(v):
    """A number as SVG text: at most two decimals, no trailing zeros."""
    s = f"{v:.2f}".rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


class Svg:
    def __init__(self, w, h):
        self.w, self.h, self.parts, self.transform = w, h, [], None

    def add(self, text):
        self.parts.append(text)
        return self

    def text(self):
        body = "\n".join("  " + p for p in self.parts)
        if self.transform:
            body = f'<g transform="{self.transform}">\n{body}\n</g>'
        return (f'<svg xmlns="http://www.w3.org/2000/svg" version="1.1" width="{self.w}" height="{self.h}" '
                f'viewBox="0 0 {self.w} {self.h}">\n{body}\n</svg>\n')

    # Shapes. `fill` is a palette name or a colour; `line` False leaves the outline off.
    def _style(self, fill, line, opacity, sw):
        colour = P.get(fill, fill)
        s = f'fill="{colour}"' if fill else 'fill="none"'
        if opacity is not None:
            s += f' fill-opacity="{f(opacity)}"'
        if line:
            s += f' stroke="{O}" stroke-width="{f(sw)}" stroke-linejoin="round" stroke-linecap="round"'
        return s

    def rect(self, x, y, w, h, r=0, fill="steel", line=True, opacity=None, sw=3):
        rr = f' rx="{f(r)}"' if r else ""
        return self.add(f'<rect x="{f(x)}" y="{f(y)}" width="{f(w)}" height="{f(h)}"{rr} '
                        f'{self._style(fill, line, opacity, sw)}/>')

    def ellipse(self, cx, cy, rx, ry, fill="steel", line=True, opacity=None, sw=3):
        return self.add(f'<ellipse cx="{f(cx)}" cy="{f(cy)}" rx="{f(rx)}" ry="{f(ry)}" '
                        f'{self._style(fill, line, opacity, sw)}/>')

    def circle(self, cx, cy, r, **kw):
        return self.ellipse(cx, cy, r, r, **kw)

    def path(self, d, fill="steel", line=True, opacity=None, sw=3):
        return self.add(f'<path d="{d}" {self._style(fill, line, opacity, sw)}/>')

    def poly(self, pts, fill="steel", line=True, opacity=None, sw=3, closed=True):
        return self.path(poly_d(pts, closed), fill, line, opacity, sw)

    def stroke(self, d, colour=O, width=3, opacity=None):
        op = f' stroke-opacity="{f(opacity)}"' if opacity is not None else ""
        return self.add(f'<path d="{d}" fill="none" stroke="{P.get(colour, colour)}" stroke-width="{f(width)}" '
                        f'stroke-linejoin="round" stroke-linecap="round"{op}/>')

    def line(self, x1, y1, x2, y2, colour=O, width=3, opacity=None):
        return self.stroke(f"M{f(x1)} {f(y1)}L{f(x2)} {f(y2)}", colour, width, opacity)

    # The one shade tone over the lower right part of a thing.
    def shade(self, d):
        return self.path(d, fill=O, line=False, opacity=SHADE_OPACITY)

    def shade_rect(self, x, y, w, h, r=0, band=None):
        b = band if band is not None else max(4, min(w, h) * 0.28)
        return self.shade(rect_d(x, y + h - b, w, b, r) + rect_d(x + w - b, y, b, h, r))

    def shade_ellipse(self, cx, cy, rx, ry, k=0.35):
        return self.shade(crescent_d(cx, cy, rx, ry, k))

    def glint(self, d):
        return self.path(d, fill="white", line=False, opacity=GLINT_OPACITY)

    def group(self, inner, transform):
        self.add(f'<g transform="{transform}">')
        inner(self)
        return self.add("</g>")


def poly_d(pts, closed=True):
    d = "M" + "L".join(f"{f(x)} {f(y)}" for x, y in pts)
    return d + ("Z" if closed else "")


def rect_d(x, y, w, h, r=0):
    r = min(r, w / 2, h / 2)
    if r <= 0:
        return f"M{f(x)} {f(y)}H{f(x + w)}V{f(y + h)}H{f(x)}Z"
    return (f"M{f(x + r)} {f(y)}H{f(x + w - r)}A{f(r)} {f(r)} 0 0 1 {f(x + w)} {f(y + r)}V{f(y + h - r)}"
            f"A{f(r)} {f(r)} 0 0 1 {f(x + w - r)} {f(y + h)}H{f(x + r)}A{f(r)} {f(r)} 0 0 1 {f(x)} {f(y + h - r)}"
            f"V{f(y + r)}A{f(r)} {f(r)} 0 0 1 {f(x + r)} {f(y)}Z")


def ellipse_d(cx, cy, rx, ry):
    return (f"M{f(cx - rx)} {f(cy)}A{f(rx)} {f(ry)} 0 1 0 {f(cx + rx)} {f(cy)}"
            f"A{f(rx)} {f(ry)} 0 1 0 {f(cx - rx)} {f(cy)}Z")


def crescent_d(cx, cy, rx, ry, k=0.35):
    """The part of an ellipse left uncovered by the same ellipse moved k (of its radii) to the top left."""
    a = k / math.sqrt(2)
    mx, my = -a / 2, -a / 2
    h = math.sqrt(max(0.0, 1 - k * k / 4))
    px, py = -1 / math.sqrt(2), 1 / math.sqrt(2)
    p1 = (cx + (mx + h * px) * rx, cy + (my + h * py) * ry)
    p2 = (cx + (mx - h * px) * rx, cy + (my - h * py) * ry)
    return (f"M{f(p1[0])} {f(p1[1])}A{f(rx)} {f(ry)} 0 1 0 {f(p2[0])} {f(p2[1])}"
            f"A{f(rx)} {f(ry)} 0 0 1 {f(p1[0])} {f(p1[1])}Z")


def rotated_rect_d(cx, cy, length, width, angle, r=None):
    """A rounded bar of `length` x `width` centred on (cx, cy), turned by `angle` degrees."""
    r = width / 2 if r is None else r
    a = math.radians(angle)
    ux, uy, vx, vy = math.cos(a), math.sin(a), -math.sin(a), math.cos(a)
    hl, hw = length / 2, width / 2
    pts = [(cx - ux * hl - vx * hw, cy - uy * hl - vy * hw), (cx + ux * hl - vx * hw, cy + uy * hl - vy * hw),
           (cx + ux * hl + vx * hw, cy + uy * hl + vy * hw), (cx - ux * hl + vx * hw, cy - uy * hl + vy * hw)]
    return poly_d(pts)


def write(folder, name, svg):
    with open(os.path.join(folder, name + ".svg"), "w", encoding="utf-8") as out:
        out.write(svg.text())


def sprite_sizes(folder):
    """Each sprite's size in the catalogue (content/sprites.json beside the art folder)."""
    with open(os.path.join(folder, "..", "sprites.json"), encoding="utf-8") as f:
        return {s["name"]: tuple(s["size"]) for s in json.load(f)["sprites"]}


def fitted(svg, size):
    """The drawing scaled into the catalogue's size: stations were narrowed on the counter so their press
    areas stay apart, and their drawings keep the proportions they were drawn in."""
    w, h = size
    if (w, h) == (svg.w, svg.h):
        return svg
    out = Svg(w, h)
    out.parts, out.transform = svg.parts, f"scale({w / svg.w:.6g} {h / svg.h:.6g})"
    return out


def write_frames(folder, name, frames, size=None):
    frames = [fitted(svg, size) for svg in frames] if size else frames
    if len(frames) == 1:
        write(folder, name, frames[0])
        return
    for i, svg in enumerate(frames):
        write(folder, f"{name}.{i}", svg)
