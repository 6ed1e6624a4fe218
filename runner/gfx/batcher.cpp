// VertexBuilder: batching into staging memory and flushing through the ring of vertex buffers.
#include "runner/gfx/batcher.h"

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

struct RingBuffer {
    GpuBuffer* buffer;
    uint32_t size;
    uint32_t used;
    int64_t lastFrame;
    int layout;
    uint32_t stride;
    RingBuffer* next;
};

struct Batcher {
    int type = -1;
    GRTexture* texture = nullptr;  // the texture asked for
    GRTexture* drawn = nullptr;    // what the batch draws with: the texture, or its fallback while it is made
    bool dropped = false;          // neither can be drawn yet: the batch is let go undrawn
    int layout = 0;
    uint32_t stride = 1;
    int count = 0;
    bool noAppend = true;
    uint8_t* staging = nullptr;
    size_t byteCapacity = 0;
    int vertexCapacity = 0;
    RingBuffer* ring = nullptr;
    RingBuffer* current = nullptr;
    VertexBuilderStats stats{};
};
Batcher g_b;

void CloseBatch() {
    g_b.count = 0;
    g_b.type = -1;
    g_b.noAppend = true;
}

RingBuffer* NewRingBuffer(uint32_t bytes) {
    GpuDevice* device = GR_D3D_Device();
    if (!device) return nullptr;
    const uint32_t size = std::max<uint32_t>(bytes, kVertexBuilderMaxBytes) / g_b.stride * g_b.stride;
    GpuBufferDesc d;
    d.byteWidth = size;
    d.usage = GpuUsage::Dynamic;
    d.bind = GPU_BIND_VERTEX;
    d.cpuAccess = GPU_CPU_WRITE;
    GpuBuffer* buffer = nullptr;
    GR_D3D_CheckResult(device->CreateBuffer(d, nullptr, &buffer), "GR_D3D_Device->CreateBuffer", __FILE__, __LINE__);
    if (!buffer) return nullptr;
    auto* r = static_cast<RingBuffer*>(VH_ALLOC(sizeof(RingBuffer)));
    *r = RingBuffer{buffer, size, 0, -1, g_b.layout, g_b.stride, nullptr};
    RingBuffer** tail = &g_b.ring;
    while (*tail) tail = &(*tail)->next;
    *tail = r;
    g_b.stats.ringBuffers += 1;
    return r;
}

// The ring buffer that takes `bytes` more: the current one when they fit after its used offset
// (rounded up to the stride), else one not written this frame that is large enough, else a new one.
RingBuffer* ChooseRingBuffer(uint32_t bytes) {
    if (RingBuffer* c = g_b.current) {
        c->used = (c->used + g_b.stride - 1) / g_b.stride * g_b.stride;
        if (uint64_t(c->used) + bytes <= c->size) return c;
    }
    if (g_b.ring) {
        RingBuffer* start = g_b.current && g_b.current->next ? g_b.current->next : g_b.ring;
        RingBuffer* r = start;
        int visited = 0;
        do {
            ++visited;
            if (r->size >= bytes && r->lastFrame + 1 <= g_b.stats.frame) {
                g_b.stats.largestRingSearch = std::max(g_b.stats.largestRingSearch, visited);
                r->used = 0;
                return g_b.current = r;
            }
            r = r->next ? r->next : g_b.ring;
        } while (r != start);
        g_b.stats.largestRingSearch = std::max(g_b.stats.largestRingSearch, visited);
    }
    RingBuffer* fresh = NewRingBuffer(bytes);
    if (fresh) g_b.current = fresh;
    return fresh;
}

// Copies the batch into the mapped buffer; a fan becomes the list (0, i, i + 1).
void CopyVertices(uint8_t* dst, int drawCount) {
    const uint32_t stride = g_b.stride;
    if (g_b.type != 6) {
        std::memcpy(dst, g_b.staging, size_t(drawCount) * stride);
        return;
    }
    for (int i = 1; i + 1 < g_b.count; ++i) {
        std::memcpy(dst, g_b.staging, stride);
        std::memcpy(dst + stride, g_b.staging + size_t(i) * stride, size_t(stride) * 2);
        dst += size_t(stride) * 3;
    }
}

// Every vertex of the open batch in the textured layout (colour at byte 8) is opaque white: the
// draw can leave the colour out of the pixel stage.
bool BatchAllWhite() {
    if (g_b.layout != 24) return false;
    const uint8_t* colour = g_b.staging + 8;
    for (int i = 0; i < g_b.count; ++i, colour += 24) {
        uint32_t c;
        std::memcpy(&c, colour, sizeof c);
        if (c != 0xFFFFFFFFu) return false;
    }
    return true;
}

