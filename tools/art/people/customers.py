"""The customers: 36 street people and the beggar, each as body, head (3 moods) and eyes (3 moods open,
3 blinking). Head and eyes are 160 x 220 canvases whose bottom centre is the customer's point; the body's
canvas is the same one carried on 180 px further down, with the hips, hands and trousers that stand
behind the counter (its origin stays the customer's point, 220 px below its top; customer_body.py draws
it from the looks here). The head is drawn
4.5 px above the body and moves half as much with the breath, so the body's neck reaches up behind
the chin and the head carries no neck of its own."""

from svg import CLOTH, HAIR, OUTLINE, P, SHADE, SKIN, STROKE, Doc, circle, ellipse, f, fillp, line, path, rect, \
    shaded

W, H = 160, 220
CX = 80

# The glow's height by look (the game's table): a lower glow is a shorter person.
GLOW_Y = [234, 215, 230, 214, 250, 230, 237, 210, 207, 205, 282, 282, 224, 202, 290, 244, 272, 236, 209,
          230, 270, 240, 215, 210, 250, 247, 245, 240, 255, 250, 240, 243, 220, 230, 247, 240, 220]

C = {i + 1: c for i, c in enumerate(CLOTH)}
S = {i + 1: c for i, c in enumerate(SKIN)}
Hc = {i + 1: c for i, c in enumerate(HAIR)}


def L(skin, hair, style, hat=None, hatc=None, beard=None, clothes="tee", c1=2, c2=6, glasses=None, extra=(),
      build=1.0, face="oval"):
    return dict(skin=S[skin], hair=Hc[hair] if hair else None, style=style, hat=hat,
                hatc=(C[hatc] if isinstance(hatc, int) else P.get(hatc, hatc)) if hatc else None, beard=beard,
                clothes=clothes, c1=C[c1] if isinstance(c1, int) else P.get(c1, c1),
                c2=C[c2] if isinstance(c2, int) else P.get(c2, c2), glasses=glasses, extra=set(extra), build=build,
                face=face)


LOOKS = {
    1: L(2, 1, "short", "cap", 1, None, "tee", 2),
    2: L(2, None, None, "scarf", 5, None, "robe", 6, 5, extra={"necklace"}),
    3: L(3, 4, "bald", None, None, "moustache", "vest", 6, "iron", build=1.1, face="round"),
    4: L(3, 1, "bun", None, None, None, "tee", 4, 1, extra={"earrings"}),
    5: L(4, 1, "curly", None, None, "full", "hoodie", 3, 3, build=1.1),
    6: L(4, 1, "afro", "band", 1, None, "stripes", 2, 6),
    7: L(1, 3, "side", None, None, None, "tie", 6, 1, glasses="round"),
    8: L(1, 3, "pony", None, None, None, "jacket", 5, 6, extra={"earrings"}),
    9: L(2, 4, None, "ghutra", "paper", "full", "robe", 6, 6, face="long"),
    10: L(2, 2, "long", "band", 4, None, "tee", 3, 6),
    11: L(3, 2, "spiky", None, None, None, "tee", 4, 2, build=0.82, face="round"),
    12: L(3, 1, "puffs", None, None, None, "tee", 1, 6, build=0.8, face="round"),
    13: L(5, 1, "short", "beanie", 2, "goatee", "jacket", "wood", 6),
    14: L(5, 1, "topbun", None, None, None, "collar", 3, 6, glasses="square", face="long"),
    15: L(1, 4, "bun", None, None, None, "cardigan", 5, 6, glasses="round", build=0.95, extra={"old"}),
    16: L(1, 2, "short", "fez", 1, "bigmoustache", "vest", 6, "iron", build=1.1),
    17: L(4, None, None, "scarf", 3, None, "robe", 2, 3),
    18: L(4, 1, "short", "cap", 4, "stubble", "tee", 1, 6),
    19: L(2, 1, "quiff", None, None, None, "jacket", 2, 6, glasses="dark", face="long"),
    20: L(2, 3, "long", None, None, None, "tee", 5, 6, extra={"necklace"}),
    21: L(3, None, "bald", None, None, "moustache", "stripes", 3, 6, build=1.12, face="round"),
    22: L(3, None, None, "scarf", 4, None, "robe", 2, 4),
    23: L(1, 4, "spiky", None, None, None, "hoodie", 1, 1),
    24: L(1, 2, "bob", "beret", 1, None, "collar", 6, 1),
    25: L(5, 1, "short", "kufi", "paper", "full", "collar", 3, 6),
    26: L(5, 1, "braids", "band", 1, None, "tee", 4, 6, extra={"earrings"}),
    27: L(2, 2, "side", None, None, "moustache", "vest", 3, "wood"),
    28: L(2, 2, "long", None, None, None, "tee", 1, 6, glasses="round"),
    29: L(4, 1, "short", "hat", 2, "goatee", "jacket", 6, 2),
    30: L(4, None, None, "scarf", 1, None, "jacket", 2, 1),
    31: L(3, 2, "curly", "bandana", 2, None, "overalls", 2, 6),
    32: L(3, 1, "bun", None, None, None, "robe", 3, 4, extra={"earrings"}),
    33: L(1, 3, "short", "beanie", 3, "full", "hoodie", 4, 4, build=1.1),
    34: L(1, 4, "pony", "cap", 2, None, "tee", 6, 2),
    35: L(5, 4, "short", "flatcap", "iron", "moustache", "jacket", "wood", 6, extra={"old"}),
    36: L(5, None, None, "wrap", 4, None, "robe", 1, 4, extra={"earrings"}),
    37: L(3, 2, "messy", "knit", "iron", "scruffy", "coat", "char", "crust", extra={"beggar"}),
}


