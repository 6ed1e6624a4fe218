"""Writes the SVG files of the kitchen room and the sandwich line into content/art.
Run: /usr/bin/python3 tools/art/art-left/make_art.py"""
import sys

import boxes
import cone
import feeder
import grill
import bread
import room
import wrap
from svg import WRITTEN

MODULES = [room, bread, boxes, feeder, grill, cone, wrap]

if __name__ == "__main__":
    only = set(sys.argv[1:])
    for module in MODULES:
        if not only or module.__name__ in only:
            module.build()
    print(f"{len(WRITTEN)} files")