void GrowStaging(size_t bytes) {
    size_t capacity = 1;
    while (capacity < bytes) capacity <<= 1;
    g_b.staging = static_cast<uint8_t*>(VH_REALLOC(g_b.staging, capacity));
    g_b.byteCapacity = capacity;
    g_b.vertexCapacity = static_cast<int>(std::min<size_t>(capacity / g_b.stride, INT32_MAX));
}

}  // namespace

uint32_t VertexBuilder_StrideOf(int layout) {
    if (!(layout & kVertexFormatIdBit)) return static_cast<uint32_t>(layout);
    if (const VertexFormat* f = VertexFormat_Find(layout)) return f->stride;
    Console_PrintfDebug("Invalid vertex format: 0x%x\n", static_cast<unsigned>(layout));
    return 1;
}

void* VertexBuilder_AllocVerts(int type, GRTexture* texture, int layout, int n) {
    Batcher& b = g_b;
    int reserve;
    if (texture != b.texture || type != b.type || layout != b.layout || g_RenderStateManager.AnyDirty() ||
        b.noAppend || int64_t(b.count) + n > b.vertexCapacity) {
        const int previous = b.count;
        const bool overflowed = int64_t(previous) + n > b.vertexCapacity;
        VertexBuilder_Flush();
        b.type = type;
        b.texture = texture;
        b.drawn = GR_Texture_ToDraw(texture, &b.dropped);
        b.layout = layout;
        b.stride = VertexBuilder_StrideOf(layout);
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

void VertexBuilder_ForgetTexture(GRTexture* texture) {
    if (!texture || (g_b.texture != texture && g_b.drawn != texture)) return;
    if (g_b.type != -1 && g_b.count > 0) VertexBuilder_Flush();  // drawn while the texture still lives
    g_b.texture = g_b.drawn = nullptr;
}

void VertexBuilder_UnallocVerts(int n) { g_b.count = std::max(0, g_b.count - n); }

void VertexBuilder_Flush() {
    Batcher& b = g_b;
    if (b.type == -1) {
        g_RenderStateManager.ApplyDirty();
        return;
    }
    // A fan of c vertices is c - 2 triangles; a fan of fewer than 3 (or an emptied batch) draws nothing.
    const int drawCount = b.type == 6 ? std::max(0, 3 * b.count - 6) : b.count;
    GpuDevice* device = GR_D3D_Device();
    if (drawCount > 0 && device && !b.dropped) {
        const uint32_t bytes = uint32_t(drawCount) * b.stride;
        if (RingBuffer* r = ChooseRingBuffer(bytes)) {
            GpuMapped m;
            const GpuResult hr = device->Map(r->buffer, r->used > 0 ? GpuMap::WriteNoOverwrite : GpuMap::WriteDiscard, &m);
            GR_D3D_CheckResult(hr, "GR_D3D_Context->Map", __FILE__, __LINE__);
            if (!Gpu_Failed(hr) && m.data) {
                r->lastFrame = b.stats.frame;
                CopyVertices(static_cast<uint8_t*>(m.data) + r->used, drawCount);
                device->Unmap(r->buffer);
                VertexBuilder_BindDrawTexture(b.drawn);
                GR_D3D_Draw(b.type == 6 ? 4 : b.type, drawCount, r->used, b.layout, r->buffer, BatchAllWhite());
                r->used += bytes;
                b.stats.verticesThisFrame += drawCount;
                b.stats.batches += 1;
                b.stats.largestBatch = std::max(b.stats.largestBatch, drawCount);
            }
        }
    }
    CloseBatch();
    g_RenderStateManager.ApplyDirty();
}

int VertexBuilder_GetMaxVerts() { return kVertexBuilderMaxVerts; }
int VertexBuilder_GetMaxBytes() { return kVertexBuilderMaxBytes; }

void VertexBuilder_EndFrame() {
    g_b.stats.frame += 1;
    CloseBatch();
    g_b.stats.batches = 0;
    g_b.stats.verticesThisFrame = 0;
}

// Ring buffers; the built-in shaders and layouts are released by the draw side.
void VertexBuilder_ReleaseRing() {
    for (RingBuffer* r = g_b.ring; r;) {
        RingBuffer* next = r->next;
        Gpu_SafeRelease(r->buffer);
        MemoryManager::Free(r);
        r = next;
    }
    g_b.ring = g_b.current = nullptr;
    g_b.stats.ringBuffers = 0;
}

void VertexBuilder_CountStaticBatch() { g_b.stats.batches += 1; }

const VertexBuilderStats& VertexBuilder_Stats() { return g_b.stats; }
GpuBuffer* VertexBuilder_CurrentRingBuffer(uint32_t* used) {
    if (used) *used = g_b.current ? g_b.current->used : 0;
    return g_b.current ? g_b.current->buffer : nullptr;
}
int VertexBuilder_OpenType() { return g_b.type; }
int VertexBuilder_OpenCount() { return g_b.count; }
