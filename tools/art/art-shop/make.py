#!/usr/bin/python3
"""Writes the SVG files of the shop's pictures and interface into content/art/. Run from anywhere;
the build reads only the files written. The checks and the writing are those of the kitchen's
interface art (tools/art/art-ui/make.py): a size, frame count or origin that differs from
content/sprites.json is named and the run fails."""
import importlib.util
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
UI = os.path.join(HERE, "..", "art-ui")
# The shapes, palette and coins of the kitchen's interface art are shared, not copied.
sys.path.insert(0, UI)
sys.path.insert(0, HERE)

import items  # noqa: E402,F401  (registers the pictures)
import ui  # noqa: E402,F401  (registers the interface)
from catalogue import SPRITES  # noqa: E402


def origin_entry(size, org):
    """An origin written the way sprites.json writes it."""
    named = {"centre": [size[0] / 2, size[1] / 2], "top_left": [0, 0], "bottom_centre": [size[0] / 2, size[1]]}
    for word, point in named.items():
        if list(org) == point:
            return word
    return [int(v) if float(v).is_integer() else v for v in org]


def main():
    spec = importlib.util.spec_from_file_location("ui_make", os.path.join(UI, "make.py"))
    ui_make = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(ui_make)
    ui_make.SPRITES = {name: make for name, (size, org, make) in SPRITES.items()}
    ui_make.ORIGINS = {name: origin_entry(size, org) for name, (size, org, make) in SPRITES.items()}
    ui_make.main()


if __name__ == "__main__":
    main()