class Geo:
    """Where a look's parts sit on the canvas."""

    def __init__(self, n):
        lk = LOOKS[n]
        gy = GLOW_Y[n - 1]
        self.hy = 66 + (gy - 202) * 0.55  # head centre
        self.rx = {"round": 32, "long": 27}.get(lk["face"], 29)
        self.ry = {"round": 32, "long": 37}.get(lk["face"], 34)
        if lk["build"] < 0.9:  # children: smaller heads
            self.rx -= 2
            self.ry -= 3
        self.sy = self.hy + self.ry + 16  # shoulder line
        self.sw = 54 * lk["build"]  # half the shoulder width
        self.ey = self.hy - 1  # eye line
        self.ex = 12.5  # eye distance from the middle
        self.my = self.hy + 20  # mouth
        # The shirt's hem at the hips, the cuffs a little above it; children are shorter in the body.
        self.hem = self.sy + (100 if lk["build"] < 0.9 else 122)
        self.wrist = self.hem - 22


# ---------------------------------------------------------------- head


def head_shape(g):
    return ellipse(CX, g.hy, g.rx, g.ry)


def hair_back(doc, lk, g):
    hc, st = lk["hair"], lk["style"]
    if st == "long":
        # Down the sides to the shoulders, open under the chin where the neck shows.
        b = g.hy + g.ry + 30
        return shaded(doc, path(f"M{f(CX-g.rx-6)} {f(g.hy)} Q{f(CX-g.rx-10)} {f(b-4)} {f(CX-g.rx+2)} {f(b)} "
                                f"L{f(CX-14)} {f(b)} Q{f(CX-16)} {f(g.hy+g.ry-6)} {f(CX)} {f(g.hy+g.ry-8)} "
                                f"Q{f(CX+16)} {f(g.hy+g.ry-6)} {f(CX+14)} {f(b)} L{f(CX+g.rx-2)} {f(b)} "
                                f"Q{f(CX+g.rx+10)} {f(b-4)} {f(CX+g.rx+6)} {f(g.hy)} Q{f(CX)} {f(g.hy-g.ry-22)} "
                                f"{f(CX-g.rx-6)} {f(g.hy)} Z"), hc, d=6)
    if st == "braids":
        out = ""
        for s in (-1, 1):
            for k in range(5):
                out += shaded(doc, ellipse(CX + s * (g.rx + 3), g.hy + 4 + k * 11, 6, 7), hc, d=2)
        return out
    if st == "pony":
        return shaded(doc, path(f"M{f(CX+g.rx-6)} {f(g.hy-g.ry+6)} Q{f(CX+g.rx+26)} {f(g.hy-10)} "
                                f"{f(CX+g.rx+14)} {f(g.hy+g.ry+10)} Q{f(CX+g.rx+4)} {f(g.hy+6)} "
                                f"{f(CX+g.rx-10)} {f(g.hy-g.ry+16)} Z"), hc, d=4)
    if st == "afro":
        return shaded(doc, ellipse(CX, g.hy - 10, g.rx + 18, g.ry + 12), hc, d=8)
    if st == "puffs":
        return (shaded(doc, circle(CX - g.rx - 4, g.hy - g.ry + 6, 14), hc, d=4) +
                shaded(doc, circle(CX + g.rx + 4, g.hy - g.ry + 6, 14), hc, d=4))
    if st == "bun" or st == "topbun":
        by = g.hy - g.ry - (8 if st == "topbun" else -2)
        bx = CX if st == "topbun" else CX
        return shaded(doc, circle(bx, by, 13), hc, d=4)
    return ""


