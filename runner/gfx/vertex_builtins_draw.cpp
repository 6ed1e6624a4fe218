// vertex_submit, vertex_submit_ext and vertex_freeze, checked and release forms.
#include "runner/core/builtin_args.h"
#include "runner/core/runtime_errors.h"
#include "runner/gfx/vertex_buffer.h"
#include "runner/gfx/vertex_builtins_args.h"

namespace {

// Handles the script calls that draw a vertex buffer or freeze it. The checked submits share
// CheckSubmit, which takes its messages from a SubmitTexts so that each error names the right
// built-in, and then pass the slot index on to VertexBuffer_Submit. The release submits skip those
// checks and rely on the ones VertexBuffer_Submit makes itself. Both freeze forms accept only an
// unfrozen buffer that is not being written, since freezing takes its bytes away.
struct SubmitTexts {
    const char* argc;
    const char* buffer;
    const char* unfinished;
    const char* type;
};
constexpr SubmitTexts kSubmit{"vertex_submit: Illegal argument count", "vertex_submit: Illegal vertex buffer specified.",
                              "vertex_submit: Must finish with vertex_end() before submitting.",
                              "vertex_submit: Primitive type error."};
constexpr SubmitTexts kSubmitExt{"vertex_submit_ext: Illegal argument count",
                                 "vertex_submit_ext: Illegal vertex buffer specified.",
                                 "vertex_submit_ext: Must finish with vertex_end() before submitting.",
                                 "vertex_submit_ext: Primitive type error."};

// The checks both submits share: the buffer index, or -1 after an error.
int32_t CheckSubmit(RValue* result, int argc, RValue* args, int wantArgc, const SubmitTexts& t) {
    // Set first, so the result is already -1 on each error path; a successful submit leaves it at
    // -1 too.
    RValue_AssignReal(result, -1.0);
    if (argc != wantArgc) {
        Error_RaiseText(t.argc);
        return -1;
    }
    const int32_t index = VertexArg_Buffer(args, argc, 0);
    const VertexBuffer* b = VertexBuffer_Get(index);
    if (!b) {
        Error_RaiseText(t.buffer);
        return -1;
    }
    // VertexBuffer_Create starts formatId at -1 and vertex_end fills it in, so a buffer that was
    // never finished stops here.
    if (b->formatId == -1) {
        Error_RaiseText(t.unfinished);
        return -1;
    }
    // Frozen buffers are drawn from their device buffer, which cannot turn a fan into a list.
    const int type = Arg_GetInt32(args, argc, 1);
    // Type 6 passes for an unfrozen buffer and is refused for a frozen one; 0 and 7 are refused
    // for both.
    if (type < 1 || type > (b->frozen ? 5 : 6)) {
        Error_RaiseText(t.type);
        return -1;
    }
    // VertexBuffer_Get returned a buffer, so the index is at least 0 and cannot be confused with
    // the -1 of an error.
    return index;
}

constexpr char kNegativeOffset[] = "vertex_submit_ext: offset cannot be a negative number!";

}  // namespace

VERTEX_HANDLER(F_VertexSubmit) {
    const int32_t index = CheckSubmit(result, argc, args, 3, kSubmit);
    if (index < 0) return;
    // First 0 and count -1 select the whole buffer.
    VertexBuffer_Submit(index, Arg_GetInt32(args, argc, 1), Arg_GetInt64(args, argc, 2), 0, -1);
}

VERTEX_HANDLER(F_VertexSubmitExt) {
    const int32_t index = CheckSubmit(result, argc, args, 5, kSubmitExt);
    if (index < 0) return;
    const int32_t first = Arg_GetInt32(args, argc, 3);
    if (first < 0) {
        Error_RaiseText(kNegativeOffset);
        return;
    }
    // A negative count draws everything from first on: with 10 vertices and first 4, a count of -1
    // draws 6 and a count of 3 draws 3.
    VertexBuffer_Submit(index, Arg_GetInt32(args, argc, 1), Arg_GetInt64(args, argc, 2), first,
                        Arg_GetInt32(args, argc, 4));
}

VERTEX_HANDLER(F_VertexSubmitRelease) {
    RValue_AssignReal(result, -1.0);
    // A missing buffer is still reported by VertexBuffer_Submit. The primitive type goes through
    // unchecked; a frozen buffer given type 6 draws nothing there.
    VertexBuffer_Submit(VertexArg_Buffer(args, argc, 0), Arg_GetInt32(args, argc, 1), Arg_GetInt64(args, argc, 2), 0,
                        -1);
}

VERTEX_HANDLER(F_VertexSubmitExtRelease) {
    RValue_AssignReal(result, -1.0);
    const int32_t first = Arg_GetInt32(args, argc, 3);
    // Kept in the release form because VertexBuffer_Submit returns without a message for a
    // negative first.
    if (first < 0) {
        Error_RaiseText(kNegativeOffset);
        return;
    }
    VertexBuffer_Submit(VertexArg_Buffer(args, argc, 0), Arg_GetInt32(args, argc, 1), Arg_GetInt64(args, argc, 2),
                        first, Arg_GetInt32(args, argc, 4));
}

VERTEX_HANDLER(F_VertexFreeze) {
    RValue_AssignReal(result, -1.0);
    if (argc != 1) {
        Error_RaiseText("vertex_freeze: Illegal argument count");
        return;
    }
    VertexBuffer* b = VertexBuffer_Get(VertexArg_Buffer(args, argc, 0));
    if (!b || b->frozen) {
        Error_RaiseText("vertex_freeze: Illegal vertex buffer specified.");
        return;
    }
    // Freezing in the middle of building would upload partial contents and leave the writers
    // without bytes.
    if (b->buildingFormatId != -1) {
        Error_RaiseText("vertex_freeze: must end the vertex builder first");
        return;
    }
    // Gives 0 on success. If the device buffer cannot be made the result is -1 and the buffer can
    // still be written.
    RValue_AssignReal(result, VertexBuffer_Freeze(b));
}

// Without the reports, but a missing, frozen or unfinished buffer is still left alone (-1).
VERTEX_HANDLER(F_VertexFreezeRelease) {
    RValue_AssignReal(result, -1.0);
    VertexBuffer* b = VertexBuffer_Get(VertexArg_Buffer(args, argc, 0));
    if (b && !b->frozen && b->buildingFormatId == -1) RValue_AssignReal(result, VertexBuffer_Freeze(b));
}
