// VertexBuilder: batching into staging memory and flushing through the ring of vertex buffers.
#include "runner/gfx/batcher.h"
#include "runner/gfx/batcher_append.h"
#include "runner/gfx/gfx_state.h"

#include "platform/gpu/gpu_device.h"
#include "runner/core/memory_manager.h"
#include "runner/gfx/surface_hooks.h"
#include "runner/gfx/texture_device.h"
#include "runner/gfx/texture_draw_wait.h"
#include "runner/gfx/texture_table.h"
#include "runner/gfx/d3d_display.h"
#include "runner/gfx/render_state.h"
#include "runner/gfx/vertex_format.h"
#include "runner/core/base/console.h"

#include <algorithm>
#include <cstring>

namespace {
Batcher& Batch() { return Gfx_State().batcher; }

void CloseBatch() {
    Batch().count = 0;
    Batch().knownQuads = Batch().knownWhite = 0;
    Batch().type = -1;
    Batch().noAppend = true;
}

RingBuffer* NewRingBuffer(uint32_t bytes) {
    GpuDevice* device = GR_D3D_Device();
    if (!device) return nullptr;
    const uint32_t size = std::max<uint32_t>(bytes, kVertexBuilderMaxBytes) / Batch().stride * Batch().stride;
    GpuBufferDesc d;
    d.byteWidth = size;
    d.usage = GpuUsage::Dynamic;
    d.bind = GPU_BIND_VERTEX;
    d.cpuAccess = GPU_CPU_WRITE;
    GpuBuffer* buffer = nullptr;
    GR_D3D_CheckResult(device->CreateBuffer(d, nullptr, &buffer), "GR_D3D_Device->CreateBuffer", __FILE__, __LINE__);
    if (!buffer) return nullptr;
    auto* r = static_cast<RingBuffer*>(VH_ALLOC(sizeof(RingBuffer)));
    *r = RingBuffer{buffer, size, 0, -1, Batch().layout, Batch().stride, nullptr};
    RingBuffer** tail = &Batch().ring;
    while (*tail) tail = &(*tail)->next;
    *tail = r;
    Batch().stats.ringBuffers += 1;
    return r;
}

// The ring buffer that takes `bytes` more: the current one when they fit after its used offset
// (rounded up to the stride), else one not written this frame that is large enough, else a new one.
RingBuffer* ChooseRingBuffer(uint32_t bytes) {
    if (RingBuffer* c = Batch().current) {
        c->used = (c->used + Batch().stride - 1) / Batch().stride * Batch().stride;
        if (uint64_t(c->used) + bytes <= c->size) return c;
    }
    if (Batch().ring) {
        RingBuffer* start = Batch().current && Batch().current->next ? Batch().current->next : Batch().ring;
        RingBuffer* r = start;
        int visited = 0;
        do {
            ++visited;
            if (r->size >= bytes && r->lastFrame + 1 <= Batch().stats.frame) {
                Batch().stats.largestRingSearch = std::max(Batch().stats.largestRingSearch, visited);
                r->used = 0;
                return Batch().current = r;
            }
            r = r->next ? r->next : Batch().ring;
        } while (r != start);
        Batch().stats.largestRingSearch = std::max(Batch().stats.largestRingSearch, visited);
    }
    RingBuffer* fresh = NewRingBuffer(bytes);
    if (fresh) Batch().current = fresh;
    return fresh;
}

// Copies the batch into the mapped buffer; a fan becomes the list (0, i, i + 1); listed quads
// become their corners (tl, tr, br, bl) where only those go.
void CopyVertices(uint8_t* dst, int drawCount, bool corners) {
    const uint32_t stride = Batch().stride;
    if (corners) {
        for (const uint8_t* q = Batch().staging; q < Batch().staging + size_t(drawCount) * stride; q += 6 * stride) {
            std::memcpy(dst, q, size_t(stride) * 3);
            std::memcpy(dst + size_t(stride) * 3, q + size_t(stride) * 4, stride);
            dst += size_t(stride) * 4;
        }
        return;
    }
    if (Batch().type != 6) {
        std::memcpy(dst, Batch().staging, size_t(drawCount) * stride);
        return;
    }
    for (int i = 1; i + 1 < Batch().count; ++i) {
        std::memcpy(dst, Batch().staging, stride);
        std::memcpy(dst + stride, Batch().staging + size_t(i) * stride, size_t(stride) * 2);
        dst += size_t(stride) * 3;
    }
}

// Every vertex of the open batch in the textured layout (colour at byte 8) is opaque white: the
// draw can leave the colour out of the pixel stage.
bool BatchAllWhite() {
    if (Batch().layout != 24) return false;
    if (Batch().knownWhite == Batch().count) return true;
    const uint8_t* colour = Batch().staging + 8;
    for (int i = 0; i < Batch().count; ++i, colour += 24) {
        uint32_t c;
        std::memcpy(&c, colour, sizeof c);
        if (c != 0xFFFFFFFFu) return false;
    }
    return true;
}

// Every six vertices of the open triangle list are a quad as texture drawing lists it (tl, tr, br,
// br, bl, tl): the repeats are byte for byte the corners they repeat, so drawing by the four
// corners gives the same triangles.
bool BatchListsQuads() {
    const Batcher& b = Batch();
    if (b.type != 4 || b.count % 6 != 0) return false;
    if (b.knownQuads == b.count) return true;
    const size_t s = b.stride;
    for (const uint8_t* q = b.staging; q < b.staging + size_t(b.count) * s; q += 6 * s)
        if (std::memcmp(q + 3 * s, q + 2 * s, s) != 0 || std::memcmp(q + 5 * s, q, s) != 0) return false;
    return true;
}

void GrowStaging(size_t bytes) {
    size_t capacity = 1;
    while (capacity < bytes) capacity <<= 1;
    Batch().staging = static_cast<uint8_t*>(VH_REALLOC(Batch().staging, capacity));
    Batch().byteCapacity = capacity;
    Batch().vertexCapacity = static_cast<int>(std::min<size_t>(capacity / Batch().stride, INT32_MAX));
}

}  // namespace

