"""The thief who sneaks along the counter: his hooded head (normal and hit), his striped body, the sack
of coins he shows once his grabbing hand is gone, and that hand.

All four share the thief's point (x, y) as his neck. The body is drawn twice, once still and once
bobbing 6 px about it, so its top is kept under the hood's cape of the (bobbing) head, and the part
of the body behind the head is a smaller blob of the hood's colour that the head always covers: the
body's picture is also the press area, and a press on his head must count."""

from svg import OUTLINE, P, SKIN, STROKE, Doc, circle, ellipse, f, fillp, line, path, rect, shaded

HOOD = P["char"]
SKIN_T = SKIN[1]

# Canvas origins (sprites.json): the body [60, 120] on 120 x 220, the sack [80, 120] on 160 x 220, the head
# [50, 90] on 100 x 100, the hand [14, 54] on 120 x 70.
BX, BY = 60, 120
UP = 14  # the neck sits this far above his point, so a press 70 px above it lands on his hood


def body():
    doc = Doc(120, 220)
    x, y = BX, BY - UP
    # The blob behind the head: the press area over his head and neck, always under the head's picture.
    doc.add(ellipse(x, y - 34, 26, 32)(f'fill="{HOOD}"'))
    doc.add(rect(x - 14, y - 10, 28, 20)(f'fill="{HOOD}"'))
    stripes = "".join(f'<rect x="0" y="{f(y + 14 + k * 16)}" width="120" height="8" fill="{OUTLINE}"/>'
                      for k in range(6))
    torso = path(f"M{f(x-42)} {f(y+120)} L{f(x-42)} {f(y+16)} Q{f(x-40)} {f(y+6)} {f(x-28)} {f(y+5)} "
                 f"L{f(x+28)} {f(y+5)} Q{f(x+40)} {f(y+6)} {f(x+42)} {f(y+16)} L{f(x+42)} {f(y+120)} Z")
    doc.add(shaded(doc, torso, P["paper"], d=9, details=stripes +
                   line(f"M{f(x-28)} {f(y+26)} L{f(x-29)} {f(y+110)} M{f(x+28)} {f(y+26)} L{f(x+29)} {f(y+110)}",
                        2.5, P["iron"])))
    return doc


def head(hit):
    doc = Doc(100, 100)
    cx, cy = 50, 38
    # The hood with its cape over the shoulders.
    hood = path(f"M{f(cx-40)} {f(cy+8)} Q{f(cx-42)} {f(cy-36)} {f(cx)} {f(cy-36)} Q{f(cx+42)} {f(cy-36)} "
                f"{f(cx+40)} {f(cy+8)} Q{f(cx+47)} {f(cy+44)} {f(cx+46)} {f(cy+56)} L{f(cx-46)} {f(cy+56)} "
                f"Q{f(cx-47)} {f(cy+44)} {f(cx-40)} {f(cy+8)} Z")
    doc.add(shaded(doc, hood, HOOD, d=6, details=line(f"M{f(cx-20)} {f(cy+40)} L{f(cx-22)} {f(cy+56)} "
                                                        f"M{f(cx+20)} {f(cy+40)} L{f(cx+22)} {f(cy+56)}", 2,
                                                        P["grout"])))
    face = ellipse(cx, cy + 4, 26, 28)
    stubble = fillp(f"M{f(cx-24)} {f(cy+8)} Q{f(cx)} {f(cy+24)} {f(cx+24)} {f(cy+8)} Q{f(cx+22)} {f(cy+34)} "
                    f"{f(cx)} {f(cy+34)} Q{f(cx-22)} {f(cy+34)} {f(cx-24)} {f(cy+8)} Z", OUTLINE,
                    'fill-opacity="0.25"')
    doc.add(shaded(doc, face, SKIN_T, d=5, details=stubble))
    # The burglar's mask across the eyes.
    mask = path(f"M{f(cx-27)} {f(cy-4)} Q{f(cx)} {f(cy-12)} {f(cx+27)} {f(cy-4)} L{f(cx+26)} {f(cy+8)} "
                f"Q{f(cx+12)} {f(cy+12)} {f(cx)} {f(cy+5)} Q{f(cx-12)} {f(cy+12)} {f(cx-26)} {f(cy+8)} Z")
    doc.add(shaded(doc, mask, OUTLINE, d=0, outline=False))
    for s in (-1, 1):
        ex = cx + s * 11
        if hit:  # knocked silly: crossed eyes
            doc.add(line(f"M{f(ex-4)} {f(cy-2)} L{f(ex+4)} {f(cy+6)} M{f(ex+4)} {f(cy-2)} L{f(ex-4)} {f(cy+6)}", 2.5,
                         "#ffffff"))
        else:  # shifty eyes glancing sideways
            doc.add(ellipse(ex, cy + 2, 5, 4)('fill="#ffffff"'))
            doc.add(circle(ex + 2.5, cy + 2, 2.4)(f'fill="{OUTLINE}"'))
    doc.add(line(f"M{f(cx-1)} {f(cy+8)} Q{f(cx-5)} {f(cy+16)} {f(cx+1)} {f(cy+17)}", 2.5))
    if hit:
        d = f"M{f(cx-8)} {f(cy+26)} Q{f(cx)} {f(cy+16)} {f(cx+8)} {f(cy+26)} Q{f(cx)} {f(cy+30)} {f(cx-8)} {f(cy+26)} Z"
        doc.add(fillp(d, P["shawarma"]) + fillp(d, "none", STROKE))
        for (sx, sy) in ((cx - 30, cy - 30), (cx + 32, cy - 26)):
            doc.add(star(sx, sy, 7))
    else:  # a sly grin to one side
        doc.add(line(f"M{f(cx-9)} {f(cy+22)} Q{f(cx+2)} {f(cy+28)} {f(cx+12)} {f(cy+19)}"))
    return doc


