"""Kitchen pictures inside shop pictures: the shop shows the stations the player knows, so where a
station has art of its own its drawing is taken from that file (its ids made unique) and placed,
scaled or greyed here instead of being drawn a second time."""
import os
import re

ART = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "content", "art")
_SPRITES = None


def sprite(name):
    """The entry of `name` in content/sprites.json."""
    global _SPRITES
    if _SPRITES is None:
        import json
        with open(os.path.join(ART, "..", "sprites.json")) as f:
            _SPRITES = {s["name"]: s for s in json.load(f)["sprites"]}
    return _SPRITES[name]


def origin(name):
    s = sprite(name)
    w, h = s["size"]
    o = s.get("origin", "top_left")
    if o == "centre":
        return w / 2, h / 2
    if o == "bottom_centre":
        return w / 2, h
    if o == "top_left":
        return 0, 0
    return o[0], o[1]


_uses = 0


def body(name, frame=None):
    """The inside of a kitchen SVG file, every id prefixed so that several can share one file."""
    global _uses
    _uses += 1
    file = name + (".%d" % frame if frame is not None else "") + ".svg"
    with open(os.path.join(ART, file)) as f:
        text = f.read()
    inner = text[text.index(">", text.index("<svg")) + 1:text.rindex("</svg>")]
    p = "k%d" % _uses
    inner = re.sub(r'id="([^"]+)"', lambda m: 'id="%s%s"' % (p, m.group(1)), inner)
    inner = re.sub(r'url\(#([^)]+)\)', lambda m: 'url(#%s%s)' % (p, m.group(1)), inner)
    return re.sub(r'href="#([^"]+)"', lambda m: 'href="#%s%s"' % (p, m.group(1)), inner)


def place(name, x, y, frame=None, scale=1.0, rotate=0, mirror=False):
    """Kitchen sprite `name` with its origin at (x, y) of the shop picture."""
    ox, oy = origin(name)
    t = "translate(%g %g)" % (x, y)
    if rotate:
        t += " rotate(%g)" % rotate
    if scale != 1 or mirror:
        t += " scale(%g %g)" % (-scale if mirror else scale, scale)
    t += " translate(%g %g)" % (-ox, -oy)
    return '<g transform="%s">%s</g>' % (t, body(name, frame))


def grey(svg_text):
    """Every colour turned to its grey of the same lightness: the look of an item not yet bought."""
    def g(m):
        h = m.group(1)
        r, gg, b = int(h[0:2], 16), int(h[2:4], 16), int(h[4:6], 16)
        v = round(0.299 * r + 0.587 * gg + 0.114 * b)
        return "#%02x%02x%02x" % (v, v, v)
    return re.sub(r'#([0-9a-fA-F]{6})\b', g, svg_text)
