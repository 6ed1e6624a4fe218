// The vertex-buffer table: creation, deletion, resizing, freezing and the device buffers.
#include "runner/gfx/vertex_buffer.h"
#include "runner/gfx/gfx_state.h"

#include "runner/core/runtime_errors.h"
#include "runner/gfx/batcher.h"

#include <algorithm>
#include <memory>

namespace {
// Keeps the table of vertex buffers held in Gfx_State() and manages each record's bytes and device
// copy. Callers name a buffer by slot index: creation takes an empty slot or enlarges the table,
// and deletion empties the slot for reuse. Freezing hands the contents from bytes to frozenBytes
// and builds a StaticVertexBuffer from them. Around a device loss, one pass drops these device
// buffers and another rebuilds them from frozenBytes.
VertexBufferTable& VertexBuffers() { return Gfx_State().vertexBuffers; }
}  // namespace

bool VertexBuffer::Resize(uint64_t size) {
    if (size == capacity) return true;
    // Tested before the cast below, since capacity has 32 bits: a size of 4294967296 would be
    // stored as 0.
    if (size > UINT32_MAX) {
        Error_Raise("Memory allocation failed: Attempting to allocate %llu bytes\n", static_cast<unsigned long long>(size));
        return false;
    }
    bytes = static_cast<uint8_t*>(VH_REALLOC(bytes, size));
    capacity = static_cast<uint32_t>(size);
    return true;
}

bool VertexBuffer::Reserve(uint32_t need, uint32_t step) {
    // Both sides are widened to 64 bits so that length + need cannot wrap. With capacity 256,
    // length 250 and need 12, 262 exceeds 256 and the block grows to 384 + step.
    if (uint64_t(capacity) >= uint64_t(length) + need) return true;
    return Resize(uint64_t(capacity) + capacity / 2 + step);
}

VertexBuffer* VertexBuffer_Get(int32_t index) {
    if (index < 0 || index >= VertexBuffers().count || !VertexBuffers().buffers) return nullptr;
    return VertexBuffers().buffers[index];
}

int32_t VertexBuffer_Create(uint32_t capacity) {
    int32_t slot = -1;
    if (VertexBuffers().buffers) {
        for (int32_t i = 0; i < VertexBuffers().count && slot < 0; ++i)
            if (!VertexBuffers().buffers[i]) slot = i;
    } else if (VertexBuffers().count > 0) {
        Error_Raise("VertexBuffers().count set without VertexBuffers().buffers\n");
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
        // A full table of 32 slots grows to 64 and the new buffer gets slot 32; existing buffers
        // keep their indices.
        const int32_t count = VertexBuffers().count == 0 ? 32 : VertexBuffers().count * 2;
        auto* table =
            static_cast<VertexBuffer**>(VH_REALLOC(VertexBuffers().buffers, sizeof(VertexBuffer*) * size_t(count)));
        // A null entry is what marks a slot as empty, for the search above and for callers of
        // VertexBuffer_Get.
        std::fill(table + VertexBuffers().count, table + count, nullptr);
        VertexBuffers().buffers = table;
        slot = VertexBuffers().count;
        VertexBuffers().count = count;
    }
    VertexBuffers().buffers[slot] = owned.release();
    return slot;
}

namespace {
void DropStatic(VertexBuffer* b) {
    if (!b->staticBuffer) return;
    b->staticBuffer->Release();
    delete b->staticBuffer;
    // Null tells VertexBuffer_RecreateDeviceBuffers that a frozen buffer needs its device copy
    // made again.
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
    VertexBuffers().buffers[index] = nullptr;
    VH_FREE(b->bytes);
    VH_FREE(b->frozenBytes);
    DropStatic(b);
    delete b;
    return true;
}

double VertexBuffer_Freeze(VertexBuffer* b) {
    // The format, vertex count and length must be final by now, because MakeStatic sizes and fills
    // the device buffer from them. On failure the buffer stays unfrozen and keeps its bytes.
    if (!MakeStatic(b, b->bytes)) return -1.0;
    b->frozen = true;
    b->frozenBytes = b->bytes;
    b->bytes = nullptr;
    return 0.0;
}

void VertexBuffer_RecreateDeviceBuffers() {
    for (int32_t i = 0; i < VertexBuffers().count && VertexBuffers().buffers; ++i) {
        VertexBuffer* b = VertexBuffers().buffers[i];
        // Device buffers that still exist are skipped, so the release pass has to run first.
        if (b && b->frozen && !b->staticBuffer) MakeStatic(b, b->frozenBytes);
    }
}

void VertexBuffer_ReleaseDeviceBuffers() {
    for (int32_t i = 0; i < VertexBuffers().count && VertexBuffers().buffers; ++i)
        if (VertexBuffers().buffers[i]) DropStatic(VertexBuffers().buffers[i]);
}

void VertexBuffer_DeleteAll() {
    // VertexBuffer_Delete leaves count alone, so the loop bound holds until the table itself is
    // gone.
    for (int32_t i = 0; i < VertexBuffers().count && VertexBuffers().buffers; ++i) VertexBuffer_Delete(i);
    VH_FREE(VertexBuffers().buffers);
    VertexBuffers().buffers = nullptr;
    VertexBuffers().count = 0;
}

int32_t VertexBuffer_Count() { return VertexBuffers().count; }
