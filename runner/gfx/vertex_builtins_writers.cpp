// The vertex writers. The checked set stores each element at its offset in the building format
// and reports misuse; the release set appends elements in call order without looking at the
// format, but still refuses a buffer that is missing, frozen or not being written (it writes
// nothing then) and grows the block for whatever it writes.
#include "runner/core/builtin_args.h"
#include "runner/core/runtime_errors.h"
#include "runner/gfx/vertex_buffer.h"
#include "runner/gfx/vertex_builtins_args.h"
#include "runner/gfx/vertex_format.h"
#include "runner/core/base/console.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// One call's values as 32-bit words, in store order.
struct Words {
    uint32_t w[4];
    uint32_t n;
};
using Reader = Words (*)(const RValue* args, int argc);

uint32_t FloatWord(const RValue* args, int argc, int i) {
    const float f = Arg_GetFloat(args, argc, i);
    uint32_t w;
    std::memcpy(&w, &f, 4);
    return w;
}

template <uint32_t N>
Words Floats(const RValue* args, int argc) {
    Words out{{}, N};
    for (uint32_t i = 0; i < N; ++i) out.w[i] = FloatWord(args, argc, int(i) + 1);
    return out;
}

// (colour AND 0xFFFFFF) OR (alpha byte << 24); the alpha byte is alpha x 255 in single precision,
// truncated and clamped to 0..255.
Words Colour(const RValue* args, int argc) {
    const uint32_t colour = Arg_GetUInt32(args, argc, 1);
    const float a = Arg_GetFloat(args, argc, 2) * 255.0f;
    const uint32_t alpha = a > 255.0f ? 255u : a > 0.0f ? uint32_t(std::trunc(a)) : 0u;
    return {{(colour & 0xFFFFFFu) | (alpha << 24)}, 1};
}

Words Argb(const RValue* args, int argc) { return {{Arg_GetUInt32(args, argc, 1)}, 1}; }

Words Ubyte4(const RValue* args, int argc) {
    uint32_t w = 0;
    for (int i = 0; i < 4; ++i) w |= (Arg_GetUInt32(args, argc, i + 1) & 0xFFu) << (8 * i);
    return {{w}, 1};
}

// What a checked writer looks for: usage 0 matches any usage (the float and ubyte writers, which
// also make no order test).
struct WriterRow {
    const char* name;
    int argc;
    uint32_t usage;
    uint32_t type;
    Reader read;
};

void CheckedWrite(RValue* result, int argc, RValue* args, const WriterRow& s) {
    RValue_AssignReal(result, 0.0);
    if (argc != s.argc) {
        Error_RaiseText("VERTEX BUILDER: Illegal argument count");
        return;
    }
    VertexBuffer* b = VertexBuffer_Get(VertexArg_Buffer(args, argc, 0));
    if (!b || b->frozen) {
        Error_RaiseText("VERTEX BUILDER: Illegal vertex buffer specified.");
        return;
    }
    if (b->buildingFormatId == -1) {
        Error_RaiseText("VERTEX BUILDER: Must use vertex_begin() before writing to buffer");
        return;
    }
    const VertexFormat* f = VertexFormat_Find(b->buildingFormatId);
    // Room for a whole vertex after the length; this only grows at the start of a vertex unless
    // release writes moved the length meanwhile.
    if (f && !b->Reserve(f->stride, f->stride)) return;
    if (!f) {
        Error_RaiseText("VERTEX BUILDER: vertex format invalid\n\n");
        return;
    }
    const VertexElement* found = nullptr;
    bool written = false;
    for (int i = 0; i < f->elementCount && !found; ++i) {
        const VertexElement& e = f->elements[i];
        if (e.type != s.type || (s.usage && e.usage != s.usage)) continue;
        if (b->writtenMask & int32_t(e.bit)) written = true;
        else found = &e;
    }
    if (!found) {
        Error_RaiseText(written ? "VERTEX BUILDER: element already written, must write the whole vertex first\n\n"
                                : "VERTEX BUILDER: Vertex format does not contain selected type.\n\n");
        return;
    }
    const Words values = s.read(args, argc);
    b->writtenMask |= int32_t(found->bit);
    if (s.usage) {
        for (uint32_t bit = 1; bit < found->bit; bit <<= 1)
            if (!(b->writtenMask & int32_t(bit)))
                Console_PrintfDebug(
                    "warning - %s - vertex buffer is being filled out of order, should be filled in same order as "
                    "format declaration\n",
                    s.name);
    }
    std::memcpy(b->bytes + b->length + found->offset, values.w, size_t(values.n) * 4);
    if (uint32_t(b->writtenMask) == f->elementMask) {
        b->writtenMask = 0;
        b->vertexCount += 1;
        b->length += f->stride;
    }
}

void ReleaseWrite(int argc, RValue* args, Reader read) {
    VertexBuffer* b = VertexBuffer_Get(VertexArg_Buffer(args, argc, 0));
    if (!b || b->frozen || b->buildingFormatId == -1) return;
    const Words values = read(args, argc);
    const uint32_t size = values.n * 4;
    if (!b->Reserve(std::max(b->buildingStride, size), std::max(b->buildingStride, size))) return;
    std::memcpy(b->bytes + b->length, values.w, size);
    b->length += size;
    if (++b->elementCounter >= b->elementsPerVertex) {
        b->vertexCount += 1;
        b->elementCounter = 0;
    }
}

constexpr WriterRow kPosition{"vertex_position", 3, 1, 2, Floats<2>};
constexpr WriterRow kPosition3d{"vertex_position_3d", 4, 1, 3, Floats<3>};
constexpr WriterRow kColour{"vertex_colour", 3, 2, 5, Colour};
constexpr WriterRow kArgb{"vertex_argb", 2, 2, 5, Argb};
constexpr WriterRow kTexcoord{"vertex_texcoord", 3, 4, 2, Floats<2>};
constexpr WriterRow kNormal{"vertex_normal", 4, 3, 3, Floats<3>};
constexpr WriterRow kFloat1{"vertex_float1", 2, 0, 1, Floats<1>};
constexpr WriterRow kFloat2{"vertex_float2", 3, 0, 2, Floats<2>};
constexpr WriterRow kFloat3{"vertex_float3", 4, 0, 3, Floats<3>};
constexpr WriterRow kFloat4{"vertex_float4", 5, 0, 4, Floats<4>};
constexpr WriterRow kUbyte4{"vertex_ubyte4", 5, 0, 6, Ubyte4};

}  // namespace

#define VERTEX_WRITER(name, row)                                                               \
    VERTEX_HANDLER(name) { CheckedWrite(result, argc, args, row); }                            \
    VERTEX_HANDLER(name##Release) { ReleaseWrite(argc, args, row.read); }

VERTEX_WRITER(F_VertexPosition, kPosition)
VERTEX_WRITER(F_VertexPosition3d, kPosition3d)
VERTEX_WRITER(F_VertexColour, kColour)
VERTEX_WRITER(F_VertexArgb, kArgb)
VERTEX_WRITER(F_VertexTexcoord, kTexcoord)
VERTEX_WRITER(F_VertexNormal, kNormal)
VERTEX_WRITER(F_VertexFloat1, kFloat1)
VERTEX_WRITER(F_VertexFloat2, kFloat2)
VERTEX_WRITER(F_VertexFloat3, kFloat3)
VERTEX_WRITER(F_VertexFloat4, kFloat4)
VERTEX_WRITER(F_VertexUbyte4, kUbyte4)
