/*
 * Appends graphics data to a debugger's reply: pixels read back from textures and surfaces, the
 * ids in use, and the render states with the draw colour. The writers begin no packet of their
 * own, so the reply's header has to be in place before they run.
 */
#include "runner/debug/link/debug_images.h"

#include <vector>

#include "runner/core/buffers/ibuffer.h"
#include "runner/core/draw_state.h"
#include "runner/core/memory_manager.h"
#include "runner/draw/surface.h"
#include "runner/gfx/batcher.h"
#include "runner/gfx/render_state.h"
#include "runner/gfx/texture_device.h"
#include "runner/gfx/texture_readback.h"
#include "runner/gfx/texture_table.h"
#include "runner/core/core_state.h"

namespace {

constexpr uint32_t kRgba8Format = 6;

// One entry of command 18; false sends s32 -1.
bool WriteImage(DebugReply& out, uint32_t id, bool isTexture) {
    int32_t surface = -1, texture = int32_t(id);
    if (!isTexture) {
        surface = int32_t(id);
        // The checks come before the first write, so on false the reply is untouched and the
        // caller can put -1 in the entry's place.
        if (!GR_Surface_Exists(surface)) return false;
        texture = GR_Surface_GetTexture(surface);
        if (texture < 0) return false;
    }
    GRTexture* t = GR_Texture_GetResident(texture);
    if (!t || t->format != kRgba8Format || t->width <= 0 || t->height <= 0) return false;
    // Draws still queued in the batcher are submitted first, so the pixels read include them.
    VertexBuilder_Flush();
    uint8_t* pixels = GR_D3D_ReadTextureRect(t, 0, 0, t->width, t->height);
    if (!pixels) return false;
    // Four bytes a pixel: 64 x 32 gives 8192.
    const uint32_t bytes = uint32_t(t->width) * uint32_t(t->height) * 4;
    out.S32(texture);
    out.S32(surface);
    out.U32(uint32_t(t->width));
    out.U32(uint32_t(t->height));
    out.U32(bytes);
    out.Bytes(pixels, bytes);
    // The readback hands its buffer over, so it is freed here.
    VH_FREE(pixels);
    return true;
}

}  // namespace

void Debug_WriteImages(DebugRequest& in, DebugReply& out) {
    int32_t n = in.S32();
    if (n < 0 || in.Overrun()) n = 0;
    // Each entry takes 8 request bytes: a count beyond what was sent answers only what is there.
    if (uint64_t(n) * 8 > in.Remaining()) n = int32_t(in.Remaining() / 8);
    // With 5 entries asked for and 20 bytes left, 2 is sent, and the loop writes exactly that
    // many, failed ones as -1.
    out.U32(uint32_t(n));
    for (int32_t i = 0; i < n; ++i) {
        const uint32_t id = in.U32();
        const bool isTexture = in.U32() != 0;
        if (!WriteImage(out, id, isTexture)) out.S32(-1);
    }
}

void Debug_WriteTextureList(DebugReply& out, bool flag) {
    if (!flag) {
        out.U32(0);
        out.U32(0);
        return;
    }
    // Both lists are gathered before writing because the two counts go out ahead of them.
    std::vector<int32_t> textures;
    for (int i = 0; i < GR_Texture_SlotCount(); ++i)
        if (TexturePage* page = GR_Texture_GetEntry(i); page && page->inUse) textures.push_back(i);
    std::vector<const CSurface*> surfaces;
    for (int32_t id = 0; id < GR_Surface_NextId(); ++id)
        if (const CSurface* s = GR_Surface_Get(id)) surfaces.push_back(s);
    out.U32(uint32_t(textures.size()));
    out.U32(uint32_t(surfaces.size()));
    for (int32_t id : textures) out.S32(id);
    for (const CSurface* s : surfaces) {
        out.S32(s->id);
        out.S32(s->texture);
    }
}

void Debug_WriteRenderState(DebugReply& out) {
    out.Through([](IBuffer* buffer, void*) { GR_RenderStates().WriteStates(buffer); });
    // The alpha follows as a word of its own, after the colour.
    out.U32(Core_State().draw.colour);
    out.U32(Core_State().draw.AlphaByte());
}
