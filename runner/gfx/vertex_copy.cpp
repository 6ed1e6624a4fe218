// Vertex buffers created and updated from byte buffers and from other vertex buffers.
#include "runner/gfx/vertex_copy.h"

#include "runner/core/builtin_args.h"
#include "runner/core/runtime_errors.h"
#include "runner/gfx/vertex_buffer.h"
#include "runner/gfx/vertex_builtins_args.h"
#include "runner/gfx/vertex_format.h"
#include "runner/core/buffers/buffer_copy.h"
#include "runner/core/buffers/buffer_table.h"

#include <algorithm>
#include <cstring>

namespace {

// The destination's fields after new bytes landed at [.., end): any write in progress is over.
void AfterUpdate(VertexBuffer* b, const VertexFormat* f, uint64_t end) {
    b->length = std::max<uint32_t>(b->length, uint32_t(end));
    b->writtenMask = 0;
    b->buildingFormatId = -1;
    b->elementCounter = 0;
    b->vertexCount = std::max<int32_t>(b->vertexCount, int32_t(end / f->stride));
    b->elementsPerVertex = uint32_t(f->elementCount);
    b->buildingStride = 0;
}

// True when a byte position within a vertex is the start of a component of some element.
bool OnComponent(const VertexFormat* f, uint64_t position) {
    const uint64_t at = position % f->stride;
    for (int i = 0; i < f->elementCount; ++i) {
        const VertexElement& e = f->elements[i];
        const uint32_t component = VertexElement_ComponentSize(e.type);
        if (at >= e.offset && at < e.offset + VertexElement_Size(e.type) && component &&
            (at - e.offset) % component == 0)
            return true;
    }
    return false;
}

struct CreateTexts {
    const char* argc;
    const char* buffer;
    const char* format;
    const char* create;
};
constexpr CreateTexts kCreate{"vertex_create_buffer_from_buffer: Illegal argument count",
                              "vertex_create_buffer_from_buffer: specified buffer doesn't exists",
                              "vertex_create_buffer_from_buffer: specified vertex format doesn't exist",
                              "vertex_create_buffer_from_buffer: could not create vertex buffer"};
constexpr CreateTexts kCreateExt{"vertex_create_buffer_from_buffer_ext: Illegal argument count",
                                 "vertex_create_buffer_from_buffer_ext: specified buffer doesn't exists",
                                 "vertex_create_buffer_from_buffer_ext: specified vertex format doesn't exist",
                                 "vertex_create_buffer_from_buffer_ext: could not create vertex buffer"};

// Both create built-ins: offset 0 and count -1 for the plain one (whole used bytes, at least 256
// bytes of capacity), else count x stride bytes of capacity.
void CreateFrom(RValue* result, int argc, RValue* args, int wantArgc, const CreateTexts& t) {
    RValue_AssignReal(result, -1.0);
    if (argc != wantArgc) {
        Error_RaiseText(t.argc);
        return;
    }
    const IBuffer* source = Buffer_Lookup(VertexArg_ByteBuffer(args, argc, 0));
    if (!source) {
        Error_RaiseText(t.buffer);
        return;
    }
    const VertexFormat* f = VertexFormat_Find(VertexArg_Format(args, argc, 1));
    if (!f) {
        Error_RaiseText(t.format);
        return;
    }
    const bool ext = wantArgc == 4;
    const int32_t offset = ext ? Arg_GetInt32(args, argc, 2) : 0;
    const int32_t count = ext ? Arg_GetInt32(args, argc, 3) : -1;
    const int64_t capacity = ext ? int64_t(count) * f->stride
                                 : std::max<int64_t>(source->m_UsedSize, kVertexBufferMinSize);
    // A negative count would ask for a buffer of negative size.
    if (capacity < 0 || capacity > int64_t(UINT32_MAX)) {
        Error_RaiseText(t.create);
        return;
    }
    const int32_t index = VertexBuffer_Create(uint32_t(capacity));
    VertexBuffer* b = VertexBuffer_Get(index);
    if (!b) {
        Error_RaiseText(t.create);
        return;
    }
    VertexBuffer_FillFromBuffer(b, source, f, offset, count);
    VertexResult_SetRef(result, index);
}

}  // namespace

void VertexBuffer_FillFromBuffer(VertexBuffer* b, const IBuffer* source, const VertexFormat* f, int32_t offset,
                                 int32_t count) {
    uint64_t bytes;
    int32_t vertices;
    if (offset == 0 && count < 0) {
        bytes = uint64_t(std::max(source->m_UsedSize, 0));
        vertices = int32_t(bytes / f->stride);
        if (!b->Resize(bytes)) return;
        if (bytes) std::memcpy(b->bytes, source->m_pData, bytes);
    } else {
        vertices = std::max(count, 0);
        bytes = uint64_t(vertices) * f->stride;
        if (!b->Resize(bytes)) return;
        if (bytes) {
            std::memset(b->bytes, 0, bytes);
            Buffer_CopyRange(b->bytes, int64_t(bytes), source->m_pData, source->m_Size, offset, int64_t(bytes), 0,
                             false, source->m_Kind == eBuffer_Wrap);
        }
    }
    b->writtenMask = 0;
    b->buildingFormatId = -1;
    b->formatId = f->id;
    b->length = uint32_t(bytes);
    b->vertexCount = vertices;
    b->elementCounter = 0;
    b->elementsPerVertex = uint32_t(f->elementCount);
    b->buildingStride = 0;
    // Vertices are stored little endian, as this platform reads them: no byte swap.
}

VERTEX_HANDLER(F_VertexCreateBufferFromBuffer) { CreateFrom(result, argc, args, 2, kCreate); }
VERTEX_HANDLER(F_VertexCreateBufferFromBufferExt) { CreateFrom(result, argc, args, 4, kCreateExt); }

