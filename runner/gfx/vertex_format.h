#pragma once
// Vertex formats: ordered, tightly packed element lists with a type and a usage each, finished
// once and never edited, kept in a table by id (0x1000000 | a sequence number never reused).
// Ids without bit 0x1000000 never name a format (the batcher's built-in layouts are named by
// their byte stride instead).
#include <cstdint>

constexpr int32_t kVertexFormatIdBit = 0x1000000;

// Element types: 1 float1, 2 float2, 3 float3, 4 float4, 5 colour, 6 ubyte4.
// Usages: 1 position, 2 colour, 3 normal, 4 texcoord, 5 blendweight, 6 blendindices, 7 psize,
// 8 tangent, 9 binormal, 10 tessfactor, 11 positiont, 12 fog, 13 depth, 14 sample.
struct VertexElement {
    // Byte offset in the vertex, type and usage codes, and the element's one bit (its order)
    uint32_t offset, type, usage, bit;
};

// One device input-element entry per element (built when the format is finished).
struct VertexInputElement {
    uint32_t usage;          // the usage code; the semantic name comes from it when a layout is built
    uint32_t semanticIndex;  // earlier elements of the same usage
    uint32_t type;           // element type, giving the device format
    uint32_t offset;  // bytes into the vertex
};

struct VertexFormat {
    int32_t id;  // kVertexFormatIdBit | its sequence number
    int32_t elementCount;  // entries of elements
    VertexElement* elements;  // memory-manager array (owned), in vertex order
    VertexInputElement* inputElements;  // null until finished
    uint32_t elementMask;  // the elements' bits together
    uint32_t stride;  // bytes per vertex, the elements packed
    uint32_t usageMask;  // a bit (1 << usage) per usage present
};

uint32_t VertexElement_Size(uint32_t type);
uint32_t VertexElement_ComponentCount(uint32_t type);
uint32_t VertexElement_ComponentSize(uint32_t type);

VertexFormat* VertexFormat_Find(int32_t id);
// The table lookup alone, leaving the one-entry cache alone (vertex_format_get_info).
VertexFormat* VertexFormat_Lookup(int32_t id);
void VertexFormat_AddElement(VertexFormat* format, uint32_t type, uint32_t usage, uint32_t bit);
bool VertexFormat_Equal(const VertexFormat* a, const VertexFormat* b);
// Reverses the bytes of every component of `count` vertices starting at `offset` in a block of
// `size` bytes; with `wrap` positions wrap at the size, else the count is cut to what fits. Only
// needed on big-endian platforms.
void VertexFormat_SwapEndian(const VertexFormat* format, uint8_t* bytes, int count, uint32_t offset, uint32_t size,
                             bool wrap);
void VertexFormat_BuildInputElements(VertexFormat* format);
void VertexFormat_FreeInputElements(VertexFormat* format);
// Flushes the batcher and frees every format (runner shutdown; also resets the builder).
void VertexFormat_DeleteAll();
int VertexFormat_Count();

// Cores of the vertex_format_* built-ins. Errors are raised with the built-ins' messages.
// Fixed adders: which names the built-in in messages.
enum class VertexFormatAdd { Position, Position3d, Colour, Normal, Texcoord };
bool VertexFormatFn_Begin(int argc);
bool VertexFormatFn_Add(VertexFormatAdd which);
bool VertexFormatFn_AddCustom(int32_t type, int32_t usage);
// The new id, or -1 when refused.
int32_t VertexFormatFn_End();
void VertexFormatFn_Delete(uint32_t id);
// The format under construction (null when none).
const VertexFormat* VertexFormatFn_Building();
// Drops a format under construction (shutdown).
void VertexFormat_ResetBuilder();
// Test hook: the sequence counter starts again at 0 (ids are otherwise never reused in a run).
void VertexFormat_ResetSequenceForTest();

// Table maintenance shared by the table and the builder.
void VertexFormat_Insert(VertexFormat* format);
bool VertexFormat_Remove(int32_t id);
