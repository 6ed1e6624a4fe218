"""The templates: drawings that carry words, filled by the content build with each language's
`art_*` texts in that language's Noto families (`{{font}}`), and the family of flags."""
import glob
import json
import os

from svg import Svg, W, OUT, c, f, path, thing, rrect_d, poly_d, circle_d, glint, mix

DARK_BLUE = "#1b435e"   # the board's label colour
BOARD_GREEN = "#117c2c"  # the board's value colour


def word(svg, x, y, size, fill, edge=None, edge_width=0, family="{{font}}", text="{{word}}"):
    """A centred word; an edge is a wider stroked copy under it."""
    attrs = ('font-family="%s" font-weight="bold" font-size="%s" text-anchor="middle" x="%s" y="%s"'
             % (family, size if isinstance(size, str) else f(size), f(x), f(y)))
    if edge:
        svg.add('<text %s fill="%s" stroke="%s" stroke-width="%s" stroke-linejoin="round">%s</text>'
                % (attrs, c(edge), c(edge), f(edge_width), text))
    svg.add('<text %s fill="%s">%s</text>' % (attrs, c(fill), text))


def board_word():
    """The play and shop buttons' words: light letters edged dark, sitting on the button's plate, at
    the size that keeps the word within the plate as it swells (`board_word_size`)."""
    svg = Svg(200, 60)
    word(svg, 100, 39, "{{size}}", "paper", OUT, 7)
    return svg


TEXTS = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", "..", "..", "content", "texts"))
# Inside the button's plate (172 across, board.PLATE_W) with the word swollen by the glow's 15 %, its
# edge included.
RIM_WIDTH = 140


def board_word_size(text):
    """32, or less where the word's estimated width passes the plate: ideographs, kana and hangul are
    a full em wide, other bold letters about 0.62 of one."""
    em = sum(1.0 if ord(ch) >= 0x3000 else 0.62 for ch in text)
    return str(min(32, int(RIM_WIDTH / em)))


def art_words():
    """Each language's art_* texts by language index."""
    out = {}
    for file in glob.glob(os.path.join(TEXTS, "*.json")):
        data = json.load(open(file, encoding="utf-8"))
        if "language" in data:
            out[data["language"]] = data["lines"]
    return out


def calendar_caption():
    """The caption on the calendar's page: dark blue like the board's labels."""
    svg = Svg(180, 40)
    word(svg, 90, 30, 26, DARK_BLUE, text="{{art_calendar}}")
    return svg


def sign():
    """A painted sign with words: the menu's title over the stall and the counter's sign, in the
    colours and size of their parameters (the size fits the longest language's words)."""
    w, h = 600, 120
    svg = Svg(w, h)
    thing(svg, rrect_d(6, 8, w - 12, h - 16, 12), "{{trim}}", shade=5)
    thing(svg, rrect_d(18, 18, w - 36, h - 36, 8), "{{board}}", shade=4)
    for x in (32, w - 32):
        svg.add(path(circle_d(x, h / 2, 5), OUT, None))
    svg.add('<text font-family="{{font}}" font-weight="bold" font-size="{{size}}" text-anchor="middle" x="300" '
            'y="%s" fill="{{ink}}" stroke="%s" stroke-width="8" stroke-linejoin="round">{{word}}</text>'
            % (f(h / 2 + 18), c("paper")))
    svg.add('<text font-family="{{font}}" font-weight="bold" font-size="{{size}}" text-anchor="middle" x="300" '
            'y="%s" fill="{{ink}}">{{word}}</text>' % f(h / 2 + 18))
    return svg


SIGNS = {"spr_mm_lang_back": ("{{art_title}}", "cream", "tomato", "tomato", "48"),
         "spr_mm_lang_front": ("{{art_sign}}", "fry-gold", "wood", "shawarma", "56")}


def logo():
    """The game's title mark: the name in fat letters on a flatbread-shaped plate, the eyes drawn
    apart (spr_logo_eyes) where the two o-like bowls of the plate sit."""
    svg = Svg(600, 300)
    thing(svg, "M40 160 C40 70 150 40 300 40 C450 40 560 70 560 160 C560 240 450 270 300 270 "
               "C150 270 40 240 40 160Z", "crust", shade=8)
    thing(svg, "M70 158 C70 90 160 66 300 66 C440 66 530 90 530 158 C530 222 440 246 300 246 "
               "C160 246 70 222 70 158Z", "dough", shade=0)
    for x, y in ((120, 110), (470, 100), (150, 215), (440, 222), (300, 236)):
        svg.add(path(circle_d(x, y, 5), "crust", None))
    attrs = 'font-family="Noto Sans" font-weight="bold" font-size="96" text-anchor="middle" x="300" y="196"'
    svg.add('<text %s fill="%s" stroke="%s" stroke-width="16" stroke-linejoin="round">Kavrasto</text>'
            % (attrs, OUT, OUT))
    svg.add('<text %s fill="%s">Kavrasto</text>' % (attrs, c("tomato")))
    svg.add(path("M120 222 Q300 246 480 222", "none", c("fry-gold"), 6))
    return svg


