// The vertex_* built-ins: creation, deletion, begin and end, the queries, and the registration
// of the whole family with its checked and release handlers.
#include "runner/gfx/vertex_builtins.h"

#include "runner/core/builtin_args.h"
#include "runner/core/ref_types.h"
#include "runner/core/runtime_errors.h"
#include "runner/gfx/vertex_buffer.h"
#include "runner/gfx/vertex_builtins_args.h"
#include "runner/gfx/vertex_format.h"
#include "runner/core/base/release_mode.h"

#include <algorithm>

// Implements the script-facing calls that create, delete, fill and query vertex buffers, and
// registers the whole family from one table. Handlers turn script arguments into slot indices,
// fetch the record through VertexBuffer_Get and report bad input with Error_RaiseText.
// F_VertexBegin puts a buffer into the building state, the writers add elements, and F_VertexEnd
// publishes the format so that the buffer can be submitted or frozen. The same table drives the
// switch between checked and release handlers.
int32_t VertexArg_Buffer(const RValue* args, int argc, int i) {
    return static_cast<int32_t>(Arg_GetRefRaw(args, argc, i, kRefTypeVertexBuffer, false));
}

int32_t VertexArg_Format(const RValue* args, int argc, int i) {
    return static_cast<int32_t>(Arg_GetRefRaw(args, argc, i, kRefTypeVertexFormat, false));
}

int32_t VertexArg_ByteBuffer(const RValue* args, int argc, int i) {
    return static_cast<int32_t>(Arg_GetRefRaw(args, argc, i, kRefTypeBuffer, false));
}

void VertexResult_SetRef(RValue* result, int32_t index) {
    // The old value is released before its fields are overwritten.
    RValue_Destroy(result);
    // The reference type goes in the upper 32 bits and the index in the lower 32. The uint32_t
    // cast stops a negative index from sign-extending over the type: -1 fills just the lower half.
    result->i64 = static_cast<int64_t>((uint64_t(kRefTypeVertexBuffer) << 32) | uint32_t(index));
    result->flags = 0;
    result->kind = KIND_REF;
}

