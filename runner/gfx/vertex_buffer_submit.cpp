// Drawing vertex buffers: frozen ones straight from their device buffer, the others copied into
// the batcher, split into batch-sized chunks when they are too large for one.
#include "runner/core/runtime_errors.h"
#include "runner/gfx/gfx_state.h"
#include "runner/gfx/batcher.h"
#include "runner/gfx/shader.h"
#include "runner/gfx/texture_table.h"
#include "runner/gfx/vertex_buffer.h"
#include "runner/gfx/vertex_format.h"
#include "runner/core/base/console.h"

#include <algorithm>
#include <cstring>

namespace {

// -1 is no texture; a registered texture-page entry handle names its page's texture; any other
// value must be a texture id the table can fetch (a fallback texture may stand in for it). Other
// numbers are refused, so no value is ever taken as an address.
bool ResolveTexture(int64_t value, GRTexture** out) {
    *out = nullptr;
    if (value == -1) return true;
    int64_t id = value;
    if (value > INT32_MAX || value < INT32_MIN) {
        const TexturePageEntry* tpe = GR_Texture_TpeFromHandle(value);
        if (!tpe) return false;
        id = tpe->texture;
    }
    TexturePage* page = GR_Texture_Fetch(static_cast<int>(id), {.pendingOk = true, .viaGroup = true});
    if (!page) return false;
    *out = page->texture;
    return true;
}

// Vertices per primitive for the types that can be cut between primitives; 0 for the others.
int SplitUnit(int type) {
    switch (type) {
        case 1: return 1;
        case 2: return 2;
        case 4: return 3;
        default: return 0;
    }
}

void CopyOut(int type, GRTexture* texture, int layout, const uint8_t* from, int count, uint32_t stride) {
    if (void* to = Vertices_Alloc(type, texture, layout, count))
        std::memcpy(to, from, size_t(count) * stride);
}

}  // namespace

void VertexBuffer_Submit(int32_t index, int type, int64_t texture, int64_t first, int64_t count) {
    VertexBuffer* b = VertexBuffer_Get(index);
    if (!b) {
        Error_RaiseText("Vertex Submit being passed an invalid buffer index");
        return;
    }
    const int64_t vertices = b->vertexCount;
    const int64_t c = count >= 0 ? count : vertices;
    int64_t n = first + c <= vertices ? c : vertices - first;
    if (n <= 0 || first < 0) return;

    GRTexture* deviceTexture = nullptr;
    if (!ResolveTexture(texture, &deviceTexture)) {
        Error_RaiseText("vertex_submit: trying to use a texture that does not exist");
        return;
    }
    const VertexFormat* format = VertexFormat_Find(b->formatId);
    if (b->frozen && type != 6) {
        if (!format) {
            Error_RaiseText("vertex_submit: vertex format invalid");
            return;
        }
        VertexBuilder_DrawStatic(type, static_cast<int>(n), static_cast<uint32_t>(first * format->stride), b->formatId,
                                 deviceTexture, b->staticBuffer);
        return;
    }
    if (!b->bytes) return;  // frozen and drawn as a fan (release handlers only): no bytes to batch
    if (!format) {
        Error_RaiseText("vertex_submit: vertex format invalid");
        return;
    }
    if (!Shader_Pending() && !VertexBuilder_CanDrawFormat(format->usageMask)) {
        Error_RaiseText(
            "vertex_submit: vertex format not supported by fixed function emulation (at a minimum you need position "
            "and colour)");
        return;
    }
    const uint32_t stride = format->stride;
    // Vertices counted by the release writers may run past the bytes they wrote; never read past
    // the block.
    n = std::min<int64_t>(n, int64_t(b->capacity / stride) - first);
    if (n <= 0) return;
    const uint8_t* from = b->bytes + first * stride;
    const int64_t maxVerts = VertexBuilder_GetMaxVerts();
    const int64_t maxBytes = VertexBuilder_GetMaxBytes();
    if (n * stride < maxBytes && n < maxVerts) {
        CopyOut(type, deviceTexture, b->formatId, from, static_cast<int>(n), stride);
        return;
    }
    const int unit = SplitUnit(type);
    if (unit == 0) {
        Console_PrintfDebug("vertex_submit()::size exceeds maximum allowable size\n");
        return;
    }
    int64_t chunk = std::min<int64_t>(maxVerts, maxBytes / stride);
    chunk -= chunk % unit;
    if (chunk <= 0) return;  // a vertex larger than a whole batch
    for (int64_t done = 0; done < n;) {
        const int64_t part = std::min(n - done, chunk);
        CopyOut(type, deviceTexture, b->formatId, from + done * stride, static_cast<int>(part), stride);
        done += part;
    }
}