def hair_top(doc, lk, g):
    hc, st = lk["hair"], lk["style"]
    top = g.hy - g.ry
    x0, x1 = CX - g.rx, CX + g.rx
    if not hc or not st or st in ("afro",):
        if st == "afro":  # the hairline over the forehead
            return fillp(f"M{f(x0+1)} {f(g.hy-4)} Q{f(CX)} {f(top+8)} {f(x1-1)} {f(g.hy-4)} Q{f(CX)} {f(top-8)} "
                         f"{f(x0+1)} {f(g.hy-4)} Z", hc)
        return ""
    if st == "bald":
        return (shaded(doc, path(f"M{f(x0-2)} {f(g.hy+4)} Q{f(x0-4)} {f(g.hy-12)} {f(x0+6)} {f(g.hy-18)} "
                                 f"L{f(x0+8)} {f(g.hy+2)} Z"), hc, d=2) +
                shaded(doc, path(f"M{f(x1+2)} {f(g.hy+4)} Q{f(x1+4)} {f(g.hy-12)} {f(x1-6)} {f(g.hy-18)} "
                                 f"L{f(x1-8)} {f(g.hy+2)} Z"), hc, d=2) +
                fillp(f"M{f(CX-14)} {f(top+10)} q6 -4 10 -3", "none", f'stroke="#ffffff" stroke-opacity="0.5" '
                      f'stroke-width="3" stroke-linecap="round"'))
    if st in ("short", "bun", "topbun", "pony", "long", "braids", "puffs"):
        fringe = {"short": 14, "bun": 10, "topbun": 10, "pony": 12, "long": 16, "braids": 10, "puffs": 10}[st]
        d = (f"M{f(x0-2)} {f(g.hy+2)} Q{f(x0-4)} {f(top-6)} {f(CX)} {f(top-8)} Q{f(x1+4)} {f(top-6)} "
             f"{f(x1+2)} {f(g.hy+2)} Q{f(x1-6)} {f(top+fringe)} {f(CX+6)} {f(top+fringe+2)} "
             f"Q{f(CX-14)} {f(top+fringe+6)} {f(x0+6)} {f(top+fringe+14)} Q{f(x0+2)} {f(g.hy-6)} {f(x0-2)} {f(g.hy+2)} Z")
        return shaded(doc, path(d), hc, d=4)
    if st == "side" or st == "quiff" or st == "bob":
        lift = 14 if st == "quiff" else 4
        d = (f"M{f(x0-3)} {f(g.hy+(14 if st=='bob' else 0))} Q{f(x0-4)} {f(top-8)} {f(CX-6)} {f(top-6-lift)} "
             f"Q{f(x1+10)} {f(top-10-lift)} {f(x1+3)} {f(g.hy+(14 if st=='bob' else 0))} "
             f"Q{f(x1-2)} {f(top+16)} {f(CX-2)} {f(top+14)} Q{f(x0+8)} {f(top+18)} {f(x0+5)} {f(g.hy+2)} Z")
        out = shaded(doc, path(d), hc, d=4)
        return out + line(f"M{f(CX-4)} {f(top-2-lift)} Q{f(CX+10)} {f(top+2)} {f(x1-6)} {f(top+10)}", 2, OUTLINE,
                          'stroke-opacity="0.5"')
    if st == "spiky" or st == "messy":
        pts = []
        n = 7
        for k in range(n + 1):
            t = k / n
            x = x0 - 3 + t * (2 * g.rx + 6)
            yb = top + 4 + (abs(t - 0.5) * 2) ** 2 * 26
            pts.append((x, yb + (10 if st == "messy" else 6)))
            if k < n:
                xm = x + (2 * g.rx + 6) / n / 2
                pts.append((xm + (3 if st == "messy" and k % 2 else 0), yb - (14 if st == "spiky" else 9)))
        d = f"M{f(x0-3)} {f(g.hy+2)} " + " ".join(f"L{f(x)} {f(y)}" for x, y in pts) + \
            f" L{f(x1+3)} {f(g.hy+2)} Q{f(CX)} {f(top+18)} {f(x0-3)} {f(g.hy+2)} Z"
        return shaded(doc, path(d), hc, d=3)
    if st == "curly":
        out = ""
        for k in range(9):
            t = k / 8
            x = x0 - 2 + t * (2 * g.rx + 4)
            y = top + 6 + (abs(t - 0.5) * 2) ** 2 * 22
            out += shaded(doc, circle(x, y, 10), hc, d=3)
        return out
    return ""


def ears(doc, lk, g):
    if lk["hat"] in ("scarf", "wrap", "ghutra"):
        return ""
    out = ""
    for s in (-1, 1):
        out += shaded(doc, ellipse(CX + s * (g.rx + 1), g.hy + 4, 7, 10), lk["skin"], d=2)
        if "earrings" in lk["extra"]:
            out += f'<circle cx="{f(CX+s*(g.rx+2))}" cy="{f(g.hy+17)}" r="3.5" fill="{P["fry-gold"]}" {STROKE.replace("3", "2", 1)}/>'
    return out


