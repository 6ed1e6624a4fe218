#!/usr/bin/env python3
"""Writes the SVG sources of the kitchen's people into content/art/: the customers and the beggar,
the thief, and the cook. Run from anywhere; the build reads only the SVG files this writes.

    python3 tools/art/people/gen.py
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import cook  # noqa: E402
import customer_body  # noqa: E402
import customers  # noqa: E402
import thief  # noqa: E402
from svg import write  # noqa: E402

ART = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "content", "art")


def main():
    out = os.path.normpath(ART)
    for n in range(1, 38):
        write(out, f"spr_zbon_body_{n}.svg", customer_body.body(n))
        for mood in range(3):
            write(out, f"spr_zbon_head_{n}.{mood}.svg", customers.head(n, mood))
        for frame in range(6):
            # The beggar's two eye sprites glance to either side in turn.
            write(out, f"spr_zbon_eyes_{n}.{frame}.svg", customers.eyes(n, frame, -1 if n == 37 else 0))
            if n == 37:
                write(out, f"spr_beggar_eyes.{frame}.svg", customers.eyes(n, frame, 1))
    write(out, "spr_customer_glow.svg", customers.glow())
    write(out, "spr_hint_hand.svg", customers.hint_hand())
    write(out, "spr_beggar_caught.svg", customers.beggar_caught())
    for name, doc in thief.sprites():
        write(out, name, doc)
    for name, doc in cook.sprites():
        write(out, name, doc)


if __name__ == "__main__":
    main()
