"""The cook behind the counter, turned three quarters towards the counter on his right: torso, head
with seven mouth frames, eyes (open, shut), pupils, the dark copy of his head for the glow, the heavy
lids of his long gaze, both arms and the spit behind him.

The game draws torso, head, eyes, pupils, right arm and spit at an angle of about 90, so those files
lie on their side. Each part is drawn here upright in screen coordinates about its origin and turned
into the file by one transform. The joints are the game's: the neck 193 px above the body's point
(2 degrees to his front), the right shoulder 190 px at 14 degrees to his back, and the pupils 105 px
above the neck, so the eyes sit there."""

from svg import OUTLINE, P, SKIN, STROKE, Doc, circle, ellipse, f, fillp, line, path, rect, shaded

SKIN_C = SKIN[1]
HAIR_C = "#2b1d14"
SHIRT = P["mayo"]
APRON = P["sky-deep"]

# File origins (sprites.json); the face parts share the head's canvas.
TORSO = dict(size=(210, 150), origin=(0, 75))
HEAD = dict(size=(220, 120), origin=(15, 50))
PUPILS = dict(size=(20, 56))  # origin set by the game: (-105 + look x, 5 + look y)
ARM_R = dict(size=(170, 50), origin=(165, 25))
METAL = dict(size=(300, 40), origin=(0, 20))
ARM_L = dict(size=(120, 160), origin=(30, 150))

NECK = (6.7, -193)  # the neck joint from the body's point, upright
SHOULDER = (-46, -184)  # the right arm's joint
EYES = ((9, -113.5), (41, -113.5))  # eye centres from the neck joint; the pupils rest at x 8 and 40, y -115


def turned(doc, origin, body):
    """Upright drawing about the origin, laid on its side into the file."""
    ox, oy = origin
    doc.add(f'<g transform="matrix(0 1 -1 0 {f(ox)} {f(oy)})">{body}</g>')


def _clip_upright(doc, shape):
    """Clip paths are used inside the turned group, so they take the group's own coordinates."""
    doc.n += 1
    cid = f"c{doc.n}"
    doc.defs.append(f'<clipPath id="{cid}">{shape("")}</clipPath>')
    return cid


def up_shaded(doc, shape, fill, d=6, details="", outline=True):
    """As svg.shaded, for shapes in upright coordinates inside a turned group (the light still comes
    from the top left of the screen)."""
    out = [shape(f'fill="{fill}"')]
    if d or details:
        cid = _clip_upright(doc, shape)
        inner = ""
        if d:
            inner = (f'<rect x="-400" y="-400" width="800" height="800" fill="{OUTLINE}" fill-opacity="0.22"/>'
                     f'<g transform="translate({f(-d)},{f(-d)})">{shape(f"fill={chr(34)}{fill}{chr(34)}")}</g>')
        out.append(f'<g clip-path="url(#{cid})">{inner}{details}</g>')
    if outline:
        out.append(shape(f'fill="none" {STROKE}'))
    return "".join(out)


# ---------------------------------------------------------------- torso


def torso():
    doc = Doc(*TORSO["size"])
    nx, ny = NECK
    shape = path("M-62 6 L-66 -146 Q-70 -178 -40 -184 Q-20 -188 -12 -204 L26 -206 Q36 -190 52 -186 "
                 "Q76 -180 72 -148 L64 6 Z")
    apron = path(f"M-44 6 L-42 -128 Q-20 -140 {f(nx)} -140 Q40 -140 58 -128 L56 6 Z")
    strap = path(f"M-30 -128 L{f(nx-24)} {f(ny-4)} L{f(nx-14)} {f(ny-6)} L-18 -130 Z "
                 f"M44 -128 L{f(nx+24)} {f(ny-6)} L{f(nx+34)} {f(ny-4)} L56 -130 Z")
    collar = path(f"M{f(nx-19)} {f(ny-11)} Q{f(nx)} {f(ny+26)} {f(nx+19)} {f(ny-11)} Z")
    sleeve_seam = line("M-50 -182 Q-64 -150 -60 -118 M58 -182 Q70 -150 66 -120", 2.5, OUTLINE, 'stroke-opacity="0.5"')
    body = (up_shaded(doc, shape, SHIRT, d=12, details=sleeve_seam) +
            up_shaded(doc, collar, SKIN_C, d=0) +
            up_shaded(doc, apron, APRON, d=10,
                      details=line("M-20 -60 L34 -60", 2.5, P["paper"], 'stroke-opacity="0.7"') +
                      fillp("M-22 -60 L32 -60 L30 -26 Q6 -20 -20 -26 Z", OUTLINE, 'fill-opacity="0.15"')) +
            up_shaded(doc, strap, APRON, d=0) +
            line("M6 -60 L6 -24", 2.5))
    turned(doc, TORSO["origin"], body)
    return doc


