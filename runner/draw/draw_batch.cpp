/*
 * Gets vertex space from the batcher for the drawing code to fill.
 */
#include "runner/draw/draw_batch.h"

#include "runner/gfx/batcher.h"
#include "runner/gfx/d3d_display.h"

void* DrawBatch_Alloc(int kind, GRTexture* texture, int layout, int n) { return Vertices_Alloc(kind, texture, layout, n); }

GRTexture* DrawBatch_BlankTexture() { return GR_D3D_Display().whiteTexture; }

// The layout number must match the vertex struct the pointer is cast to, here 16 with
// DrawVertex16.
DrawVertex16* DrawBatch_Shape16(int kind, int n) {
    return static_cast<DrawVertex16*>(DrawBatch_Alloc(kind, DrawBatch_BlankTexture(), 16, n));
}

DrawVertex24* DrawBatch_Shape24(int kind, int n) {
    return static_cast<DrawVertex24*>(DrawBatch_Alloc(kind, DrawBatch_BlankTexture(), 24, n));
}
