#!/usr/bin/python3
"""Writes the SVG files of the between-days art (the board, the menu scene, settings, flags, logo)
into content/art/, and the templates of the sprites that carry words into content/art/templates/.
Run from anywhere; the build reads only the files written."""
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(1, os.path.join(HERE, "..", "art-ui"))  # the shared palette and shapes

import board  # noqa: E402
import menu  # noqa: E402
import settings  # noqa: E402
import words  # noqa: E402
from svg import write  # noqa: E402

SPRITES = {**board.SPRITES, **menu.SPRITES, **settings.SPRITES}
ORIGINS = {**menu.ORIGINS}


def check(entry, name, w, h, frames):
    problems = []
    if (w, h) != tuple(entry["size"]):
        problems.append("drawn %dx%d, sprites.json says %s" % (w, h, entry["size"]))
    if frames is not None and frames != entry.get("frames", 1):
        problems.append("drawn in %d frames, sprites.json says %d" % (frames, entry.get("frames", 1)))
    if name in ORIGINS and ORIGINS[name] != entry.get("origin"):
        problems.append("origin %s, sprites.json says %s" % (ORIGINS[name], entry.get("origin")))
    return ["%s: %s" % (name, p) for p in problems]


def main():
    root = os.path.join(HERE, "..", "..", "..", "content")
    with open(os.path.join(root, "sprites.json")) as file:
        content = {s["name"]: s for s in json.load(file)["sprites"]}
    problems = []
    for name, make in SPRITES.items():
        frames = make()
        problems += check(content[name], name, frames[0].w, frames[0].h, len(frames))
        write(os.path.join(root, "art"), name, frames)
    templates = {name: make() for name, make in words.TEMPLATES.items()}
    os.makedirs(os.path.join(root, "art", "templates"), exist_ok=True)
    for name, svg in templates.items():
        write(os.path.join(root, "art", "templates"), name, [svg])
    for name, use in words.uses().items():
        entry = content[name]
        svg = templates[use["template"]]
        problems += check(entry, name, svg.w, svg.h, 14 if use.get("frames_by_language") else None)
        for key, value in use.items():
            if entry.get(key) != value:
                problems.append("%s: \"%s\" is %s in sprites.json, the drawing needs %s"
                                % (name, key, json.dumps(entry.get(key)), json.dumps(value, ensure_ascii=False)))
    for p in problems:
        print(p, file=sys.stderr)
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