# ---------------------------------------------------------------- head


# How far the chin drops with each mouth frame (see mouth()).
JAW_DROP = {0: 0, 1: 1, 2: 3, 3: 5, 4: 8, 5: 4, 6: 2}


def head_parts(doc, frame, silhouette=False):
    """The head from the neck joint up. With `silhouette` only the outline shapes, filled dark."""
    hair_back = path("M-50 -110 Q-52 -170 4 -176 Q58 -178 64 -128 L60 -120 Q20 -150 -18 -140 L-26 -70 "
                     "Q-44 -76 -50 -110 Z")
    neck = path("M-16 14 L-14 -48 L22 -48 L24 14 Z")
    ear = ellipse(-27, -100, 11, 16)
    # The jaw drops as the mouth opens, so the head's outline (and the dark copy behind it) follows
    # the mouth's frame.
    chin = -28 + JAW_DROP[frame]
    face = path(f"M-30 -120 Q-32 -160 14 -164 Q60 -164 64 -118 Q68 -80 58 -56 Q46 {chin} 16 {chin} "
                f"Q-12 {chin - 2} -24 -56 Q-32 -80 -30 -120 Z")
    cap = path("M-44 -150 Q-46 -172 -30 -186 L52 -192 Q70 -178 66 -150 Q10 -162 -44 -150 Z")
    shapes = [hair_back, neck, ear, face, cap]
    if silhouette:
        return "".join(s(f'fill="{OUTLINE}"') for s in shapes)
    out = up_shaded(doc, hair_back, HAIR_C, d=6)
    out += up_shaded(doc, neck, SKIN_C, d=6, details=fillp("M-16 -28 Q4 -18 24 -32 L24 -48 L-16 -48 Z", OUTLINE,
                                                             'fill-opacity="0.22"'))
    out += up_shaded(doc, ear, SKIN_C, d=3, details=line("M-30 -106 Q-22 -100 -28 -92", 2, OUTLINE,
                                                          'stroke-opacity="0.5"'))
    stubble = fillp("M-24 -66 Q-6 -52 16 -52 Q44 -52 60 -70 Q54 -32 16 -30 Q-14 -32 -24 -66 Z", OUTLINE,
                    'fill-opacity="0.12"')
    blush = (f'<ellipse cx="-6" cy="-86" rx="10" ry="6" fill="{P["tomato"]}" fill-opacity="0.22"/>'
             f'<ellipse cx="52" cy="-88" rx="7" ry="5" fill="{P["tomato"]}" fill-opacity="0.22"/>')
    out += up_shaded(doc, face, SKIN_C, d=9, details=stubble + blush)
    # hair on the side of the head under the cap, and the sideburn
    out += up_shaded(doc, path("M-34 -150 Q-40 -130 -32 -104 L-24 -106 Q-24 -130 -14 -148 Z"), HAIR_C, d=0)
    out += mouth(frame)
    out += up_shaded(doc, path("M22 -98 Q26 -112 34 -108 Q46 -96 40 -86 Q32 -82 24 -86 Z"), SKIN_C, d=3)  # nose
    moustache = path("M2 -76 Q6 -88 24 -86 Q34 -90 44 -86 Q58 -86 60 -74 Q50 -80 40 -76 Q30 -72 22 -76 "
                     "Q12 -80 2 -76 Z")
    out += up_shaded(doc, moustache, HAIR_C, d=2)
    # eyebrows, thick and friendly
    out += line("M-6 -130 Q8 -138 22 -132", 6, HAIR_C) + line("M32 -132 Q42 -138 52 -131", 5.5, HAIR_C)
    out += up_shaded(doc, cap, P["paper"], d=5, details=line("M-40 -160 Q10 -170 64 -160", 2, P["grout"]) +
                     line("M8 -190 L12 -162", 2, P["grout"]))
    return out