VERTEX_HANDLER(F_VertexUpdateBufferFromBuffer) {
    if (argc < 3 || argc > 5) {
        Error_RaiseText("vertex_update_buffer_from_buffer: Illegal argument count");
        return;
    }
    VertexBuffer* b = VertexBuffer_Get(VertexArg_Buffer(args, argc, 0));
    if (!b) {
        Error_RaiseText("vertex_update_buffer_from_buffer: Vertex Buffer index is out of range");
        return;
    }
    const int32_t destinationOffset = Arg_GetInt32(args, argc, 1);
    if (destinationOffset < 0) {
        Error_RaiseText("vertex_update_buffer_from_buffer: destination offset must be a positive number");
        return;
    }
    const IBuffer* source = Buffer_Lookup(VertexArg_ByteBuffer(args, argc, 2));
    if (!source) {
        Error_RaiseText("vertex_update_buffer_from_buffer: specified buffer doesn't exists");
        return;
    }
    const int32_t sourceOffset = argc > 3 ? Arg_GetInt32(args, argc, 3) : 0;
    if (sourceOffset < 0) {
        Error_RaiseText("vertex_update_buffer_from_buffer: source offset must be a positive number");
        return;
    }
    if (b->frozen) {
        Error_RaiseText("vertex_update_buffer_from_buffer: cannot update a frozen vertex buffer");
        return;
    }
    const VertexFormat* f = VertexFormat_Find(b->formatId);
    if (!f) {
        Error_RaiseText("vertex_update_buffer_from_buffer: unknown vertex buffer format");
        return;
    }
    const int32_t size = argc > 4 ? Arg_GetInt32(args, argc, 4) : -1;
    const int64_t used = source->m_UsedSize;
    const int64_t bytes = std::min<int64_t>(size >= 0 ? size : used, used - sourceOffset);
    if (bytes <= 0) return;
    if (!OnComponent(f, uint64_t(destinationOffset))) {
        Error_RaiseText("vertex_update_buffer_from_buffer: destination offset must be aligned to a vertex element");
        return;
    }
    const uint64_t end = uint64_t(destinationOffset) + uint64_t(bytes);
    if (!OnComponent(f, end)) {
        Error_RaiseText("vertex_update_buffer_from_buffer: destination size must be aligned to a vertex element");
        return;
    }
    if (end > b->capacity && !b->Resize(end)) return;
    std::memcpy(b->bytes + destinationOffset, source->m_pData + sourceOffset, size_t(bytes));
    AfterUpdate(b, f, end);
}

// The destination takes the source's format when it has none, but only once every check passed.
VERTEX_HANDLER(F_VertexUpdateBufferFromVertex) {
    if (argc < 3 || argc > 5) {
        Error_RaiseText("vertex_update_buffer_from_vertex: Illegal argument count");
        return;
    }
    VertexBuffer* d = VertexBuffer_Get(VertexArg_Buffer(args, argc, 0));
    if (!d) {
        Error_RaiseText("vertex_update_buffer_from_vertex: destination vertex buffer index is out of range");
        return;
    }
    const int32_t destinationVertex = Arg_GetInt32(args, argc, 1);
    if (destinationVertex < 0) {
        Error_RaiseText("vertex_update_buffer_from_vertex: destination vertex must be a positive number");
        return;
    }
    const VertexBuffer* s = VertexBuffer_Get(VertexArg_Buffer(args, argc, 2));
    if (!s) {
        Error_RaiseText("vertex_update_buffer_from_vertex: source vertex buffer index is out of range");
        return;
    }
    if (s == d) {
        Error_RaiseText("vertex_update_buffer_from_vertex: source and destination cannot be the same vertex buffer");
        return;
    }
    if (d->frozen) {
        Error_RaiseText("vertex_update_buffer_from_vertex: destination vertex buffer cannot be frozen");
        return;
    }
    if (s->frozen) {
        Error_RaiseText("vertex_update_buffer_from_vertex: source vertex buffer cannot be frozen");
        return;
    }
    const VertexFormat* f = VertexFormat_Find(s->formatId);
    if (!f) {
        Error_RaiseText("vertex_update_buffer_from_vertex: unknown source vertex buffer format");
        return;
    }
    const VertexFormat* own = VertexFormat_Lookup(d->formatId);
    if (own && !VertexFormat_Equal(own, f)) {
        Error_RaiseText(
            "vertex_update_buffer_from_vertex: source and destination vertex buffers must use the same vertex format");
        return;
    }
    const int32_t sourceVertex = argc > 3 ? Arg_GetInt32(args, argc, 3) : 0;
    if (sourceVertex < 0) {
        Error_RaiseText("vertex_update_buffer_from_vertex: source vertex must be a positive number");
        return;
    }
    const int32_t count = argc > 4 ? Arg_GetInt32(args, argc, 4) : -1;
    const int64_t stride = f->stride;
    const int64_t start = int64_t(sourceVertex) * stride;
    // Never past what the source block holds (release writers may count more than they wrote).
    const int64_t available = std::min<int64_t>(int64_t(s->vertexCount) * stride, s->capacity) - start;
    const int64_t bytes = std::min<int64_t>(int64_t(count >= 0 ? count : s->vertexCount) * stride, available);
    const uint64_t end = uint64_t(destinationVertex) * uint64_t(stride) + uint64_t(std::max<int64_t>(bytes, 0));
    if (bytes > 0 && end > d->capacity && !d->Resize(end)) return;
    if (!own) d->formatId = s->formatId;
    if (bytes <= 0) return;
    std::memcpy(d->bytes + uint64_t(destinationVertex) * uint64_t(stride), s->bytes + start, size_t(bytes));
    AfterUpdate(d, f, end);
}
