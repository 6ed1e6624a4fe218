#pragma once
// Vertex buffers: blocks of vertices that game code fills element by element against a vertex
// format and then draws through the batcher, or freezes into a static device buffer. A buffer is
// addressed by its slot in one table of pointers; empty slots are reused, the table never shrinks.
// Main thread only.
#include <cstdint>

#include "runner/core/memory_manager.h"

class StaticVertexBuffer;
struct GRTexture;

constexpr uint32_t kVertexBufferDefaultSize = 32768;
constexpr uint32_t kVertexBufferMinSize = 256;

struct VertexBuffer : ManagedAlloc {
    uint8_t* bytes;              // zero-filled engine memory; null once frozen
    uint32_t capacity;           // bytes allocated (kept after freezing)
    uint32_t length;             // bytes in use
    uint32_t elementCounter;     // elements of the current vertex (release writers)
    uint32_t elementsPerVertex;  // element count of the building format
    int32_t writtenMask;         // element bits of the current vertex (checked writers); 0 between vertices
    int32_t vertexCount;  // whole vertices in bytes
    bool frozen;  // vertex_freeze: drawn from its device buffer, no longer written
    int32_t buildingFormatId;  // -1 when not being written
    int32_t formatId;          // format of the finished contents, -1 until there is one
    // Stride of the building format, taken at vertex_begin (0 outside building): the release
    // writers use it, and it stays right even if the format is deleted while the buffer is written.
    uint32_t buildingStride;
    StaticVertexBuffer* staticBuffer;  // only while frozen
    // The frozen contents, kept out of `bytes` so the device buffer can be made again after a
    // device loss; null unless frozen.
    uint8_t* frozenBytes;

    // Reallocates the bytes to exactly `size` when it differs: contents kept, growth zero-filled.
    // A size past 32 bits raises the memory manager's allocation error and changes nothing.
    bool Resize(uint64_t size);
    // Grows to capacity + capacity / 2 + step when fewer than `need` bytes follow the length.
    bool Reserve(uint32_t need, uint32_t step);
};

// The buffer in slot index; null outside the table or for an empty slot.
VertexBuffer* VertexBuffer_Get(int32_t index);
// A new buffer of `capacity` zero-filled bytes in the first empty slot; its index.
int32_t VertexBuffer_Create(uint32_t capacity);
// Frees the bytes, the static buffer and the record, and empties the slot. False for no buffer.
bool VertexBuffer_Delete(int32_t index);
// Moves the contents into a static device buffer: 0, or -1 when the device buffer cannot be made.
double VertexBuffer_Freeze(VertexBuffer* buffer);
// Draws `count` vertices (negative: all) from `first` of a finished buffer with a primitive type
// and a texture value (-1 none, a texture id, or a texture-page entry handle).
void VertexBuffer_Submit(int32_t index, int primitiveType, int64_t texture, int64_t first, int64_t count);
// Shutdown and device loss: releases every static device buffer (records and frozen flags stay).
void VertexBuffer_ReleaseDeviceBuffers();
// After a device loss: frozen buffers get their device buffers again, with the same contents.
void VertexBuffer_RecreateDeviceBuffers();
// Frees every buffer and the table (runner shutdown and tests).
void VertexBuffer_DeleteAll();
// The number of slots (buffer references below it count as valid).
int32_t VertexBuffer_Count();
