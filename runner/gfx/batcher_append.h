#pragma once
// Appending quads to the open batch without a call: the per-sprite path of texture drawing.
#include "runner/gfx/gfx_state.h"

// The quads just allocated at vertex `before` are listed (tl, tr, br, br, bl, tl), white if so.
inline void VertexBuilder_NoteQuads(Batcher& b, int before, bool white) {
    if (b.knownQuads == before) b.knownQuads = b.count;
    if (white && b.knownWhite == before) b.knownWhite = b.count;
}

// Whether the open batch takes n more vertices as it stands: the same texture, primitive type and
// layout, a type that joins, no render state pending and room left in the staging memory.
inline bool VertexBuilder_Takes(const GfxState& g, GRTexture* texture, int type, int layout, int n) {
    const Batcher& b = g.batcher;
    return texture == b.texture && type == b.type && layout == b.layout && !b.noAppend &&
           !g.renderStates.AnyDirty() && int64_t(b.count) + n <= b.vertexCapacity;
}

// Space for quads of the textured layout when the open batch takes them as it stands. Null when
// VertexBuilder_AllocQuads must draw or open a batch first.
inline void* VertexBuilder_AppendQuads(GRTexture* texture, int quads, bool white) {
    GfxState& g = Gfx_State();
    Batcher& b = g.batcher;
    const int n = quads * 6;
    if (!VertexBuilder_Takes(g, texture, 4, 24, n)) return nullptr;
    void* out = b.staging + size_t(b.count) * b.stride;
    b.count += n;
    VertexBuilder_NoteQuads(b, b.count - n, white);
    return out;
}