uint32_t VertexBuilder_StrideOf(int layout) {
    if (!(layout & kVertexFormatIdBit)) return static_cast<uint32_t>(layout);
    if (const VertexFormat* f = VertexFormat_Find(layout)) return f->stride;
    Console_PrintfDebug("Invalid vertex format: 0x%x\n", static_cast<unsigned>(layout));
    return 1;
}

void* VertexBuilder_AllocVerts(int type, GRTexture* texture, int layout, int n) {
    Batcher& b = Batch();
    int reserve;
    // A batch that only ran out of staging memory grows in place: ending it there would split the
    // first batches of a process at every doubling.
    const bool grows = !VertexBuilder_Takes(Gfx_State(), texture, type, layout, n) &&
                       VertexBuilder_Takes(Gfx_State(), texture, type, layout, 0) &&
                       int64_t(b.count) + n <= kVertexBuilderMaxVerts;
    if (grows) {
        reserve = b.count;
    } else if (!VertexBuilder_Takes(Gfx_State(), texture, type, layout, n)) {
        const int previous = b.count;
        const bool overflowed = int64_t(previous) + n > b.vertexCapacity;
        VertexBuilder_Flush();
        b.type = type;
        b.texture = texture;
        b.drawn = GR_Texture_ToDraw(texture, &b.dropped);
        b.layout = layout;
        b.stride = VertexBuilder_StrideOf(layout);
        // What the staging memory holds depends on the stride: one counted for another's would split
        // batches the memory holds, or hold fewer than it could.
        b.vertexCapacity = int(std::min<size_t>(b.byteCapacity / b.stride, INT32_MAX));
        b.noAppend = type == 3 || type == 5 || type == 6;
        reserve = overflowed ? previous : 0;
        if (int64_t(reserve) + n > kVertexBuilderMaxVerts) reserve = 0;
    } else {
        reserve = b.count;
    }
    const size_t bytes = (size_t(reserve) + size_t(n)) * b.stride;
    if (bytes > b.byteCapacity) GrowStaging(bytes);
    void* out = b.staging + size_t(b.count) * b.stride;
    b.count += n;
    return out;
}

void* VertexBuilder_AllocQuads(GRTexture* texture, int quads, bool white) {
    if (void* out = VertexBuilder_AppendQuads(texture, quads, white)) return out;
    void* out = VertexBuilder_AllocVerts(4, texture, 24, quads * 6);
    VertexBuilder_NoteQuads(Batch(), Batch().count - quads * 6, white);
    return out;
}