def beard(doc, lk, g, mood):
    b = lk["beard"]
    hc = lk["hair"] or HAIR[0]
    if not b:
        return ""
    y = g.hy
    if b in ("full", "scruffy"):
        d = (f"M{f(CX-g.rx+1)} {f(y-2)} Q{f(CX-g.rx+2)} {f(y+g.ry+14)} {f(CX)} {f(y+g.ry+16)} "
             f"Q{f(CX+g.rx-2)} {f(y+g.ry+14)} {f(CX+g.rx-1)} {f(y-2)} Q{f(CX+g.rx-8)} {f(y+14)} {f(CX)} {f(y+12)} "
             f"Q{f(CX-g.rx+8)} {f(y+14)} {f(CX-g.rx+1)} {f(y-2)} Z")
        out = shaded(doc, path(d), hc, d=4)
        if b == "scruffy":
            for k in range(6):
                out += line(f"M{f(CX-18+k*7)} {f(y+g.ry+8)} l{(k%2)*2-1} 6", 2)
        return out
    if b == "stubble":
        d = (f"M{f(CX-g.rx+3)} {f(y+4)} Q{f(CX-g.rx+6)} {f(y+g.ry)} {f(CX)} {f(y+g.ry+1)} "
             f"Q{f(CX+g.rx-6)} {f(y+g.ry)} {f(CX+g.rx-3)} {f(y+4)} Q{f(CX)} {f(y+22)} {f(CX-g.rx+3)} {f(y+4)} Z")
        return fillp(d, hc, 'fill-opacity="0.35"')
    if b == "goatee":
        d = f"M{f(CX-8)} {f(y+g.ry-8)} Q{f(CX)} {f(y+g.ry+14)} {f(CX+8)} {f(y+g.ry-8)} Z"
        return shaded(doc, path(d), hc, d=2) + moustache(doc, hc, g, 0.8)
    if b == "moustache":
        return moustache(doc, hc, g, 1)
    if b == "bigmoustache":
        return moustache(doc, hc, g, 1.5)
    return ""


def moustache(doc, hc, g, k):
    y = g.my - 7
    d = (f"M{f(CX)} {f(y-3)} Q{f(CX+10*k)} {f(y-6)} {f(CX+15*k)} {f(y+4*k)} Q{f(CX+8*k)} {f(y+3)} {f(CX)} {f(y+3)} "
         f"Q{f(CX-8*k)} {f(y+3)} {f(CX-15*k)} {f(y+4*k)} Q{f(CX-10*k)} {f(y-6)} {f(CX)} {f(y-3)} Z")
    return shaded(doc, path(d), hc, d=2)


def mouth(doc, lk, g, mood):
    y = g.my + (4 if lk["beard"] in ("moustache", "bigmoustache", "goatee") else 0)
    if mood == 0:
        d = f"M{f(CX-10)} {f(y-2)} Q{f(CX)} {f(y+2)} {f(CX+10)} {f(y-2)} Q{f(CX)} {f(y+12)} {f(CX-10)} {f(y-2)} Z"
        return fillp(d, P["shawarma"]) + fillp(f"M{f(CX-6)} {f(y+5)} Q{f(CX)} {f(y+2)} {f(CX+6)} {f(y+5)} "
                                               f"Q{f(CX)} {f(y+9)} {f(CX-6)} {f(y+5)} Z", P["tomato"]) + \
            fillp(d, "none", STROKE)
    if mood == 1:
        return line(f"M{f(CX-9)} {f(y+3)} Q{f(CX-3)} {f(y)} {f(CX)} {f(y+2)} Q{f(CX+4)} {f(y+4)} {f(CX+9)} {f(y+1)}")
    d = f"M{f(CX-11)} {f(y+8)} Q{f(CX)} {f(y-6)} {f(CX+11)} {f(y+8)} Q{f(CX)} {f(y+4)} {f(CX-11)} {f(y+8)} Z"
    return fillp(d, P["shawarma"]) + line(f"M{f(CX-7)} {f(y+2)} L{f(CX+7)} {f(y+2)}", 2, P["paper"]) + \
        fillp(d, "none", STROKE)


