#pragma once
// The 2D draw state every drawing routine reads: one record, main thread only. The drawing area
// owns its behaviour (the setters and their clamps, the colour quads, the depth clamp); the areas
// below read it, and start-up and the 3D and GPU built-ins set the colour word and depth as they are.
#include <cstdint>

struct DrawState {
    // Colour in bits 0-23 (red lowest), the draw alpha as a byte in bits 24-31.
    uint32_t colour = 0xFF000000u;
    // What the game options make the colour at start (the "@@DrawColour" option).
    uint32_t initialColour = 0xFF000000u;
    // The z of every 2D vertex.
    float depth = 0;
    // Quads number their corners 0..3 in the lowest bit of red (1) and of blue (2).
    bool cornerIdMode = false;
    // The quads of white for whiteAlpha, plain and corner-numbered (kept so that white sprites cost
    // nothing per draw), and the result buffer of other colours.
    float whiteAlpha = 1.0f;
    uint32_t whiteQuad[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    uint32_t whiteCornerIdQuad[4] = {0xFFFEFFFEu, 0xFFFEFFFFu, 0xFFFFFFFEu, 0xFFFFFFFFu};
    uint32_t quad[4] = {};

    uint32_t AlphaByte() const { return colour >> 24; }
    float Alpha() const { return float(colour >> 24) / 255.0f; }
};
inline DrawState g_DrawState;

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
    return g_DrawState.cornerIdMode ? Colour_NumberCorner(colour, corner) : colour;
}
