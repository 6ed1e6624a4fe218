"""Small SVG writer for the kitchen art: the palette, outlined shapes with the one shade tone, and
file output (one file per frame) into content/art."""
import math
import os

OUT = "#3b2418"
SAND, SAND_D, CREAM, GROUT = "#f2c98a", "#e0a96a", "#f7e7c6", "#d9b98c"
WOOD, APRICOT, STEEL, IRON = "#b5652b", "#d98b3a", "#b9c2c8", "#7d8a94"
DOUGH, CRUST, CHAR, SHAWARMA = "#f0c27a", "#c98a3d", "#5b3a22", "#a4482a"
PICKLE, MAYO, FRY, COLA, ORANGE = "#7fa83a", "#fbf3da", "#f6c945", "#5a2a17", "#f28c28"
DEBS, TOMATO, MINT, SKY, SKY_D = "#6b2f1e", "#d9483b", "#3f8f5a", "#9fd4e8", "#3d7ea6"
PAPER, WHITE = "#fff8ea", "#ffffff"
CLOTH = ["#d9483b", "#3d7ea6", "#3f8f5a", "#f6c945", "#8e5bb5", "#e9e2d0"]

ART = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", "..", "..", "content", "art"))


def f(v):
    """A coordinate written short and stable."""
    v = round(v, 2)
    return str(int(v)) if v == int(v) else str(v)


def pts(points):
    return " ".join(f"{f(x)},{f(y)}" for x, y in points)


def _style(fill, stroke, sw, op):
    s = f' fill="{fill}"' if fill else ' fill="none"'
    if stroke:
        s += f' stroke="{OUT}" stroke-width="{f(sw)}" stroke-linejoin="round" stroke-linecap="round"'
    if op is not None and op < 1:
        s += f' opacity="{f(op)}"'
    return s


def rect(x, y, w, h, fill, rx=0, stroke=False, sw=3, op=None):
    r = f' rx="{f(rx)}"' if rx else ""
    return f'<rect x="{f(x)}" y="{f(y)}" width="{f(w)}" height="{f(h)}"{r}{_style(fill, stroke, sw, op)}/>'


def ell(cx, cy, rx, ry, fill, stroke=False, sw=3, op=None):
    return f'<ellipse cx="{f(cx)}" cy="{f(cy)}" rx="{f(rx)}" ry="{f(ry)}"{_style(fill, stroke, sw, op)}/>'


def poly(points, fill, stroke=False, sw=3, op=None):
    return f'<polygon points="{pts(points)}"{_style(fill, stroke, sw, op)}/>'


def line(points, sw=3, colour=OUT, op=None):
    o = f' opacity="{f(op)}"' if op is not None and op < 1 else ""
    return (f'<polyline points="{pts(points)}" fill="none" stroke="{colour}" stroke-width="{f(sw)}" '
            f'stroke-linejoin="round" stroke-linecap="round"{o}/>')


def path(d, fill, stroke=False, sw=3, op=None):
    return f'<path d="{d}"{_style(fill, stroke, sw, op)}/>'


def group(items, transform=None, op=None):
    t = f' transform="{transform}"' if transform else ""
    o = f' opacity="{f(op)}"' if op is not None and op < 1 else ""
    return f"<g{t}{o}>" + "".join(items) + "</g>"


def shade(d):
    return path(d, OUT, op=0.22)


def glint(x, y, w, h, rx=None):
    return rect(x, y, w, h, WHITE, rx=rx if rx is not None else min(w, h) / 2, op=0.5)


def box(x, y, w, h, fill, rx=8, sw=3, shaded=True):
    """A rounded block: fill, the shade over its lower right, the outline on top."""
    out = [rect(x, y, w, h, fill, rx)]
    if shaded:
        i = rx * 0.3
        out.append(shade(f"M{f(x + w - i)},{f(y + h * 0.3)} L{f(x + w - i)},{f(y + h - i)} "
                         f"L{f(x + w * 0.3)},{f(y + h - i)} Z"))
    out.append(rect(x, y, w, h, None, rx, stroke=True, sw=sw))
    return "".join(out)


def arc_pt(cx, cy, rx, ry, deg):
    a = math.radians(deg)
    return cx + rx * math.cos(a), cy + ry * math.sin(a)


def blob(cx, cy, rx, ry, fill, sw=3, shaded=True):
    """A round thing: fill, a crescent of shade at its lower right, the outline."""
    out = [ell(cx, cy, rx, ry, fill)]
    if shaded:
        x1, y1 = arc_pt(cx, cy, rx, ry, -40)
        x2, y2 = arc_pt(cx, cy, rx, ry, 130)
        mx, my = arc_pt(cx - rx * 0.15, cy - ry * 0.15, rx, ry, 45)
        out.append(shade(f"M{f(x1)},{f(y1)} A{f(rx)},{f(ry)} 0 0 1 {f(x2)},{f(y2)} "
                         f"Q{f(mx)},{f(my)} {f(x1)},{f(y1)} Z"))
    out.append(ell(cx, cy, rx, ry, None, stroke=True, sw=sw))
    return "".join(out)


def shape(d, fill, shade_d=None, sw=3):
    """Any outlined path with an optional shade path drawn inside it."""
    out = [path(d, fill)]
    if shade_d:
        out.append(shade(shade_d))
    out.append(path(d, None, stroke=True, sw=sw))
    return "".join(out)


def svg(w, h, items):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" version="1.1" width="{w}" height="{h}" '
            f'viewBox="0 0 {w} {h}">\n' + "\n".join(items) + "\n</svg>\n")


WRITTEN = []


def write(name, w, h, frames):
    """frames: a list of item lists; one frame writes name.svg, more write name.N.svg."""
    os.makedirs(ART, exist_ok=True)
    if len(frames) == 1:
        files = [(f"{name}.svg", frames[0])]
    else:
        files = [(f"{name}.{n}.svg", items) for n, items in enumerate(frames)]
    for file, items in files:
        with open(os.path.join(ART, file), "w", encoding="utf-8") as out:
            out.write(svg(w, h, items))
        WRITTEN.append(file)