def headwear(doc, lk, g):
    hat, c = lk["hat"], lk["hatc"]
    top = g.hy - g.ry
    x0, x1 = CX - g.rx, CX + g.rx
    if hat == "cap":
        dome = path(f"M{f(x0-3)} {f(top+20)} Q{f(x0-2)} {f(top-12)} {f(CX)} {f(top-12)} Q{f(x1+2)} {f(top-12)} "
                    f"{f(x1+3)} {f(top+20)} Z")
        brim = path(f"M{f(x0-6)} {f(top+20)} Q{f(CX)} {f(top+10)} {f(x1+6)} {f(top+20)} Q{f(x1+4)} {f(top+30)} "
                    f"{f(CX)} {f(top+30)} Q{f(x0-4)} {f(top+30)} {f(x0-6)} {f(top+20)} Z")
        return (shaded(doc, dome, c, d=5, details=f'<circle cx="{CX}" cy="{f(top-8)}" r="3" fill="{OUTLINE}"/>'
                       + line(f"M{CX} {f(top-10)} L{CX} {f(top+16)}", 2, OUTLINE, 'stroke-opacity="0.4"')) +
                shaded(doc, brim, c, d=3))
    if hat == "beanie" or hat == "knit":
        dome = path(f"M{f(x0-3)} {f(top+18)} Q{f(x0-4)} {f(top-16)} {f(CX)} {f(top-16)} Q{f(x1+4)} {f(top-16)} "
                    f"{f(x1+3)} {f(top+18)} Z")
        det = "".join(line(f"M{f(CX-20+k*10)} {f(top-6)} L{f(CX-20+k*10)} {f(top+12)}", 1.5, OUTLINE,
                           'stroke-opacity="0.35"') for k in range(5))
        out = shaded(doc, dome, c, d=5, details=det)
        out += shaded(doc, rect(x0 - 5, top + 12, 2 * g.rx + 10, 13, 5), c, d=3)
        if hat == "knit":  # worn through: a hole and a patch
            out += f'<ellipse cx="{f(CX+12)}" cy="{f(top-2)}" rx="5" ry="3.5" fill="{lk["hair"]}" {STROKE}/>'
            out += line(f"M{f(CX-18)} {f(top-2)} l8 4 M{f(CX-18)} {f(top+3)} l8 -4", 1.5, P["paper"])
        else:
            out += shaded(doc, circle(CX, top - 17, 7), P["paper"], d=2)
        return out
    if hat == "fez":
        fez = path(f"M{f(CX-20)} {f(top+14)} L{f(CX-16)} {f(top-22)} L{f(CX+16)} {f(top-22)} L{f(CX+20)} {f(top+14)} Z")
        return shaded(doc, fez, c, d=5) + line(f"M{CX} {f(top-22)} Q{f(CX+16)} {f(top-20)} {f(CX+18)} {f(top)}", 2.5) + \
            shaded(doc, rect(CX + 15, top - 2, 6, 10, 2), OUTLINE, d=0)
    if hat == "hat":
        crown = path(f"M{f(x0+2)} {f(top+12)} L{f(x0+6)} {f(top-18)} Q{f(CX)} {f(top-26)} {f(x1-6)} {f(top-18)} "
                     f"L{f(x1-2)} {f(top+12)} Z")
        return (shaded(doc, ellipse(CX, top + 12, g.rx + 18, 8), c, d=3) +
                shaded(doc, crown, c, d=5, details=f'<rect x="0" y="{f(top+1)}" width="{W}" height="7" '
                                                   f'fill="{OUTLINE}" fill-opacity="0.55"/>'))
    if hat == "flatcap":
        capd = path(f"M{f(x0-3)} {f(top+16)} Q{f(x0)} {f(top-10)} {f(CX+4)} {f(top-10)} Q{f(x1+10)} {f(top-6)} "
                    f"{f(x1+8)} {f(top+12)} Q{f(CX)} {f(top+24)} {f(x0-3)} {f(top+16)} Z")
        return shaded(doc, capd, c, d=4) + line(f"M{f(x0+2)} {f(top+14)} Q{f(CX)} {f(top+4)} {f(x1+4)} {f(top+10)}", 2)
    if hat == "kufi":
        return shaded(doc, path(f"M{f(x0+2)} {f(top+14)} Q{f(x0+2)} {f(top-8)} {f(CX)} {f(top-8)} "
                                f"Q{f(x1-2)} {f(top-8)} {f(x1-2)} {f(top+14)} Z"), c, d=3,
                      details="".join(f'<circle cx="{f(CX-14+k*7)}" cy="{f(top+4)}" r="1.6" fill="{P["grout"]}"/>'
                                      for k in range(5)))
    if hat == "beret":
        return shaded(doc, ellipse(CX - 6, top + 2, g.rx + 8, 12), c, d=3) + \
            line(f"M{f(CX-4)} {f(top-10)} l2 -6", 3)
    if hat in ("band", "bandana"):
        band = path(f"M{f(x0-1)} {f(top+18)} Q{f(CX)} {f(top)} {f(x1+1)} {f(top+18)} L{f(x1)} {f(top+27)} "
                    f"Q{f(CX)} {f(top+10)} {f(x0)} {f(top+27)} Z")
        out = shaded(doc, band, c, d=2)
        if hat == "bandana":
            out += shaded(doc, path(f"M{f(x1-2)} {f(top+20)} l16 -6 l-4 12 Z"), c, d=0)
            out += "".join(f'<circle cx="{f(CX-16+k*10)}" cy="{f(top+16)}" r="1.8" fill="{P["paper"]}"/>' for k in range(4))
        return out
    return ""


