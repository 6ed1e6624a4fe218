#!/usr/bin/env python3
"""Writes the SVG files of the fries, drinks, kibbeh and dessert sprites into content/art/.

Run from anywhere: python3 tools/art/art-right/draw.py. The build reads only the SVG files."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import drinks  # noqa: E402
import fries  # noqa: E402
import treats  # noqa: E402
from shapes import sprite_sizes, write_frames  # noqa: E402

ART = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "content", "art")


def main():
    sprites = {}
    for module in (fries, drinks, treats):
        sprites.update(module.build())
    sizes = sprite_sizes(ART)
    for name, frames in sorted(sprites.items()):
        write_frames(ART, name, frames, sizes[name])
    print(f"{len(sprites)} sprites written")


if __name__ == "__main__":
    main()