def star(x, y, r):
    pts = []
    for k in range(10):
        import math
        a = math.pi / 2 + k * math.pi / 5
        rr = r if k % 2 == 0 else r * 0.45
        pts.append(f"{f(x + rr * math.cos(a))} {f(y - rr * math.sin(a))}")
    return f'<path d="M{" L".join(pts)} Z" fill="{P["fry-gold"]}" {STROKE.replace("3", "2", 1)}/>'


def extra():
    """The sack of taken coins, held out at his side (his hand holds it once the grabbing hand is gone)."""
    doc = Doc(160, 220)
    x, y = 80, BY - UP
    doc.add(shaded(doc, path(f"M{f(x+30)} {f(y+30)} Q{f(x+44)} {f(y+10)} {f(x+58)} {f(y-8)} L{f(x+66)} {f(y-4)} "
                             f"Q{f(x+60)} {f(y+20)} {f(x+40)} {f(y+42)} Z"), P["paper"], d=3,
                   details=f'<rect x="0" y="{f(y+6)}" width="160" height="7" fill="{OUTLINE}"/>'
                           f'<rect x="0" y="{f(y+22)}" width="160" height="7" fill="{OUTLINE}"/>'))
    sack = path(f"M{f(x+60)} {f(y-22)} Q{f(x+42)} {f(y-2)} {f(x+50)} {f(y+14)} Q{f(x+66)} {f(y+26)} {f(x+82)} "
                f"{f(y+14)} Q{f(x+88)} {f(y-4)} {f(x+72)} {f(y-22)} Z")
    doc.add(shaded(doc, sack, P["crust"], d=5,
                   details=f'<circle cx="{f(x+66)}" cy="{f(y+2)}" r="7" fill="none" stroke="{P["fry-gold"]}" '
                           f'stroke-width="3"/>'))
    doc.add(shaded(doc, ellipse(x + 66, y - 23, 9, 5), P["crust"], d=2))
    doc.add(shaded(doc, ellipse(x + 66, y - 12, 7, 5), SKIN_T, d=2))
    for (cx, cy, c) in ((x + 60, y - 30, P["fry-gold"]), (x + 70, y - 32, P["silver"])):
        doc.add(shaded(doc, ellipse(cx, cy, 6, 4.5), c, d=0))
    return doc


def hand():
    """His grabbing hand: a dark glove reaching up ahead of him on a striped sleeve that crosses his
    chest, so the hand's own point lies inside what takes the coins."""
    doc = Doc(120, 70)
    sleeve = path("M2 70 L0 44 Q40 34 83 30 L91 42 Q56 50 44 70 Z")
    doc.add(shaded(doc, sleeve, P["paper"], d=3,
                   details=line("M18 40 L26 64 M36 36 L44 60 M54 33 L62 52 M70 31 L78 46", 5, OUTLINE)))
    glove = path("M83 26 Q79 10 91 6 L95 4 Q99 0 103 4 L107 2 Q112 0 113 6 L116 8 Q119 14 115 22 L109 36 "
                 "Q101 44 91 40 Z")
    doc.add(shaded(doc, glove, HOOD, d=3,
                   details=line("M99 8 L97 18 M106 6 L104 18 M113 10 L110 20", 1.5, P["grout"], 'stroke-opacity="0.6"')))
    doc.add(shaded(doc, path("M85 28 Q77 24 79 16 Q83 12 87 18 Z"), HOOD, d=0))
    return doc


def sprites():
    yield "spr_thief_body.svg", body()
    yield "spr_thief_extra.svg", extra()
    for k in range(2):
        yield f"spr_thief_head.{k}.svg", head(k == 1)
    yield "spr_thief_hand.svg", hand()