def cover(doc, lk, g, front):
    """Headscarves and the white headcloth: a back layer framing the head and a front rim."""
    hat, c = lk["hat"], lk["hatc"]
    if hat not in ("scarf", "ghutra", "wrap"):
        return ""
    top = g.hy - g.ry
    if not front:
        if hat == "wrap":
            return ""
        d = (f"M{f(CX-g.rx-10)} {f(g.hy+4)} Q{f(CX-g.rx-12)} {f(top-14)} {f(CX)} {f(top-14)} "
             f"Q{f(CX+g.rx+12)} {f(top-14)} {f(CX+g.rx+10)} {f(g.hy+4)} L{f(CX+g.rx+16)} {f(g.sy+12)} "
             f"Q{f(CX)} {f(g.sy+26)} {f(CX-g.rx-16)} {f(g.sy+12)} Z")
        det = ""
        if hat == "ghutra":
            for k in range(-4, 5):
                det += line(f"M{f(CX+k*9)} {f(top-16)} L{f(CX+k*12)} {f(g.sy+30)}", 1.5, P["tomato"],
                            'stroke-opacity="0.5"')
        return shaded(doc, path(d), c, d=7, details=det)
    if hat == "ghutra":
        band = ellipse(CX, top + 2, g.rx + 8, 8)
        return (fillp(band("")[len("<ellipse "):], "none") if False else "") + \
            f'<ellipse cx="{CX}" cy="{f(top+1)}" rx="{f(g.rx+9)}" ry="8" fill="none" stroke="{OUTLINE}" stroke-width="9"/>' \
            f'<ellipse cx="{CX}" cy="{f(top+1)}" rx="{f(g.rx+9)}" ry="8" fill="none" stroke="{P["char"]}" stroke-width="3"/>'
    if hat == "wrap":
        d = (f"M{f(CX-g.rx-4)} {f(top+22)} Q{f(CX-g.rx-10)} {f(top-26)} {f(CX+4)} {f(top-24)} "
             f"Q{f(CX+g.rx+12)} {f(top-22)} {f(CX+g.rx+4)} {f(top+22)} Q{f(CX)} {f(top+8)} {f(CX-g.rx-4)} {f(top+22)} Z")
        det = "".join(line(f"M{f(CX-g.rx+k*9)} {f(top+18-k*2)} Q{f(CX)} {f(top-14+k*4)} {f(CX+g.rx-20+k*6)} {f(top-20+k*6)}",
                           2, OUTLINE, 'stroke-opacity="0.35"') for k in range(4))
        return shaded(doc, path(d), c, d=5, details=det) + shaded(doc, circle(CX + g.rx - 2, top - 16, 9), c, d=3)
    # scarf: the rim around the face, closing under the chin
    rim = (f"M{f(CX-g.rx-2)} {f(g.hy+8)} Q{f(CX-g.rx-4)} {f(top-8)} {f(CX)} {f(top-8)} "
           f"Q{f(CX+g.rx+4)} {f(top-8)} {f(CX+g.rx+2)} {f(g.hy+8)} Q{f(CX+g.rx)} {f(g.hy+g.ry+8)} {f(CX)} "
           f"{f(g.hy+g.ry+10)} Q{f(CX-g.rx)} {f(g.hy+g.ry+8)} {f(CX-g.rx-2)} {f(g.hy+8)} Z "
           f"M{f(CX-g.rx+6)} {f(g.hy+4)} Q{f(CX-g.rx+6)} {f(g.hy+g.ry-2)} {f(CX)} {f(g.hy+g.ry)} "
           f"Q{f(CX+g.rx-6)} {f(g.hy+g.ry-2)} {f(CX+g.rx-6)} {f(g.hy+4)} Q{f(CX+g.rx-8)} {f(top+8)} {f(CX)} {f(top+8)} "
           f"Q{f(CX-g.rx+8)} {f(top+8)} {f(CX-g.rx+6)} {f(g.hy+4)} Z")
    return shaded(doc, lambda a: f'<path d="{rim}" fill-rule="evenodd" {a}/>', c, d=4)


def glasses(lk, g):
    kind = lk["glasses"]
    if not kind:
        return ""
    out = ""
    for s in (-1, 1):
        x = CX + s * g.ex
        if kind == "square":
            out += f'<rect x="{f(x-9)}" y="{f(g.ey-8)}" width="18" height="16" rx="4" fill="{P["sky"]}" fill-opacity="0.35" {STROKE}/>'
        elif kind == "dark":
            out += f'<rect x="{f(x-10)}" y="{f(g.ey-7)}" width="20" height="14" rx="6" fill="{OUTLINE}" {STROKE}/>'
            out += f'<path d="M{f(x-7)} {f(g.ey-3)} l5 -2" stroke="#ffffff" stroke-opacity="0.5" stroke-width="2.5" stroke-linecap="round"/>'
        else:
            out += f'<circle cx="{f(x)}" cy="{f(g.ey)}" r="9" fill="{P["sky"]}" fill-opacity="0.35" {STROKE}/>'
    out += line(f"M{f(CX-g.ex+8)} {f(g.ey-1)} Q{CX} {f(g.ey-5)} {f(CX+g.ex-8)} {f(g.ey-1)}", 2.5)
    return out