namespace {

VERTEX_HANDLER(F_VertexCreateBuffer) {
    RValue_AssignReal(result, -1.0);
    VertexResult_SetRef(result, VertexBuffer_Create(kVertexBufferDefaultSize));
}

VERTEX_HANDLER(F_VertexCreateBufferExt) {
    RValue_AssignReal(result, -1.0);
    const uint32_t size = Arg_GetUInt32(args, argc, 0);
    // A request for 0 or 100 bytes gives a buffer of 256; one for 1000 gives exactly 1000.
    VertexResult_SetRef(result, VertexBuffer_Create(std::max(size, kVertexBufferMinSize)));
}

VERTEX_HANDLER(F_VertexDeleteBuffer) {
    RValue_AssignReal(result, -1.0);
    if (argc != 1) {
        Error_RaiseText("vertex_delete_buffer: Illegal argument count");
        return;
    }
    // An emptied slot counts as no buffer, so deleting the same index twice raises the error,
    // unless a new buffer has taken the slot in between.
    if (!VertexBuffer_Delete(VertexArg_Buffer(args, argc, 0)))
        Error_RaiseText("vertex_delete_buffer: Invalid vertex buffer specified");
}

// The old bytes and capacity stay and are overwritten from the start; the format of earlier
// contents is kept until vertex_end.
VERTEX_HANDLER(F_VertexBegin) {
    const int32_t formatId = VertexArg_Format(args, argc, 1);
    VertexBuffer* b = VertexBuffer_Get(VertexArg_Buffer(args, argc, 0));
    // A frozen buffer has given up its bytes, so there is nothing left to write into.
    if (!b || b->frozen) {
        Error_RaiseText("Illegal vertex buffer specified");
        return;
    }
    const VertexFormat* f = VertexFormat_Find(formatId);
    if (!f) {
        Error_RaiseText("Illegal vertex format specified");
        return;
    }
    // Nothing in the record changes until both arguments have passed. This handler serves both
    // modes, so it resets the progress of both kinds of writer: writtenMask for the checked ones,
    // elementCounter and elementsPerVertex for the release ones.
    b->writtenMask = 0;
    b->buildingFormatId = f->id;
    b->length = 0;
    b->vertexCount = 0;
    b->elementCounter = 0;
    b->elementsPerVertex = uint32_t(f->elementCount);
    b->buildingStride = f->stride;
}

VERTEX_HANDLER(F_VertexEnd) {
    VertexBuffer* b = VertexBuffer_Get(VertexArg_Buffer(args, argc, 0));
    if (!b || b->frozen) {
        Error_RaiseText("Illegal vertex buffer specified.");
        return;
    }
    // A nonzero mask means a vertex was left partly written, say with its position but not its
    // colour. The buffer stays in the building state in that case.
    if (b->writtenMask != 0) {
        Error_RaiseText("Must finish writing vertex before end.");
        return;
    }
    // Copied before buildingFormatId is cleared. From here on the submit check finds a format, and
    // the -1 below lets vertex_freeze accept the buffer.
    b->formatId = b->buildingFormatId;
    b->buildingFormatId = -1;
    b->writtenMask = 0;
    b->buildingStride = 0;
}

VERTEX_HANDLER(F_VertexGetNumber) {
    RValue_AssignReal(result, 0.0);
    if (argc != 1) {
        Error_RaiseText("vertex_get_number: Illegal argument count");
        return;
    }
    const VertexBuffer* b = VertexBuffer_Get(VertexArg_Buffer(args, argc, 0));
    if (!b) {
        Error_RaiseText("vertex_get_number: specified vertex buffer doesn't exists");
        return;
    }
    // Freezing leaves vertexCount in place, so frozen buffers report their count too. vertex_begin
    // sets it back to 0.
    RValue_AssignReal(result, b->vertexCount);
}

VERTEX_HANDLER(F_VertexGetBufferSize) {
    const VertexBuffer* b = VertexBuffer_Get(VertexArg_Buffer(args, argc, 0));
    if (!b) {
        RValue_AssignReal(result, -1.0);
        Error_RaiseText("Vertex Buffer index is out of range");
        return;
    }
    // This is the allocated size, not the bytes in use: a new buffer from vertex_create_buffer
    // reports 32768 while still empty.
    RValue_AssignReal(result, b->capacity);
}

// One script name with its handlers. Both functions below walk these rows, so a built-in added to
// the table is registered and, if it has a release handler, switched as well.
struct Row {
    const char* name;
    BuiltinHandler checked;
    BuiltinHandler release;  // null: one handler for both modes
    int argc;
};

// clang-format off
constexpr Row kRows[] = {
    {"vertex_create_buffer", F_VertexCreateBuffer, nullptr, 0},
    {"vertex_create_buffer_ext", F_VertexCreateBufferExt, nullptr, 1},
    {"vertex_delete_buffer", F_VertexDeleteBuffer, nullptr, 1},
    {"vertex_begin", F_VertexBegin, nullptr, 2},
    {"vertex_end", F_VertexEnd, nullptr, 1},
    {"vertex_position", F_VertexPosition, F_VertexPositionRelease, 3},
    {"vertex_position_3d", F_VertexPosition3d, F_VertexPosition3dRelease, 4},
    {"vertex_colour", F_VertexColour, F_VertexColourRelease, 3},
    {"vertex_color", F_VertexColour, F_VertexColourRelease, 3},
    {"vertex_argb", F_VertexArgb, F_VertexArgbRelease, 2},
    {"vertex_texcoord", F_VertexTexcoord, F_VertexTexcoordRelease, 3},
    {"vertex_normal", F_VertexNormal, F_VertexNormalRelease, 4},
    {"vertex_float1", F_VertexFloat1, F_VertexFloat1Release, 2},
    {"vertex_float2", F_VertexFloat2, F_VertexFloat2Release, 3},
    {"vertex_float3", F_VertexFloat3, F_VertexFloat3Release, 4},
    {"vertex_float4", F_VertexFloat4, F_VertexFloat4Release, 5},
    {"vertex_ubyte4", F_VertexUbyte4, F_VertexUbyte4Release, 5},
    {"vertex_submit", F_VertexSubmit, F_VertexSubmitRelease, 3},
    {"vertex_submit_ext", F_VertexSubmitExt, F_VertexSubmitExtRelease, 5},
    {"vertex_freeze", F_VertexFreeze, F_VertexFreezeRelease, 1},
    {"vertex_get_number", F_VertexGetNumber, nullptr, 1},
    {"vertex_get_buffer_size", F_VertexGetBufferSize, nullptr, 1},
    {"vertex_create_buffer_from_buffer", F_VertexCreateBufferFromBuffer, nullptr, 2},
    {"vertex_create_buffer_from_buffer_ext", F_VertexCreateBufferFromBufferExt, nullptr, 4},
    {"vertex_update_buffer_from_buffer", F_VertexUpdateBufferFromBuffer, nullptr, -1},
    {"vertex_update_buffer_from_vertex", F_VertexUpdateBufferFromVertex, nullptr, -1},
};
// clang-format on

}  // namespace

void VertexFunctions_Init() {
    for (const Row& r : kRows) {
        Builtin_Register(r.name, r.checked, r.argc);
        // Rows without a release handler are not declared, as they run the same code in both
        // modes.
        if (r.release) ReleaseMode_DeclareHandlers(r.name, r.checked, r.release);
    }
}

// Handlers are replaced by name, so VertexFunctions_Init must have registered them first. Rows
// with a single handler are left as they are.
void VertexBuffer_SetReleaseMode(bool on) {
    for (const Row& r : kRows)
        if (r.release) Builtin_ReplaceHandler(r.name, on ? r.release : r.checked);
}
