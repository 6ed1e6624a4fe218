#pragma once
// Where the shape routines and user primitives put their vertices: the device batcher, or the
// store a test installs (Vertices_SetAllocForTest) to keep what a routine emitted. Shapes draw with the blank
// texture (the display's 1 x 1 white texture).
#include "runner/gfx/batcher.h"

#include <cstdint>

struct GRTexture;

// The batcher's built-in layouts.
struct DrawVertex16 {
    float x, y, z;    // position; z is the drawing depth
    uint32_t colour;  // ABGR: alpha in the top byte, red lowest
};
struct DrawVertex24 {
    float u, v;       // texture coordinates, 0..1 across the texture
    uint32_t colour;  // ABGR, as above
    float x, y, z;    // position; z is the drawing depth
};

void* DrawBatch_Alloc(int kind, GRTexture* texture, int layout, int n);
GRTexture* DrawBatch_BlankTexture();

// Space for n vertices of a shape in the blank texture.
DrawVertex16* DrawBatch_Shape16(int kind, int n);
DrawVertex24* DrawBatch_Shape24(int kind, int n);
