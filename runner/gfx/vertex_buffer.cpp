// The vertex-buffer table: creation, deletion, resizing, freezing and the device buffers.
#include "runner/gfx/vertex_buffer.h"

#include "runner/core/runtime_errors.h"
#include "runner/gfx/batcher.h"

#include <algorithm>
#include <memory>

VertexBuffer** g_VertexBuffers = nullptr;
int32_t g_VertexBufferCount = 0;

bool VertexBuffer::Resize(uint64_t size) {
    if (size == capacity) return true;
    if (size > UINT32_MAX) {
        Error_Raise("Memory allocation failed: Attempting to allocate %llu bytes\n", static_cast<unsigned long long>(size));
        return false;
    }
    bytes = static_cast<uint8_t*>(VH_REALLOC(bytes, size));
    capacity = static_cast<uint32_t>(size);
    return true;
}

bool VertexBuffer::Reserve(uint32_t need, uint32_t step) {
    if (uint64_t(capacity) >= uint64_t(length) + need) return true;
    return Resize(uint64_t(capacity) + capacity / 2 + step);
}

VertexBuffer* VertexBuffer_Get(int32_t index) {
    if (index < 0 || index >= g_VertexBufferCount || !g_VertexBuffers) return nullptr;
    return g_VertexBuffers[index];
}

int32_t VertexBuffer_Create(uint32_t capacity) {
    int32_t slot = -1;
    if (g_VertexBuffers) {
        for (int32_t i = 0; i < g_VertexBufferCount && slot < 0; ++i)
            if (!g_VertexBuffers[i]) slot = i;
    } else if (g_VertexBufferCount > 0) {
        Error_Raise("g_VertexBufferCount set without g_VertexBuffers\n");
    }
    // The record and its bytes are made before the table changes, so an allocation error leaves
    // the table as it was.
    std::unique_ptr<VertexBuffer> owned(new VertexBuffer);
    VertexBuffer* b = owned.get();
    b->bytes = static_cast<uint8_t*>(VH_ALLOC(capacity));
    b->capacity = capacity;
    b->buildingFormatId = -1;
    b->formatId = -1;
    if (slot < 0) {
        const int32_t count = g_VertexBufferCount == 0 ? 32 : g_VertexBufferCount * 2;
        auto* table = static_cast<VertexBuffer**>(VH_REALLOC(g_VertexBuffers, sizeof(VertexBuffer*) * size_t(count)));
        std::fill(table + g_VertexBufferCount, table + count, nullptr);
        g_VertexBuffers = table;
        slot = g_VertexBufferCount;
        g_VertexBufferCount = count;
    }
    g_VertexBuffers[slot] = owned.release();
    return slot;
}

namespace {
void DropStatic(VertexBuffer* b) {
    if (!b->staticBuffer) return;
    b->staticBuffer->Release();
    delete b->staticBuffer;
    b->staticBuffer = nullptr;
}

// A device buffer of vertex count x stride bytes holding `contents`; false (and none) when the
// device made none.
bool MakeStatic(VertexBuffer* b, const uint8_t* contents) {
    b->staticBuffer = new StaticVertexBuffer;
    if (b->staticBuffer->Create(b->formatId, b->vertexCount, 0) && b->staticBuffer->Buffer()) {
        b->staticBuffer->Update(contents, b->length);
        return true;
    }
    DropStatic(b);
    return false;
}
}  // namespace

bool VertexBuffer_Delete(int32_t index) {
    VertexBuffer* b = VertexBuffer_Get(index);
    if (!b) return false;
    g_VertexBuffers[index] = nullptr;
    VH_FREE(b->bytes);
    VH_FREE(b->frozenBytes);
    DropStatic(b);
    delete b;
    return true;
}

double VertexBuffer_Freeze(VertexBuffer* b) {
    if (!MakeStatic(b, b->bytes)) return -1.0;
    b->frozen = true;
    b->frozenBytes = b->bytes;
    b->bytes = nullptr;
    return 0.0;
}

void VertexBuffer_RecreateDeviceBuffers() {
    for (int32_t i = 0; i < g_VertexBufferCount && g_VertexBuffers; ++i) {
        VertexBuffer* b = g_VertexBuffers[i];
        if (b && b->frozen && !b->staticBuffer) MakeStatic(b, b->frozenBytes);
    }
}

void VertexBuffer_ReleaseDeviceBuffers() {
    for (int32_t i = 0; i < g_VertexBufferCount && g_VertexBuffers; ++i)
        if (g_VertexBuffers[i]) DropStatic(g_VertexBuffers[i]);
}

void VertexBuffer_DeleteAll() {
    for (int32_t i = 0; i < g_VertexBufferCount && g_VertexBuffers; ++i) VertexBuffer_Delete(i);
    VH_FREE(g_VertexBuffers);
    g_VertexBuffers = nullptr;
    g_VertexBufferCount = 0;
}

int32_t VertexBuffer_Count() { return g_VertexBufferCount; }