void* Vertices_Alloc(int type, GRTexture* texture, int layout, int n) {
    const VertexAllocFn alloc = Gfx_State().batcher.testAlloc;
    return (alloc ? alloc : VertexBuilder_AllocVerts)(type, texture, layout, n);
}

void Vertices_SetAllocForTest(VertexAllocFn alloc) { Gfx_State().batcher.testAlloc = alloc; }

void VertexBuilder_ForgetTexture(GRTexture* texture) {
    if (!texture || (Batch().texture != texture && Batch().drawn != texture)) return;
    if (Batch().type != -1 && Batch().count > 0) VertexBuilder_Flush();  // drawn while the texture still lives
    Batch().texture = Batch().drawn = nullptr;
}

void VertexBuilder_UnallocVerts(int n) {
    Batcher& b = Batch();
    b.count = std::max(0, b.count - n);
    b.knownQuads = std::min(b.knownQuads, b.count);
    b.knownWhite = std::min(b.knownWhite, b.count);
}

void VertexBuilder_Flush() {
    Batcher& b = Batch();
    if (b.type == -1) {
        Gfx_State().renderStates.ApplyDirty();
        return;
    }
    // A fan of c vertices is c - 2 triangles; a fan of fewer than 3 (or an emptied batch) draws nothing.
    const int drawCount = b.type == 6 ? std::max(0, 3 * b.count - 6) : b.count;
    GpuDevice* device = GR_D3D_Device();
    if (drawCount > 0 && device && !b.dropped) {
        // Only a quad's four corners go to the device where it can draw them so: a third less to
        // upload, and fewer vertices shaded where the device shades the index range it is given.
        const bool quads = device->PrefersIndexedQuads() && BatchListsQuads();
        const bool corners = quads && VertexBuilder_CornersFit(drawCount);
        const uint32_t bytes = uint32_t(corners ? drawCount / 6 * 4 : drawCount) * b.stride;
        if (RingBuffer* r = ChooseRingBuffer(bytes)) {
            GpuMapped m;
            const GpuResult hr = device->Map(r->buffer, r->used > 0 ? GpuMap::WriteNoOverwrite : GpuMap::WriteDiscard, &m);
            GR_D3D_CheckResult(hr, "GR_D3D_Context->Map", __FILE__, __LINE__);
            if (!Gpu_Failed(hr) && m.data) {
                r->lastFrame = b.stats.frame;
                CopyVertices(static_cast<uint8_t*>(m.data) + r->used, drawCount, corners);
                device->Unmap(r->buffer);
                VertexBuilder_BindDrawTexture(b.drawn);
                GR_D3D_Draw(b.type == 6 ? 4 : b.type, drawCount, r->used, b.layout, r->buffer, BatchAllWhite(),
                            corners ? QuadVertices::Corners : quads ? QuadVertices::Listed : QuadVertices::None);
                r->used += bytes;
                b.stats.verticesThisFrame += drawCount;
                b.stats.batches += 1;
                b.stats.largestBatch = std::max(b.stats.largestBatch, drawCount);
            }
        }
    }
    CloseBatch();
    Gfx_State().renderStates.ApplyDirty();
}

int VertexBuilder_GetMaxVerts() { return kVertexBuilderMaxVerts; }
int VertexBuilder_GetMaxBytes() { return kVertexBuilderMaxBytes; }

void VertexBuilder_EndFrame() {
    Batch().stats.frame += 1;
    CloseBatch();
    Batch().stats.batches = 0;
    Batch().stats.verticesThisFrame = 0;
}

// Ring buffers; the built-in shaders and layouts are released by the draw side.
void VertexBuilder_ReleaseRing() {
    for (RingBuffer* r = Batch().ring; r;) {
        RingBuffer* next = r->next;
        Gpu_SafeRelease(r->buffer);
        MemoryManager::Free(r);
        r = next;
    }
    Batch().ring = Batch().current = nullptr;
    Batch().stats.ringBuffers = 0;
}

void VertexBuilder_CountStaticBatch() { Batch().stats.batches += 1; }

const VertexBuilderStats& VertexBuilder_Stats() { return Batch().stats; }
GpuBuffer* VertexBuilder_CurrentRingBuffer(uint32_t* used) {
    if (used) *used = Batch().current ? Batch().current->used : 0;
    return Batch().current ? Batch().current->buffer : nullptr;
}
int VertexBuilder_OpenType() { return Batch().type; }
int VertexBuilder_OpenCount() { return Batch().count; }
