"""The customers' bodies (see customers.py for the looks): neck, shirt or robe, arms with the hands at
the hips, and the trousers below, on a canvas that carries the head's 160 x 220 one on down so that the
counter, not the canvas's edge, ends what shows of a customer."""

from customers import CX, LOOKS, W, Geo
from svg import OUTLINE, P, STROKE, Doc, ellipse, f, fillp, line, path, rect, shaded

# The body's canvas reaches BH - H below the customer's point: far enough that at the walk's 70 % size
# the trousers still pass behind the counter's top edge, 120 px below the walking customer's point.
BH = 400
TROUSERS = [P["sky-deep"], P["iron"], P["char"]]


# ---------------------------------------------------------------- body


def body(n):
    lk, g = LOOKS[n], Geo(n)
    doc = Doc(W, BH)
    sy, sw = g.sy, g.sw
    c1, c2 = lk["c1"], lk["c2"]
    clothes = lk["clothes"]

    if clothes == "hoodie":  # the hood lies behind the neck
        doc.add(shaded(doc, ellipse(CX, sy - 4, 34, 14), c1, d=4))
    if lk["hat"] == "ghutra":  # the cloth falls behind the shoulders
        doc.add(shaded(doc, path(f"M{f(CX-40)} {f(g.hy)} L{f(CX-50)} {f(sy+40)} L{f(CX+50)} {f(sy+40)} "
                                 f"L{f(CX+40)} {f(g.hy)} Z"), P["paper"], d=5))
    # The neck reaches from behind the chin down into the collar.
    doc.add(shaded(doc, rect(CX - 12, g.hy + 8, 24, sy - g.hy + 4, 6), lk["skin"], d=5))

    long_cloth = clothes == "robe"  # the robe falls to the feet: no trousers show
    hem = BH + 6 if long_cloth else g.hem
    if not long_cloth:
        doc.add(legs(doc, n, g, c1, lk["c1"] if clothes == "overalls" else None))

    def torso(a):
        bottom = (f'L{f(CX+sw)} {f(hem)} Q{f(CX)} {f(hem+8)} {f(CX-sw)} {f(hem)}' if not long_cloth else
                  f'L{f(CX+sw+6)} {f(hem)} L{f(CX-sw-6)} {f(hem)}')
        return (f'<path d="M{f(CX-sw)} {f(sy+20)} Q{f(CX-sw)} {f(sy)} {f(CX-sw+22)} {f(sy-3)} '
                f'L{f(CX+sw-22)} {f(sy-3)} Q{f(CX+sw)} {f(sy)} {f(CX+sw)} {f(sy+20)} {bottom} Z" {a}/>')

    # Arms hang at the sides: seams from the armpits down to the cuffs at the wrists, the hands below.
    ax = sw - 17
    arms = (line(f"M{f(CX-ax)} {f(sy+22)} Q{f(CX-ax-2)} {f(sy+60)} {f(CX-ax+1)} {f(g.wrist)} L{f(CX-sw)} {f(g.wrist)}",
                 2.5) +
            line(f"M{f(CX+ax)} {f(sy+22)} Q{f(CX+ax+2)} {f(sy+60)} {f(CX+ax-1)} {f(g.wrist)} L{f(CX+sw)} {f(g.wrist)}",
                 2.5))
    details = ""
    neck_open = f"M{f(CX-14)} {f(sy-3)} Q{f(CX)} {f(sy+14)} {f(CX+14)} {f(sy-3)} Z"
    if clothes in ("tee", "stripes", "overalls", "cardigan"):
        if clothes == "stripes":
            for k in range(int((hem - sy) // 17) + 1):
                yy = sy + 12 + k * 17
                details += f'<rect x="0" y="{f(yy)}" width="{W}" height="7" fill="{c2}"/>'
        if clothes == "overalls":
            details += (f'<rect x="{f(CX-28)}" y="{f(sy+48)}" width="56" height="{f(hem-sy)}" rx="6" fill="{c1}" {STROKE}/>'
                        f'<rect x="{f(CX-26)}" y="{f(sy-2)}" width="10" height="54" fill="{c1}" {STROKE}/>'
                        f'<rect x="{f(CX+16)}" y="{f(sy-2)}" width="10" height="54" fill="{c1}" {STROKE}/>'
                        f'<circle cx="{f(CX-21)}" cy="{f(sy+46)}" r="3" fill="{P["fry-gold"]}"/>'
                        f'<circle cx="{f(CX+21)}" cy="{f(sy+46)}" r="3" fill="{P["fry-gold"]}"/>'
                        f'<rect x="{f(CX-12)}" y="{f(sy+58)}" width="24" height="18" rx="3" fill="none" {STROKE}/>')
            c1 = c2
        if clothes == "cardigan":
            details += (f'<path d="M{f(CX-sw)} {f(sy)} L{f(CX-8)} {f(sy)} L{f(CX-4)} {f(hem)} L{f(CX-sw)} {f(hem)} Z" '
                        f'fill="{c1}"/><path d="M{f(CX+sw)} {f(sy)} L{f(CX+8)} {f(sy)} L{f(CX+4)} {f(hem)} '
                        f'L{f(CX+sw)} {f(hem)} Z" fill="{c1}"/>' +
                        line(f"M{f(CX-8)} {f(sy)} L{f(CX-4)} {f(hem)}") + line(f"M{f(CX+8)} {f(sy)} L{f(CX+4)} {f(hem)}"))
            for k in range(4):
                details += f'<circle cx="{f(CX-10)}" cy="{f(sy+24+k*22)}" r="2.6" fill="{P["paper"]}" {STROKE}/>'
            c1 = c2
        details += fillp(neck_open, lk["skin"]) + line(neck_open[:-2])
    elif clothes in ("collar", "tie", "vest"):
        inner = c2 if clothes == "vest" else c1
        if clothes == "vest":
            details += (f'<path d="M{f(CX-sw)} {f(sy+6)} L{f(CX-6)} {f(sy+40)} L{f(CX-4)} {f(hem)} L{f(CX-sw)} {f(hem)} Z" '
                        f'fill="{c2}"/><path d="M{f(CX+sw)} {f(sy+6)} L{f(CX+6)} {f(sy+40)} L{f(CX+4)} {f(hem)} '
                        f'L{f(CX+sw)} {f(hem)} Z" fill="{c2}"/>' +
                        line(f"M{f(CX-sw+14)} {f(sy-2)} L{f(CX-6)} {f(sy+40)} L{f(CX-4)} {f(hem)}") +
                        line(f"M{f(CX+sw-14)} {f(sy-2)} L{f(CX+6)} {f(sy+40)} L{f(CX+4)} {f(hem)}"))
            c1, c2 = c1, c2
        if clothes == "tie":
            details += (fillp(f"M{f(CX-5)} {f(sy+8)} L{f(CX+5)} {f(sy+8)} L{f(CX+8)} {f(sy+70)} L{f(CX)} {f(sy+80)} "
                              f"L{f(CX-8)} {f(sy+70)} Z", c2) +
                        line(f"M{f(CX-5)} {f(sy+8)} L{f(CX+5)} {f(sy+8)} L{f(CX+8)} {f(sy+70)} L{f(CX)} {f(sy+80)} "
                             f"L{f(CX-8)} {f(sy+70)} Z"))
        else:
            for k in range(4):
                details += f'<circle cx="{CX}" cy="{f(sy+22+k*20)}" r="2.4" fill="{OUTLINE}"/>'
        collar = (f"M{f(CX-14)} {f(sy-5)} L{f(CX-2)} {f(sy+12)} L{f(CX-18)} {f(sy+14)} Z "
                  f"M{f(CX+14)} {f(sy-5)} L{f(CX+2)} {f(sy+12)} L{f(CX+18)} {f(sy+14)} Z")
        details += fillp(collar, P["paper"] if inner != P["paper"] else P["cream"]) + line(collar)
    elif clothes in ("jacket", "coat"):
        # The shirt shows in a V between the lapels.
        vee = f"M{f(CX-16)} {f(sy-3)} L{f(CX)} {f(sy+52)} L{f(CX+16)} {f(sy-3)} Z"
        details += fillp(vee, c2)
        if lk["clothes"] == "jacket":
            details += fillp(f"M{f(CX-9)} {f(sy-3)} Q{f(CX)} {f(sy+8)} {f(CX+9)} {f(sy-3)} Z", lk["skin"])
        lapels = (f"M{f(CX-17)} {f(sy-4)} L{f(CX-4)} {f(sy+52)} L{f(CX-26)} {f(sy+22)} L{f(CX-20)} {f(sy+14)} Z "
                  f"M{f(CX+17)} {f(sy-4)} L{f(CX+4)} {f(sy+52)} L{f(CX+26)} {f(sy+22)} L{f(CX+20)} {f(sy+14)} Z")
        details += fillp(lapels, c1) + line(lapels)
        details += line(f"M{f(CX-3)} {f(sy+52)} L{f(CX-3)} {f(hem)}")
        for k in range(2):
            details += f'<circle cx="{f(CX+6)}" cy="{f(sy+70+k*24)}" r="3" fill="{P["grout"]}" {STROKE}/>'
        if "beggar" in lk["extra"]:
            details += (f'<rect x="{f(CX-sw+8)}" y="{f(sy+70)}" width="18" height="16" fill="{P["mint"]}" '
                        f'transform="rotate(-8 {f(CX-sw+17)} {f(sy+78)})" {STROKE}/>'
                        f'<rect x="{f(CX+22)}" y="{f(sy+30)}" width="15" height="14" fill="{P["sky-deep"]}" '
                        f'transform="rotate(10 {f(CX+29)} {f(sy+37)})" {STROKE}/>' +
                        line(f"M{f(CX+24)} {f(sy+33)} l11 8 M{f(CX+34)} {f(sy+32)} l-9 9", 1.5, P["paper"]) +
                        line(f"M{f(CX-sw+10)} {f(sy+74)} l14 0 M{f(CX-sw+10)} {f(sy+80)} l14 0", 1.5, P["paper"]))
    elif clothes == "hoodie":
        details += fillp(neck_open, lk["skin"]) + line(neck_open[:-2])
        details += (line(f"M{f(CX-7)} {f(sy+10)} L{f(CX-9)} {f(sy+44)}", 2.5, P["paper"]) +
                    line(f"M{f(CX+7)} {f(sy+10)} L{f(CX+9)} {f(sy+44)}", 2.5, P["paper"]))
        pocket = f"M{f(CX-30)} {f(sy+86)} L{f(CX-22)} {f(sy+64)} L{f(CX+22)} {f(sy+64)} L{f(CX+30)} {f(sy+86)}"
        details += line(pocket)
    elif clothes == "robe":
        trim = f"M{f(CX-15)} {f(sy-3)} Q{f(CX)} {f(sy+20)} {f(CX+15)} {f(sy-3)}"
        details += fillp(trim + " Z", lk["skin"]) + line(trim, 6, c2) + line(trim)
        details += line(f"M{CX} {f(sy+14)} L{CX} {f(sy+60)}", 4, c2)
    if "necklace" in lk["extra"]:
        details += line(f"M{f(CX-13)} {f(sy-1)} Q{f(CX)} {f(sy+18)} {f(CX+13)} {f(sy-1)}", 2, P["fry-gold"])
        details += f'<circle cx="{CX}" cy="{f(sy+10)}" r="3.5" fill="{P["fry-gold"]}" {STROKE.replace("3", "1.5", 1)}/>'
    if lk["hat"] == "scarf" or lk["hat"] == "wrap":
        pass
    doc.add(shaded(doc, torso, c1, d=10, details=details + arms))
    for side in (-1, 1):  # the hands, just inside the sleeves' outer edge
        doc.add(shaded(doc, ellipse(CX + side * (sw - 10), g.wrist + 10, 9, 11), lk["skin"], d=3))
    return doc


def legs(doc, n, g, over, colour=None):
    """Trousers from under the shirt's hem down past the canvas: the counter hides them at the counter,
    the street shows them as the customer walks. Their colour follows the look, never the shirt's;
    overalls are the trousers' own colour."""
    if colour is None:
        colour = TROUSERS[n % len(TROUSERS)]
        if colour == over:
            colour = TROUSERS[(n + 1) % len(TROUSERS)]
    lw, top, crotch = g.sw * 0.8, g.hem - 12, g.hem + 34
    d = (f"M{f(CX-lw)} {f(top)} L{f(CX+lw)} {f(top)} L{f(CX+lw+3)} {BH+6} L{f(CX+4)} {BH+6} L{f(CX+1)} {f(crotch)} "
         f"L{f(CX-1)} {f(crotch)} L{f(CX-4)} {BH+6} L{f(CX-lw-3)} {BH+6} Z")
    return shaded(doc, path(d), colour, d=6)