def head(n, mood):
    lk, g = LOOKS[n], Geo(n)
    doc = Doc(W, H)
    doc.add(cover(doc, lk, g, False))
    doc.add(hair_back(doc, lk, g))
    doc.add(ears(doc, lk, g))
    face_det = ""
    if mood == 2:  # the flush of anger
        face_det += (f'<ellipse cx="{f(CX-g.rx*0.6)}" cy="{f(g.hy+12)}" rx="9" ry="6" fill="{P["tomato"]}" fill-opacity="0.45"/>'
                     f'<ellipse cx="{f(CX+g.rx*0.6)}" cy="{f(g.hy+12)}" rx="9" ry="6" fill="{P["tomato"]}" fill-opacity="0.45"/>')
    elif mood == 0:
        face_det += (f'<ellipse cx="{f(CX-g.rx*0.62)}" cy="{f(g.hy+12)}" rx="7" ry="4.5" fill="{P["tomato"]}" fill-opacity="0.2"/>'
                     f'<ellipse cx="{f(CX+g.rx*0.62)}" cy="{f(g.hy+12)}" rx="7" ry="4.5" fill="{P["tomato"]}" fill-opacity="0.2"/>')
    if "old" in lk["extra"]:
        face_det += line(f"M{f(CX-12)} {f(g.hy-g.ry+14)} q12 -4 24 0", 1.5, OUTLINE, 'stroke-opacity="0.45"')
        face_det += line(f"M{f(CX-g.rx+4)} {f(g.hy+12)} q3 6 8 8 M{f(CX+g.rx-4)} {f(g.hy+12)} q-3 6 -8 8", 1.5,
                         OUTLINE, 'stroke-opacity="0.45"')
    if "beggar" in lk["extra"]:
        face_det += f'<ellipse cx="{f(CX+g.rx*0.55)}" cy="{f(g.hy-g.ry+16)}" rx="6" ry="4" fill="{P["char"]}" fill-opacity="0.35"/>'
    doc.add(shaded(doc, head_shape(g), lk["skin"], d=7, details=face_det))
    doc.add(hair_top(doc, lk, g))
    doc.add(beard(doc, lk, g, mood))
    # Nose
    doc.add(line(f"M{f(CX-1)} {f(g.hy+2)} Q{f(CX-6)} {f(g.hy+12)} {f(CX+1)} {f(g.hy+13)}", 2.5))
    doc.add(mouth(doc, lk, g, mood))
    doc.add(cover(doc, lk, g, True))
    doc.add(headwear(doc, lk, g))
    doc.add(glasses(lk, g))
    if mood == 2:  # the cross of a vein on the temple
        vx, vy = CX + g.rx * 0.5, g.hy - g.ry * 0.45
        if lk["hat"] in ("scarf", "wrap", "cap", "beanie", "knit", "hat", "flatcap", "fez"):
            vy = g.hy - g.ry * 0.2
            vx = CX + g.rx * 0.62
        doc.add(line(f"M{f(vx-5)} {f(vy-1)} q4 1 5 -4 M{f(vx+1)} {f(vy-5)} q1 4 5 5 M{f(vx+5)} {f(vy+1)} q-4 -1 -5 4 "
                     f"M{f(vx-1)} {f(vy+5)} q-1 -4 -5 -5", 2.2, P["tomato"]))
    return doc


# ---------------------------------------------------------------- eyes