def mouth(frame):
    """0 closed smile, 1 a little open, 2 half, 3 open, 4 wide (a big bite), 5 round, 6 a toothy grin."""
    cx, cy = 30, -66
    if frame == 0:
        return line(f"M{cx-14} {cy-4} Q{cx} {cy+6} {cx+16} {cy-6}")
    if frame == 5:
        return (ellipse(cx, cy, 7, 8)(f'fill="{P["shawarma"]}"') + ellipse(cx, cy, 7, 8)(f'fill="none" {STROKE}'))
    if frame == 6:
        d = f"M{cx-16} {cy-6} Q{cx} {cy-2} {cx+18} {cy-8} Q{cx+14} {cy+12} {cx} {cy+12} Q{cx-14} {cy+10} {cx-16} {cy-6} Z"
        return (fillp(d, P["shawarma"]) + fillp(f"M{cx-14} {cy-5} Q{cx} {cy-1} {cx+16} {cy-7} L{cx+14} {cy+1} "
                                                 f"Q{cx} {cy+5} {cx-13} {cy+1} Z", "#ffffff") + fillp(d, "none", STROKE))
    open_ = {1: 4, 2: 8, 3: 13, 4: 19}[frame]
    d = (f"M{cx-13} {cy-5} Q{cx} {cy-2} {cx+15} {cy-6} Q{cx+13} {cy+open_} {cx+1} {cy+open_+1} "
         f"Q{cx-12} {cy+open_} {cx-13} {cy-5} Z")
    tongue = ""
    if open_ >= 8:
        tongue = fillp(f"M{cx-8} {cy+open_-1} Q{cx+1} {cy+open_-7} {cx+10} {cy+open_-1} Q{cx+1} {cy+open_+1} "
                       f"{cx-8} {cy+open_-1} Z", P["tomato"])
    teeth = ""
    if open_ >= 13:
        teeth = fillp(f"M{cx-11} {cy-4} Q{cx} {cy-1} {cx+13} {cy-5} L{cx+12} {cy} Q{cx} {cy+3} {cx-10} {cy} Z", "#ffffff")
    return fillp(d, P["cola"]) + tongue + teeth + fillp(d, "none", STROKE)


def head(frame):
    doc = Doc(*HEAD["size"])
    turned(doc, HEAD["origin"], head_parts(doc, frame))
    return doc


def highlight(frame):
    """The dark copy of the head the glow draws behind it (the game tints it black)."""
    doc = Doc(*HEAD["size"])
    turned(doc, HEAD["origin"], head_parts(doc, frame, silhouette=True))
    return doc


def eye_whites(doc):
    out = ""
    for (x, y) in EYES:
        out += up_shaded(doc, ellipse(x, y, 13.5, 12.5), "#ffffff", d=0)
    return out


def eyes(shut):
    doc = Doc(*HEAD["size"])
    if not shut:
        body = eye_whites(doc)
    else:
        body = ""
        for (x, y) in EYES:
            body += ellipse(x, y, 14, 13)(f'fill="{SKIN_C}"')
            body += line(f"M{f(x-13)} {f(y+1)} Q{f(x)} {f(y+9)} {f(x+13)} {f(y+1)}")
            body += line(f"M{f(x-6)} {f(y+6)} l-2 5 M{f(x+6)} {f(y+6)} l2 5", 2)
    turned(doc, HEAD["origin"], body)
    return doc


def pupils():
    doc = Doc(*PUPILS["size"])
    # Upright: the file's x is the screen's up; drawn straight in file coordinates.
    for y in (13, 45):
        doc.add(circle(10, y, 5.5)(f'fill="{OUTLINE}"'))
        doc.add(circle(12, y - 2, 1.8)('fill="#ffffff"'))
    return doc


def face_overlay():
    """Heavy lids over the upper half of each eye: the long, tired gaze before the deep breaths."""
    doc = Doc(*HEAD["size"])
    body = ""
    for (x, y) in EYES:
        lid = path(f"M{f(x-14)} {f(y+1)} Q{f(x-14)} {f(y-14)} {f(x)} {f(y-14)} Q{f(x+14)} {f(y-14)} {f(x+14)} {f(y+1)} "
                   f"Q{f(x)} {f(y-3)} {f(x-14)} {f(y+1)} Z")
        body += lid(f'fill="{SKIN_C}"') + line(f"M{f(x-14)} {f(y+1)} Q{f(x)} {f(y-3)} {f(x+14)} {f(y+1)}")
    turned(doc, HEAD["origin"], body)
    return doc