# Two colours each and no emblem: the flag carries a letter of its language's script and the label
# under it names the language. The white label crosses the lower band, so no band is light.
FLAG_COLOURS = [
    ("mint", "char"), ("sky-deep", "char"), ("fry-gold", "tomato"), ("sky-deep", "tomato"),
    ("fry-gold", "mint"), ("fry-gold", "char"), ("mint", "tomato"), ("tomato", "sky-deep"),
    ("orange", "mint"), ("paper", "sky-deep"), ("tomato", "char"), ("paper", "tomato"),
    ("fry-gold", "sky-deep"), ("sky", "tomato"),
]

# The centre of the mark's disc in the flag's picture.
EMBLEM = (66, 73)

# The pennant's waving edge: top and bottom curves meeting at the swallowtail.
def pennant_d(x0, y0, w, h, lift):
    top = y0 - lift
    return ("M%s %s C%s %s %s %s %s %s L%s %s L%s %s C%s %s %s %s %s %sZ" % (
        f(x0), f(top), f(x0 + w * 0.35), f(top - 10), f(x0 + w * 0.65), f(top + 10), f(x0 + w), f(top),
        f(x0 + w - 18), f(top + h / 2), f(x0 + w), f(top + h),
        f(x0 + w * 0.65), f(top + h + 10), f(x0 + w * 0.35), f(top + h - 10), f(x0), f(top + h)))


def flag():
    """A waving pennant on a short pole in two colours with the script's mark; the selected look is
    raised by {{lift}} with a light rim of opacity {{rim}}."""
    svg = Svg(160, 110)
    lift = 0
    svg.add('<g transform="translate(0 -{{lift}})">')
    svg.add(path(pennant_d(20, 14, 128, 78, lift), "none", c("fry-gold"), 14, ' stroke-opacity="{{rim}}"'))
    svg.add(path("M14 %s L14 104" % f(8 - lift), "none", OUT, 9))
    svg.add(path("M14 %s L14 104" % f(8 - lift), "none", c("wood"), 4))
    body = pennant_d(20, 14, 128, 78, lift)
    thing(svg, body, "{{cloth}}", shade=0)
    clip = svg.clip('<path d="%s"/>' % body)
    svg.add('<g clip-path="url(#%s)"><path d="M20 %s H160 V%s H20Z" fill="{{band}}"/></g>'
            % (clip, f(66 - lift), f(110)))
    svg.add(path(body, "none", OUT, W))
    # The mark sits low on the hoist side: the chosen flag's label stands upright over the top of the
    # cloth (down to about 42 here in the tallest scripts, 6 higher with the lift), the resting label
    # crosses the lower band from the middle rightwards, and the badge the game draws at (30, 95)
    # starts at 85.
    mx, my = EMBLEM
    svg.add(path(circle_d(mx, my - lift, 14), "{{band}}", OUT, W))
    svg.add('<text font-family="{{font}}" font-weight="bold" font-size="18" text-anchor="middle" x="%s" '
            'y="%s" fill="{{cloth}}" stroke="%s" stroke-width="1">{{art_mark}}</text>'
            % (f(mx), f(my + 6.5 - lift), OUT))
    svg.add('</g>')
    return svg


TEMPLATES = {
    "board_word": board_word,
    "calendar_caption": calendar_caption,
    "sign": sign,
    "logo": logo,
    "flag": flag,
}


def uses():
    """Each sprite drawn from a template: its template and entry members, as sprites.json must hold them."""
    out = {}
    texts = art_words()
    for n in range(14):
        for k, key in ((1, "art_play"), (2, "art_shop")):
            out["spr_board_t%d_%d" % (k, n)] = {"template": "board_word", "language": n,
                                                 "parameters": {"word": "{{%s}}" % key,
                                                                "size": board_word_size(texts[n][key])}}
    out["spr_calendar_caption"] = {"template": "calendar_caption", "frames_by_language": True}
    for name, (text, board, trim, ink, size) in SIGNS.items():
        out[name] = {"template": "sign", "frames_by_language": True,
                     "parameters": {"word": text, "board": c(board), "trim": c(trim), "ink": c(ink), "size": size}}
    out["spr_logo"] = {"template": "logo"}
    cloth, band = [c(a) for a, b in FLAG_COLOURS], [c(b) for a, b in FLAG_COLOURS]
    for name, lift, rim in (("spr_flag", "0", "0"), ("spr_flag_selected", "6", "1")):
        out[name] = {"template": "flag", "frames_by_language": True,
                     "parameters": {"cloth": cloth, "band": band, "lift": lift, "rim": rim}}
    return out
