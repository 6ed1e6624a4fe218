#!/usr/bin/python3
"""Writes the SVG files of the kitchen's signs, orders, coins, clock, hints and end-of-day screens
into content/art/. Run from anywhere; the build reads only the files written."""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import glyphs  # noqa: E402
import orders  # noqa: E402
import patience  # noqa: E402
import signs  # noqa: E402
import coins  # noqa: E402
import clock  # noqa: E402
import screens  # noqa: E402
import hints  # noqa: E402
from svg import write  # noqa: E402

SPRITES = {
    "spr_fryer_digits": glyphs.fryer_digits,
    "spr_number_glyphs": glyphs.number_glyphs,
    "spr_coin_counter_digits": glyphs.number_glyphs,
    "spr_counter_digits": glyphs.number_glyphs,
    "spr_price_digits": glyphs.price_digits,
    "spr_clock_digits": glyphs.clock_digits,
    **orders.SPRITES,
    **patience.SPRITES,
    **signs.SPRITES,
    **coins.SPRITES,
    **clock.SPRITES,
    **screens.SPRITES,
    **hints.SPRITES,
}


# Origins these pictures chose where the game leaves them free; sprites.json must agree, and with
# every drawn size and frame count.
ORIGINS = {**orders.ORIGINS, **signs.ORIGINS, **clock.ORIGINS}


def check(content, name, frames):
    entry = content[name]
    size = tuple(entry["size"])
    count = entry.get("frames", 1)
    problems = []
    if (frames[0].w, frames[0].h) != size:
        problems.append("drawn %dx%d, sprites.json says %s" % (frames[0].w, frames[0].h, size))
    if len(frames) != count:
        problems.append("drawn in %d frames, sprites.json says %d" % (len(frames), count))
    want = ORIGINS.get(name)
    want = want if want is None or isinstance(want, str) else list(want)  # "centre" or [x, y]
    if want is not None and want != entry.get("origin", "top_left"):
        problems.append("origin %s, sprites.json says %s" % (want, entry.get("origin")))
    return ["%s: %s" % (name, p) for p in problems]


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "content")
    with open(os.path.join(root, "sprites.json")) as file:
        content = {s["name"]: s for s in json.load(file)["sprites"]}
    only = set(sys.argv[1:])
    problems = []
    for name, make in SPRITES.items():
        if only and name not in only:
            continue
        frames = make()
        problems += check(content, name, frames)
        write(os.path.join(root, "art"), name, frames)
    for p in problems:
        print(p, file=sys.stderr)
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
