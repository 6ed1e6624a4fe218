#pragma once
// The 2D draw state every drawing routine reads is g_Core.draw (its record, DrawState, is in
// runner/core/core_values.h); here the colour quads made from it. Main thread only.
#include <cstdint>

#include "runner/core/core_state.h"

// The four vertex colours (top-left, top-right, bottom-right, bottom-left) of a quad in a colour
// and alpha, valid until the next call. The drawing area installs the maker; a program without it
// gets the packed colour four times.
using ColourQuadMaker = const uint32_t* (*)(uint32_t colour, float alpha);
bool DrawState_InstallQuadMaker(ColourQuadMaker maker);
const uint32_t* GR_Colour_MakeQuad(uint32_t colour, float alpha);
// Corner k (0..3) numbered in the lowest bit of red (1) and of blue (2).
inline uint32_t Colour_NumberCorner(uint32_t colour, int corner) {
    return (colour & ~0x10001u) | (corner & 1 ? 1u : 0u) | (corner & 2 ? 0x10000u : 0u);
}
// Corner k of a quad whose colours a caller packs itself: numbered in corner-id mode.
inline uint32_t GR_Colour_TagCorner(uint32_t colour, int corner) {
    return g_Core.draw.cornerIdMode ? Colour_NumberCorner(colour, corner) : colour;
}