# ---------------------------------------------------------------- arms and spit


def arm_right(frame):
    """Hanging from the shoulder; frame 1 the hand open with its fingers spread."""
    doc = Doc(*ARM_R["size"])
    forearm = path("M-13 46 L-11 128 Q0 136 11 128 L13 46 Z")
    sleeve = path("M-22 8 Q-24 -6 0 -6 Q24 -6 22 8 L18 62 Q0 70 -18 62 Z")
    body = up_shaded(doc, forearm, SKIN_C, d=5)
    if frame == 0:
        hand = path("M-15 126 Q-18 148 -4 158 Q10 162 15 148 Q18 134 12 124 Z")
        body += up_shaded(doc, hand, SKIN_C, d=4, details=line("M-2 146 L10 146 M-4 138 L10 136", 2, OUTLINE,
                                                               'stroke-opacity="0.5"'))
    else:
        hand = path("M-14 124 L-20 150 Q-22 156 -17 156 L-10 140 L-8 162 Q-5 166 -2 162 L0 142 L4 163 Q7 166 "
                    "9 162 L8 140 L14 158 Q18 160 18 154 L13 134 L16 124 Z")
        body += up_shaded(doc, hand, SKIN_C, d=3)
    body += up_shaded(doc, sleeve, SHIRT, d=6)
    turned(doc, ARM_R["origin"], body)
    return doc


def arm_left(frame):
    """The far arm, upright (not turned), reaching from behind him to hold the task signs: frame 0 the
    open hand on its way, frame 1 the fist gripping the top sign's edge."""
    doc = Doc(*ARM_L["size"])
    ox, oy = ARM_L["origin"]
    g = f'<g transform="translate({ox} {oy})">'
    upper = path("M-16 0 Q-22 -40 0 -62 L20 -48 Q6 -30 14 0 Z")
    fore = path("M-2 -60 Q30 -76 62 -66 L60 -50 Q32 -58 12 -44 Z")
    body = up_shaded(doc, upper, SHIRT, d=5) + up_shaded(doc, fore, SKIN_C, d=4)
    if frame == 0:
        hand = path("M58 -70 L84 -82 Q90 -82 88 -76 L74 -68 L90 -70 Q94 -64 88 -62 L74 -58 L86 -54 Q88 -48 82 -48 "
                    "L60 -48 Z")
    else:
        hand = path("M56 -72 Q66 -84 80 -76 Q86 -66 80 -54 Q70 -44 58 -50 Z")
    body += up_shaded(doc, hand, SKIN_C, d=3,
                      details=line("M64 -66 L76 -66 M64 -58 L76 -58", 2, OUTLINE, 'stroke-opacity="0.5"')
                      if frame == 1 else "")
    doc.add(g + body + "</g>")
    return doc


def metal(frame):
    """The spit's steel rod behind the cook, its shine running along it as it turns. It turns with his
    body but not with his head, so it ends below his neck: behind his torso at every lean, it never
    stands out beside a head tipped back."""
    doc = Doc(*METAL["size"])
    rod = rect(-7, -170, 14, 168, 5)
    # The twist of the rod: grooves one seventh of their spacing further along in each frame.
    grooves = "".join(line(f"M-8 {f(-4 - k * 21 - frame * 3)} L8 {f(-14 - k * 21 - frame * 3)}", 2.5, P["iron"])
                      for k in range(7))
    shine = f'<rect x="-5" y="-168" width="4" height="164" fill="#ffffff" fill-opacity="0.5"/>'
    body = up_shaded(doc, rod, P["steel"], d=2, details=grooves + shine)
    turned(doc, METAL["origin"], body)
    return doc


def sprites():
    yield "spr_worker_torso.svg", torso()
    for k in range(7):
        yield f"spr_man_head.{k}.svg", head(k)
        yield f"spr_head_highlight.{k}.svg", highlight(k)
    for k in range(2):
        yield f"spr_worker_eyes.{k}.svg", eyes(k == 1)
    yield "spr_worker_pupils.svg", pupils()
    yield "spr_face_overlay.svg", face_overlay()
    for k in range(2):
        yield f"spr_arm_right.{k}.svg", arm_right(k)
        yield f"spr_arm_left.{k}.svg", arm_left(k)
    for k in range(7):
        yield f"spr_metal.{k}.svg", metal(k)