def eyes(n, frame, look=0):
    """Frames 0..2 open by mood (calm, worried, cross), 3..5 the same closed. `look` turns the eyes
    aside (the beggar's two eye sprites look to either side in turn)."""
    lk, g = LOOKS[n], Geo(n)
    doc = Doc(W, H)
    mood, shut = frame % 3, frame >= 3
    dark = lk["glasses"] == "dark"
    for s in (-1, 1):
        x, y = CX + s * g.ex, g.ey
        if not dark:
            if shut:
                if mood == 0:
                    doc.add(line(f"M{f(x-5)} {f(y)} Q{f(x)} {f(y+5)} {f(x+5)} {f(y)}"))
                else:
                    doc.add(line(f"M{f(x-5)} {f(y+1)} L{f(x+5)} {f(y+1)}"))
            else:
                ry = {0: 6.5, 1: 5.5, 2: 4.5}[mood]
                eye = ellipse(x, y + (6.5 - ry) * 0.5, 5, ry)
                iris = f'<circle cx="{f(x+look*2.4)}" cy="{f(y+1)}" r="3.4" fill="{OUTLINE}"/>' \
                       f'<circle cx="{f(x+look*2.4-1.2)}" cy="{f(y-0.4)}" r="1.2" fill="#ffffff"/>'
                doc.add(shaded(doc, eye, "#ffffff", d=0, details=iris))
                if mood == 2:  # the upper lid presses down at the inner corner
                    doc.add(fillp(f"M{f(x-6)} {f(y-7)} L{f(x+6)} {f(y-7)} L{f(x+6*(-s))} {f(y-1)} Z".replace(
                        f"L{f(x+6*(-s))}", f"L{f(x-6*s)}"), lk["skin"]))
                    doc.add(line(f"M{f(x+6*s)} {f(y-3)} L{f(x-6*s)} {f(y)}", 2.5))
        # Brows: raised and soft when calm, lifted inside when worried, down inside when cross.
        by = y - (13 if lk["glasses"] else 11)
        if mood == 0:
            d = f"M{f(x-6)} {f(by+1)} Q{f(x)} {f(by-4)} {f(x+6)} {f(by+1)}"
        elif mood == 1:
            d = f"M{f(x+6*s)} {f(by+1)} L{f(x-6*s)} {f(by-4)}"
        else:
            d = f"M{f(x+7*s)} {f(by-4)} L{f(x-6*s)} {f(by+3)}"
        col = lk["hair"] if lk["hair"] and lk["hair"] != HAIR[3] else OUTLINE
        if lk["hair"] == HAIR[3] and "old" in lk["extra"]:
            col = "#b9a27a"
        doc.add(line(d, 4, col))
    return doc


# ---------------------------------------------------------------- glow and the beggar's extras


def glow():
    """A soft warm halo behind a customer; the game tints and fades it. Stacked rings of rising
    opacity stand in for a gradient."""
    doc = Doc(260, 340)
    for k in range(7):
        t = k / 6
        doc.add(f'<ellipse cx="130" cy="170" rx="{f(128-t*60)}" ry="{f(168-t*80)}" fill="{P["paper"]}" '
                f'fill-opacity="0.16"/>')
    return doc


def hint_hand():
    """A pointing hand, the index finger up along its left edge (the game turns it to point down at the
    running beggar)."""
    doc = Doc(60, 80)
    sk = SKIN[0]
    doc.add(shaded(doc, rect(13, 4, 15, 42, 7), sk, d=3, details=line("M16 14 L25 14", 1.5, OUTLINE, 'stroke-opacity="0.5"')))
    fist = path("M10 42 Q10 32 20 32 L44 32 Q54 32 54 44 L54 60 Q54 74 40 74 L24 74 Q10 74 10 62 Z")
    doc.add(shaded(doc, fist, sk, d=5, details=line("M32 32 Q38 38 32 44 M42 33 Q48 40 42 46 M46 48 Q52 54 46 58", 2,
                                                      OUTLINE, 'stroke-opacity="0.5"')))
    doc.add(shaded(doc, path("M12 50 Q22 44 34 50 Q36 56 30 58 Q20 58 12 60 Z"), sk, d=2))  # the thumb across
    doc.add(shaded(doc, rect(18, 72, 28, 7, 2), P["sky-deep"], d=0))
    return doc


def beggar_caught():
    """Where the beggar was caught: a puff of dust and his dropped cap with the coins in it."""
    doc = Doc(160, 160)
    for (x, y, r) in ((40, 46, 22), (70, 32, 26), (104, 44, 22), (124, 66, 16), (24, 70, 16)):
        doc.add(shaded(doc, circle(x, y, r), P["cream"], d=5))
    doc.add(line("M36 96 l-14 -8 M124 96 l14 -8 M80 84 l0 -10", 3))
    # The cap upside down with coins
    cap = path("M36 118 Q36 92 80 92 Q124 92 124 118 Q124 140 80 140 Q36 140 36 118 Z")
    doc.add(shaded(doc, cap, P["iron"], d=6, details=f'<ellipse cx="80" cy="108" rx="36" ry="10" fill="{OUTLINE}" '
                                                       f'fill-opacity="0.55"/>'))
    for (x, y, c) in ((64, 104, P["fry-gold"]), (80, 98, P["silver"]), (96, 104, P["bronze"]), (112, 86, P["fry-gold"]),
                      (48, 84, P["silver"])):
        doc.add(shaded(doc, ellipse(x, y, 9, 7), c, d=2,
                       details=f'<ellipse cx="{x-2}" cy="{y-2}" rx="3" ry="2" fill="#ffffff" fill-opacity="0.5"/>'))
    return doc
