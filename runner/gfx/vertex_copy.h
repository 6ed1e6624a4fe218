#pragma once
// Vertex buffers filled from byte buffers.
#include <cstdint>

struct IBuffer;
struct VertexBuffer;
struct VertexFormat;

// Replaces the buffer's contents by vertices of `format` read from the byte buffer. Offset 0 with
// a negative count takes the byte buffer's used bytes (a partial last vertex is copied but not
// counted); otherwise count x stride bytes from the offset of the whole block (wrapping around a
// wrap buffer, cut at the end of the others; what is not copied reads as zero). The buffer ends up
// finished in that format.
void VertexBuffer_FillFromBuffer(VertexBuffer* buffer, const IBuffer* source, const VertexFormat* format,
                                 int32_t sourceOffset, int32_t count);
