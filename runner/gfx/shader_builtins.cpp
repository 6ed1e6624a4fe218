// The shader_* and texture stage built-ins over the shader table.
#include "runner/gfx/shader_builtins.h"

#include <climits>
#include <vector>

#include "runner/core/builtin_args.h"
#include "runner/core/ref_types.h"
#include "runner/core/rvalue.h"
#include "runner/core/rvalue_array.h"
#include "runner/core/runtime_errors.h"
#include "runner/gfx/batcher.h"
#include "runner/gfx/gfx3d_builtins_handlers.h"
#include "runner/core/builtin_table.h"
#include "runner/gfx/matrix.h"
#include "runner/gfx/shader.h"
#include "runner/gfx/texture_device.h"
#include "runner/gfx/texture_table.h"
#include "runner/core/buffers/buffer_table.h"
#include "runner/core/buffers/ibuffer.h"

namespace {

// Run by the uniform setters before they write. The setters act on the current shader's program,
// so a pending selection has to be committed first or the value would land in the previous shader.
void CommitIfChanged() {
    // The flush does not depend on a shader change: vertices already queued must be drawn with the
    // old uniform values before a setter replaces them.
    VertexBuilder_Flush();
    if (Shader_Changed()) Shader_Commit();
}

// The shader argument: a slot of the table (possibly empty); false after raising.
bool ShaderHandle(const RValue* args, int argc, int* out) {
    *out = Arg_GetInt32(args, argc, 0);
    if (*out >= 0 && *out < Shader_Count()) return true;
    Error_RaiseText("Illegal shader handle");
    return false;
}

// Index -1 selects no shader; other indices outside the table raise and leave the selection alone.
// No flush is needed here because Shader_Commit flushes before it switches, and an unchanged
// selection keeps the batch going.
GFX3D_HANDLER(F_ShaderSet) {
    const int32_t index = Arg_GetInt32(args, argc, 0);
    if (index != -1 && (index < 0 || index >= Shader_Count())) return Error_RaiseText("Illegal shader handle");
    Shader_SetPending(index == -1 ? nullptr : Shader_Get(index));
    if (Shader_Changed()) Shader_Commit();
}

// Unlike shader_set, -1 is an error here, and the message carries the index.
GFX3D_HANDLER(F_ShaderGetName) {
    const int32_t index = Arg_GetInt32(args, argc, 0);
    if (index < 0 || index >= Shader_Count()) return Error_Raise("Illegal shader index %d", index);
    RValue_AssignString(result, Shader_GetName(index));
}

GFX3D_HANDLER(F_ShaderReset) {
    VertexBuilder_Flush();
    Shader_SetPending(nullptr);
    if (Shader_Changed()) Shader_Commit();
}

// Answers from the pending selection, not the current one, so it is right even between
// Shader_SetPending and the commit. No shader gives -1.
GFX3D_HANDLER(F_ShaderCurrent) {
    const Shader* s = Shader_Pending();
    RValue_AssignReal(result, s ? s->index : -1);
}

// The result is -1 before the handle is checked, so a raised error still leaves a defined value,
// and one that the setters ignore when it is passed on to them.
GFX3D_HANDLER(F_ShaderGetUniform) {
    RValue_AssignReal(result, -1);
    int index;
    if (!ShaderHandle(args, argc, &index)) return;
    RValue_AssignReal(result, Shader_FindUniform(Shader_Get(index), Arg_GetString(args, argc, 1)));
}

GFX3D_HANDLER(F_ShaderGetSamplerIndex) {
    RValue_AssignReal(result, -1);
    int index;
    if (!ShaderHandle(args, argc, &index)) return;
    RValue_AssignReal(result, Shader_FindSampler(Shader_Get(index), Arg_GetString(args, argc, 1)));
}

// Values start at argument 1, after the uniform index, and missing ones become 0. A call with (u,
// 5, 6) has argc 3: values are {5, 6, 0, 0} and the setters pass a count of 2.
void ReadUpToFour(const RValue* args, int argc, double values[4]) {
    for (int i = 0; i < 4; ++i) values[i] = i + 1 < argc ? Arg_GetReal(args, argc, i + 1) : 0.0;
}

GFX3D_HANDLER(F_ShaderSetUniformI) {
    CommitIfChanged();
    double v[4];
    ReadUpToFour(args, argc, v);
    Shader_SetUniformI(Arg_GetInt32(args, argc, 0), argc - 1, v);
}

GFX3D_HANDLER(F_ShaderSetUniformF) {
    CommitIfChanged();
    double v[4];
    ReadUpToFour(args, argc, v);
    Shader_SetUniformF(Arg_GetInt32(args, argc, 0), argc - 1, v);
}

// Returns the array held by the argument itself, not a copy, so callers must not free it. On null
// the error has already been raised and the caller just returns.
const RValueArray* ArrayArg(const RValue* args, int argc) {
    if (argc < 2 || RValue_Kind(&args[1]) != KIND_ARRAY) {
        Error_RaiseText("Illegal argument type");
        return nullptr;
    }
    return args[1].arr;
}

// The type is checked before the commit but the length after it, so an empty array raises with the
// batch already flushed and a pending shader already made current.
GFX3D_HANDLER(F_ShaderSetUniformIArray) {
    const RValueArray* a = ArrayArg(args, argc);
    if (!a) return;
    CommitIfChanged();
    if (a->length <= 0) return Error_RaiseText("Illegal array count");
    std::vector<int32_t> v(static_cast<size_t>(a->length));
    // The elements are read as if they were an argument list of a->length entries, which gives
    // them the same conversion as ordinary arguments.
    for (int i = 0; i < a->length; ++i) v[i] = Arg_GetInt32(a->elements, a->length, i);
    Shader_SetUniformIArray(Arg_GetInt32(args, argc, 0), a->length, v.data());
}

GFX3D_HANDLER(F_ShaderSetUniformFArray) {
    const RValueArray* a = ArrayArg(args, argc);
    if (!a) return;
    CommitIfChanged();
    if (a->length <= 0) return Error_RaiseText("Illegal array count");
    std::vector<float> v(static_cast<size_t>(a->length));
    for (int i = 0; i < a->length; ++i) v[i] = static_cast<float>(Arg_GetReal(a->elements, a->length, i));
    Shader_SetUniformFArray(Arg_GetInt32(args, argc, 0), a->length, v.data());
}

// Reads count 32-bit floats from a byte offset in the buffer. Every argument check comes before
// CommitIfChanged, so a bad call leaves the batch and the shader selection as they were.
GFX3D_HANDLER(F_ShaderSetUniformFBuffer) {
    const int32_t uniform = Arg_GetInt32(args, argc, 0);
    // Invalid references are let through quietly here so that the failed lookup below raises the
    // error, with the index in it.
    const int32_t bufferIndex = Arg_GetRefIndex(args, argc, 1, kRefTypeBuffer, INT32_MAX, nullptr,
                                                {.allowInvalid = true, .quiet = true});
    IBuffer* buffer = Buffer_Lookup(bufferIndex);
    if (!buffer) return Error_Raise("Illegal Buffer Index %d", bufferIndex);
    const int32_t offset = Arg_GetInt32(args, argc, 2);
    const int32_t count = Arg_GetInt32(args, argc, 3);
    if (offset < 0) return Error_Raise("Illegal Buffer Offset %d", offset);
    // Summed in 64 bits, because 4 * count can overflow an int32_t. Offset 8 with count 4 needs a
    // buffer of at least 24 bytes.
    if (count <= 0 || int64_t(offset) + 4 * int64_t(count) > buffer->m_Size)
        return Error_Raise("Illegal Buffer Count %d. Trying to read outside of the buffer.", count);
    CommitIfChanged();
    std::vector<float> v(static_cast<size_t>(count));
    // One value is reused for every Peek; it is initialised before the first and destroyed once
    // after the last.
    RValue value;
    RValue_InitUnset(&value);
    for (int32_t i = 0; i < count; ++i) {
        buffer->Peek(offset + 4 * i, eBufferType_F32, &value);
        v[i] = static_cast<float>(Arg_GetReal(&value, 1, 0));
    }
    RValue_Destroy(&value);
    Shader_SetUniformFArray(uniform, count, v.data());
}

// Takes no matrix from the caller: it sends matrix 2 of the five that Shader_UploadMatrices also
// reads, as it stands at the time of the call.
GFX3D_HANDLER(F_ShaderSetUniformMatrix) {
    CommitIfChanged();
    Matrix world;
    GR_Matrix_Get(2, &world);
    Shader_SetUniformMatrix(Arg_GetInt32(args, argc, 0), 1, world.m);
}

GFX3D_HANDLER(F_ShaderSetUniformMatrixArray) {
    const RValueArray* a = ArrayArg(args, argc);
    if (!a) return;
    CommitIfChanged();
    if (a->length < 16) return Error_RaiseText("Illegal array count");
    // Only whole matrices are sent: 40 elements make 2 matrices and the last 8 elements are
    // ignored.
    const int matrices = a->length / 16;
    std::vector<float> v(static_cast<size_t>(matrices) * 16);
    for (int i = 0; i < matrices * 16; ++i) v[i] = static_cast<float>(Arg_GetReal(a->elements, a->length, i));
    Shader_SetUniformMatrix(Arg_GetInt32(args, argc, 0), matrices, v.data());
}

// Tests the recorded error only; it does not ask whether the shader has a program.
GFX3D_HANDLER(F_ShaderIsCompiled) {
    RValue_AssignReal(result, 0);
    int index;
    if (!ShaderHandle(args, argc, &index)) return;
    const Shader* s = Shader_Get(index);
    RValue_AssignReal(result, s && !s->hasError ? 1 : 0);  // an empty slot is not compiled
}

GFX3D_HANDLER(F_ShadersAreSupported) { RValue_AssignReal(result, 1); }

// A texture id, or a registered texture-page entry handle; -1 when neither.
TexturePage* ResolveTexture(int64_t value, bool* unbind) {
    *unbind = false;
    // Values that fit an int are tried as texture ids first. Larger ones cannot be ids and go
    // straight to the handle lookup, which also keeps the cast below from truncating them.
    if (value >= INT32_MIN && value <= INT32_MAX) {
        if (TexturePage* p = GR_Texture_Fetch(static_cast<int>(value), {.pendingOk = true, .synchronous = true}))
            return p;
        // An id below the slot count that has no page means "no texture". With 10 slots, 3 without
        // a page unbinds, while 12 goes on to the handle lookup.
        if (value == -1 || value < GR_Texture_SlotCount()) {
            *unbind = true;
            return nullptr;
        }
    }
    // An unknown handle returns null with unbind still false, so the caller can tell it from a
    // request to clear the stage.
    const TexturePageEntry* tpe = GR_Texture_TpeFromHandle(value);
    return tpe ? GR_Texture_Fetch(tpe->texture, {.pendingOk = true, .synchronous = true}) : nullptr;
}

// Flushes first so that queued vertices are drawn with the texture they were queued under. If the
// value resolves to nothing, or to a page without a device texture, the stage keeps its binding.
GFX3D_HANDLER(F_TextureSetStage) {
    VertexBuilder_Flush();
    const int32_t stage = Arg_GetInt32(args, argc, 0);
    bool unbind = false;
    TexturePage* page = ResolveTexture(Arg_GetInt64(args, argc, 1), &unbind);
    if (page && page->texture) GR_D3D_SetTexture(stage, page->texture);
    else if (unbind) GR_D3D_SetTexture(stage, nullptr);
}

// The result stays 1 when no page is found; the unbind answer has no use here.
GFX3D_HANDLER(F_TextureGetTexelWidth) {
    RValue_AssignReal(result, 1);
    bool unbind = false;
    if (TexturePage* p = ResolveTexture(Arg_GetInt64(args, argc, 0), &unbind)) RValue_AssignReal(result, p->texelWidth);
}

GFX3D_HANDLER(F_TextureGetTexelHeight) {
    RValue_AssignReal(result, 1);
    bool unbind = false;
    if (TexturePage* p = ResolveTexture(Arg_GetInt64(args, argc, 0), &unbind)) RValue_AssignReal(result, p->texelHeight);
}

// clang-format off
constexpr BuiltinFunctionEntry kShaderRows[] = {
    {"shader_set", F_ShaderSet, 1},
    {"shader_get_name", F_ShaderGetName, 1},
    {"shader_reset", F_ShaderReset, 1},
    {"shader_current", F_ShaderCurrent, 0},
    {"shader_get_uniform", F_ShaderGetUniform, 2},
    {"shader_get_sampler_index", F_ShaderGetSamplerIndex, 2},
    {"shader_set_uniform_i", F_ShaderSetUniformI, -1},
    {"shader_set_uniform_i_array", F_ShaderSetUniformIArray, 2},
    {"shader_set_uniform_f", F_ShaderSetUniformF, -1},
    {"shader_set_uniform_f_array", F_ShaderSetUniformFArray, 2},
    {"shader_set_uniform_f_buffer", F_ShaderSetUniformFBuffer, 4},
    {"shader_set_uniform_matrix", F_ShaderSetUniformMatrix, 1},
    {"shader_set_uniform_matrix_array", F_ShaderSetUniformMatrixArray, 2},
    {"shader_is_compiled", F_ShaderIsCompiled, 1},
    {"shaders_are_supported", F_ShadersAreSupported, 0},
    {"texture_set_stage", F_TextureSetStage, 2},
    {"texture_get_texel_width", F_TextureGetTexelWidth, 1},
    {"texture_get_texel_height", F_TextureGetTexelHeight, 1},
};
// clang-format on

}  // namespace

// The last column of a row is the argument count; -1 marks the two setters that work from argc
// instead.
void ShaderFunctions_Init() { Builtin_RegisterRows(kShaderRows); }
