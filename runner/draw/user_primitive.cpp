#include "runner/draw/user_primitive.h"

#include "runner/core/draw_state.h"
#include "runner/core/runtime_errors.h"
#include "runner/draw/draw_area_state.h"
#include "runner/draw/draw_batch.h"
#include "runner/gfx/batcher.h"
#include "runner/gfx/texture_load_manager.h"
#include "runner/gfx/texture_table.h"
#include "runner/shell/colour.h"
#include "runner/core/core_state.h"

#include <cstring>

namespace {

bool Resident(int64_t value) {
    return value >= 0 && value < GR_Texture_SlotCount() &&
           TextureLoadManager_Get().RequestTexture(int(value), {.viaGroup = true});
}

// Vertices past the limit are dropped. A page entry's u and v (0..1 over the image) are mapped into
// the page's coordinates.
void Add(float x, float y, float u, float v, uint32_t colour) {
    UserPrimitive& p = DrawArea_State().primitive;
    if (p.count >= kUserPrimitiveMaxVertices) return;
    if (p.tpe) {
        u = (u * p.tpe->crop_width + p.tpe->x) / p.pageWidth;
        v = (v * p.tpe->crop_height + p.tpe->y) / p.pageHeight;
    }
    p.vertices[p.count++] = {u, v, colour, x, y, Core_State().draw.depth};
}

// Primitives a kind makes of count vertices.
int Primitives(int kind, int count) {
    switch (kind) {
        case 1: return count;
        case 2: return count / 2;
        case 3: return count - 1;
        case 4: return count / 3;
        default: return count - 2;
    }
}

// A leftover vertex of a list must not pair with the next batched list.
bool HasLeftover(int kind, int count) { return (kind == 2 && count % 2) || (kind == 4 && count % 3); }

}  // namespace

void GR_Draw_PrimitiveBegin(int kind, int64_t texture) {
    UserPrimitive& p = DrawArea_State().primitive;
    p.kind = kind;
    p.texture = -1;
    p.tpe = nullptr;
    p.count = 0;
    if (texture == -1) return;
    if (Resident(texture)) {
        p.texture = int(texture);
        return;
    }
    // A page entry only through its registered handle: no other number is taken as an address.
    const TexturePageEntry* tpe = texture > 0x4000 ? GR_Texture_TpeFromHandle(texture) : nullptr;
    if (!tpe) {
        Error_RaiseText("Illegal texture supplied.");
        return;
    }
    const TexturePage* page = GR_Texture_GetEntry(tpe->texture);
    p.tpe = tpe;
    p.texture = tpe->texture;
    p.pageWidth = page && page->width > 0 ? page->width : 1;
    p.pageHeight = page && page->height > 0 ? page->height : 1;
}

void GR_Draw_Vertex(float x, float y) { Add(x, y, 0, 0, Core_State().draw.colour); }

void GR_Draw_VertexColour(float x, float y, uint32_t colour, float alpha) {
    Add(x, y, 0, 0, Colour_SetAlpha(colour, Colour_AlphaToByte(alpha)));
}

void GR_Draw_VertexTexture(float x, float y, float u, float v) { Add(x, y, u, v, Core_State().draw.colour); }

void GR_Draw_VertexTextureColour(float x, float y, float u, float v, uint32_t colour, float alpha) {
    Add(x, y, u, v, Colour_SetAlpha(colour, Colour_AlphaToByte(alpha)));
}

// The vertices stay stored: drawing the same primitive again needs no new begin.
void GR_Draw_PrimitiveEnd() {
    const UserPrimitive& p = DrawArea_State().primitive;
    if (p.kind < 1 || p.kind > 6 || Primitives(p.kind, p.count) <= 0) return;
    GRTexture* texture = nullptr;
    if (p.texture != -1)
        if (TexturePage* page = GR_Texture_Fetch(p.texture, {.viaGroup = true})) texture = page->texture;
    void* out = DrawBatch_Alloc(p.kind, texture, 24, p.count);
    std::memcpy(out, p.vertices, sizeof(DrawVertex24) * size_t(p.count));
    if (HasLeftover(p.kind, p.count)) VertexBuilder_Flush();
}
