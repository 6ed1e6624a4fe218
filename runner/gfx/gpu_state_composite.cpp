// The composite gpu_* built-ins: blend modes and equations, colour writes, fog, drawing depth,
// sprite culling, scissor and the state stack.
#include "runner/core/rvalue_real_array.h"
#include "runner/core/builtin_args.h"
#include "runner/core/draw_state.h"
#include "runner/core/rvalue.h"
#include "runner/core/rvalue_array.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/struct_members.h"
#include "runner/gfx/batcher.h"
#include "runner/gfx/gfx3d_builtins_values.h"
#include "runner/gfx/gpu_state_builtins.h"
#include "runner/gfx/gpu_state_handlers.h"
#include "runner/gfx/gpu_state_struct.h"
#include "runner/gfx/render_state.h"
#include "runner/gfx/texture_device.h"
#include "runner/core/core_state.h"

namespace {

// The blend, colour-write, fog and state-stack built-ins go through this manager; depth, sprite
// culling and scissor are kept elsewhere.
RenderStateManager& M() { return GR_RenderStates(); }

// The n values of a built-in that takes them as n arguments or as one array (of exactly n, or of at
// least n when atLeast). Null after raising the form's message.
const RValue* ValueList(const RValue* args, int argc, int n, bool atLeast, const char* arrayMessage,
                        const char* countMessage) {
    // Both forms come back as a plain run of n values, which callers read with n as the count. The
    // pointer borrows the arguments or the array's storage, so it is neither kept nor freed. A
    // single argument has to mean the array form, so n must be above 1.
    if (argc == n) return args;
    if (argc == 1) {
        const RValueArray* a = RValue_Kind(&args[0]) == KIND_ARRAY ? args[0].arr : nullptr;
        // With atLeast, extra elements are ignored: three elements pass for n = 2 and the first
        // two count. Without it the same array is turned down, as is a null one.
        if (a && (atLeast ? a->length >= n : a->length == n)) return a->elements;
        Error_RaiseText(arrayMessage);
        return nullptr;
    }
    Error_RaiseText(countMessage);
    return nullptr;
}

// Equation 1 and unlisted numbers share operation 0. EquationOfBlendOp is the inverse and has to
// change with this table: equation 5 is stored as 2, and 2 reads back as 5.
uint32_t BlendOpOfEquation(int32_t equation) {
    switch (equation) {
    case 2: return 4;
    case 3: return 1;
    case 4: return 3;
    case 5: return 2;
    default: return 0;
    }
}

// An operation outside 0..4 reads as equation 1, the same answer as operation 0.
double EquationOfBlendOp(uint32_t op) {
    switch (op) {
    case 0: return 1;
    case 4: return 2;
    case 1: return 3;
    case 3: return 4;
    case 2: return 5;
    default: return 1;
    }
}

// Getters store a default result before calling this, so that default stands when they return
// after the error.
bool NoArguments(int argc, const char* message) {
    if (argc == 0) return true;
    Error_RaiseText(message);
    return false;
}

}  // namespace

GFX3D_HANDLER(F_GpuSetBlendMode) {
    // Stored first so that every way out, the error included, leaves -1; the other setters here do
    // the same.
    RValue_AssignReal(result, -1.0);
    if (argc != 1) return Error_RaiseText("gpu_set_blendmode() - should be passed a single parameter");
    // These are the values of mode 0, which an unlisted mode also gets. The cases change only what
    // differs: mode 1 becomes 5, 2, 0 and mode 4 becomes 2, 2, 3.
    uint32_t src = 5, dest = 6, op = 0;
    switch (Arg_GetInt32(args, argc, 0)) {
    case 1: dest = 2; break;
    case 2: dest = 4; break;
    case 3: src = 1, dest = 4; break;
    case 4: src = 2, dest = 2, op = 3; break;
    case 5: dest = 2, op = 2; break;
    default: break;
    }
    M().SetRenderState(RS::srcblend, src);
    M().SetRenderState(RS::destblend, dest);
    M().SetRenderState(RS::blendop, op);
    // Alpha gets the colour values too, besides the separate flag being cleared: F_GpuGetBlendMode
    // compares the two factor pairs and answers -1 when they differ.
    M().SetRenderState(RS::srcblendalpha, src);
    M().SetRenderState(RS::destblendalpha, dest);
    M().SetRenderState(RS::blendopalpha, op);
    M().SetRenderState(RS::sepalphaenable, 0);
}

GFX3D_HANDLER(F_GpuSetBlendModeExt) {
    RValue_AssignReal(result, -1.0);
    const RValue* v = ValueList(args, argc, 2, true, "gpu_set_blendmode_ext() - invalid array (must be 2 values)",
                                "gpu_set_blendmode_ext() - should be passed two parameters");
    if (!v) return;
    // The factors are passed on as the script numbers them, with no table or range check here. The
    // blend operations are not touched, so an equation set earlier stays, whereas
    // F_GpuSetBlendMode replaces it.
    const auto src = static_cast<uint32_t>(Arg_GetInt32(v, 2, 0));
    const auto dest = static_cast<uint32_t>(Arg_GetInt32(v, 2, 1));
    M().SetRenderState(RS::srcblend, src);
    M().SetRenderState(RS::srcblendalpha, src);
    M().SetRenderState(RS::destblend, dest);
    M().SetRenderState(RS::destblendalpha, dest);
    M().SetRenderState(RS::sepalphaenable, 0);
}

GFX3D_HANDLER(F_GpuSetBlendModeExtSepAlpha) {
    RValue_AssignReal(result, -1.0);
    const RValue* v =
        ValueList(args, argc, 4, false, "gpu_set_blendmode_ext_sepalpha() - invalid array (must be 4 values)",
                  "gpu_set_blendmode_ext_sepalpha() - should be passed four parameters");
    if (!v) return;
    const int states[4] = {RS::srcblend, RS::destblend, RS::srcblendalpha, RS::destblendalpha};
    uint32_t values[4];
    // All four values are converted before the first state is set. Their order is that of states:
    // colour source and destination, then alpha source and destination.
    for (int i = 0; i < 4; ++i) values[i] = static_cast<uint32_t>(Arg_GetInt32(v, 4, i));
    for (int i = 0; i < 4; ++i) M().SetRenderState(states[i], values[i]);
    M().SetRenderState(RS::sepalphaenable, 1);
}

GFX3D_HANDLER(F_GpuSetBlendEquation) {
    RValue_AssignReal(result, -1.0);
    if (argc != 1) return Error_RaiseText("gpu_set_blendequation() - should be passed a single parameter");
    // Only the operations change; the source and destination factors stay as last set.
    const uint32_t op = BlendOpOfEquation(Arg_GetInt32(args, argc, 0));
    M().SetRenderState(RS::blendop, op);
    M().SetRenderState(RS::blendopalpha, op);
    M().SetRenderState(RS::sepalphaenable, 0);
}

GFX3D_HANDLER(F_GpuSetBlendEquationSepAlpha) {
    RValue_AssignReal(result, -1.0);
    if (argc != 2) return Error_RaiseText("gpu_set_blendequation_sepalpha() - should be passed two parameters");
    const uint32_t op = BlendOpOfEquation(Arg_GetInt32(args, argc, 0));
    const uint32_t opAlpha = BlendOpOfEquation(Arg_GetInt32(args, argc, 1));
    M().SetRenderState(RS::blendop, op);
    M().SetRenderState(RS::blendopalpha, opAlpha);
    // Set even when both equations are equal. The alpha factors are left as last stored, whichever
    // built-in set them.
    M().SetRenderState(RS::sepalphaenable, 1);
}

GFX3D_HANDLER(F_GpuSetColourWriteEnable) {
    RValue_AssignReal(result, -1.0);
    const RValue* v = ValueList(args, argc, 4, false, "gpu_set_colourwriteenable() - invalid array (must be 4 values)",
                                "gpu_set_colourwriteenable() - should be passed four parameters");
    if (!v) return;
    uint32_t mask = 0;
    // Value i becomes bit i, and any nonzero number counts as on: 1, 0, 1, 1 gives 1 + 4 + 8 = 13.
    for (int i = 0; i < 4; ++i)
        if (Arg_GetInt32(v, 4, i) != 0) mask |= 1u << i;
    M().SetRenderState(RS::colorwriteenable, mask);
}

GFX3D_HANDLER(F_GpuSetFog) {
    RValue_AssignReal(result, -1.0);
    const RValue* v = ValueList(args, argc, 4, false, "gpu_set_fog() - invalid array (must be 4 values)",
                                "gpu_set_fog() - wrong number of parameters (parameters are (enable, color, start, end))");
    if (!v) return;
    const int32_t enable = Arg_GetInt32(v, 4, 0);
    const uint32_t colour = static_cast<uint32_t>(Arg_GetInt32(v, 4, 1));
    const float start = Arg_GetFloat(v, 4, 2), end = Arg_GetFloat(v, 4, 3);
    // Switching fog off writes this state alone, so the previous colour and range remain stored
    // and F_GpuGetFog still reports them.
    M().SetRenderState(RS::fogenable, static_cast<uint32_t>(enable));
    if (enable == 0) return;
    // The top byte is replaced by 0xFF, so colour 255 is stored as 0xFF0000FF. Render states are
    // 32-bit integers, so start and end are stored as the bit patterns of their floats.
    M().SetRenderState(RS::fogcolor, (colour & 0xFFFFFFu) | 0xFF000000u);
    M().SetRenderState(RS::fogstart, RenderState_FloatBits(start));
    M().SetRenderState(RS::fogend, RenderState_FloatBits(end));
}

GFX3D_HANDLER(F_GpuSetDepth) {
    RValue_AssignReal(result, -1.0);
    if (argc != 1) return Error_RaiseText("gpu_set_depth() - wrong number of parameters (takes a single numeric parameter)");
    Core_State().draw.depth = Arg_GetFloat(args, argc, 0);  // unclamped, unlike Graphics_SetDepth
}

GFX3D_HANDLER(F_GpuSetSpriteCull) {
    RValue_AssignReal(result, -1.0);
    if (argc != 1) return Error_RaiseText("gpu_set_sprite_cull() - should be given a single parameter");
    // The flag has the opposite sense to the argument: true stores 0, which means culling is on.
    // F_GpuGetSpriteCull turns it round again.
    GR_SetSpriteCullOff(Arg_GetBool(args, argc, 0) ? 0 : 1);
}

GFX3D_HANDLER(F_GpuSetScissor) {
    RValue_AssignReal(result, -1.0);
    // Vertices already batched belong to the old rectangle, so they are drawn before it changes.
    VertexBuilder_Flush();
    int32_t r[4];
    if (argc == 4) {
        for (int i = 0; i < 4; ++i) r[i] = Arg_GetInt32(args, argc, i);
    } else if (argc == 1 && RValue_Kind(&args[0]) == KIND_OBJECT) {
        // A struct that gives no rectangle leaves the scissor as it was, as do other argument
        // forms; the result is -1 either way.
        if (!GpuState_ReadRect(args[0].obj, r)) return;
    } else {
        return;
    }
    GR_D3D_SetScissor(r[0], r[1], r[2], r[3]);
}

GFX3D_HANDLER(F_GpuGetBlendMode) {
    RValue_AssignReal(result, -1.0);
    if (!NoArguments(argc, "gpu_get_blendmode() - shouldn't take any arguments")) return;
    const uint32_t src = M().GetRenderState(RS::srcblend), dest = M().GetRenderState(RS::destblend);
    // One mode number cannot describe different colour and alpha factors, so the -1 stored above
    // stands, for instance after F_GpuSetBlendModeExtSepAlpha was given unequal pairs.
    if (src != M().GetRenderState(RS::srcblendalpha) || dest != M().GetRenderState(RS::destblendalpha)) return;
    double mode = -1;
    // The mode is matched on the factor pair alone: 5 and 6, as left by mode 0, give 0. A pair
    // outside these four, such as 2 and 2, gives -1.
    if (src == 1 && dest == 4) mode = 3;
    else if (src == 5 && dest == 2) mode = 1;
    else if (src == 5 && dest == 4) mode = 2;
    else if (src == 5 && dest == 6) mode = 0;
    RValue_AssignReal(result, mode);
}

GFX3D_HANDLER(F_GpuGetBlendModeExt) {
    RValue_AssignReal(result, 0.0);
    if (!NoArguments(argc, "gpu_get_blendmode_ext() - shouldn't take any arguments")) return;
    // Reports the colour factors only; the alpha pair is read through
    // F_GpuGetBlendModeExtSepAlpha.
    const double v[2] = {double(M().GetRenderState(RS::srcblend)), double(M().GetRenderState(RS::destblend))};
    RValue_MakeRealArray(result, v, 2);
}

GFX3D_HANDLER(F_GpuGetBlendModeExtSepAlpha) {
    RValue_AssignReal(result, 0.0);
    if (!NoArguments(argc, "gpu_get_blendmode_ext_sepalpha() - shouldn't take any arguments")) return;
    // The order is the setter's, so a script can hand this array straight back to
    // F_GpuSetBlendModeExtSepAlpha.
    const double v[4] = {double(M().GetRenderState(RS::srcblend)), double(M().GetRenderState(RS::destblend)),
                         double(M().GetRenderState(RS::srcblendalpha)), double(M().GetRenderState(RS::destblendalpha))};
    RValue_MakeRealArray(result, v, 4);
}

GFX3D_HANDLER(F_GpuGetBlendEquation) {
    RValue_AssignReal(result, 0.0);
    if (!NoArguments(argc, "gpu_get_blendequation() - shouldn't take any arguments")) return;
    RValue_AssignReal(result, EquationOfBlendOp(M().GetRenderState(RS::blendop)));
}

GFX3D_HANDLER(F_GpuGetBlendEquationSepAlpha) {
    RValue_AssignReal(result, 0.0);
    if (!NoArguments(argc, "gpu_get_blendequation_sepalpha() - shouldn't take any arguments")) return;
    // Colour comes first and alpha second, like the setter's two arguments.
    const double v[2] = {EquationOfBlendOp(M().GetRenderState(RS::blendop)),
                         EquationOfBlendOp(M().GetRenderState(RS::blendopalpha))};
    RValue_MakeRealArray(result, v, 2);
}

GFX3D_HANDLER(F_GpuGetColourWriteEnable) {
    RValue_AssignReal(result, 0.0);
    if (!NoArguments(argc, "gpu_get_colorwriteenable_r() - shouldn't take any arguments")) return;
    const uint32_t mask = M().GetRenderState(RS::colorwriteenable);
    double v[4];
    // Undoes the setter's packing: mask 13 gives 1, 0, 1, 1, an array the setter takes as it is.
    for (int i = 0; i < 4; ++i) v[i] = (mask >> i) & 1u;
    RValue_MakeRealArray(result, v, 4);
}

GFX3D_HANDLER(F_GpuGetFog) {
    // The colour keeps the top byte the setter gave it, so 255 comes back as 4278190335. Passing
    // the array back still works, since the setter masks that byte off and sets it again.
    const double v[4] = {M().GetRenderState(RS::fogenable) != 0 ? 1.0 : 0.0, double(M().GetRenderState(RS::fogcolor)),
                         RenderState_BitsFloat(M().GetRenderState(RS::fogstart)),
                         RenderState_BitsFloat(M().GetRenderState(RS::fogend))};
    RValue_MakeRealArray(result, v, 4);
}

GFX3D_HANDLER(F_GpuGetDepth) {
    RValue_AssignReal(result, 0.0);
    if (!NoArguments(argc, "gpu_get_depth() - shouldn't take any arguments")) return;
    RValue_AssignReal(result, Core_State().draw.depth);
}

GFX3D_HANDLER(F_GpuGetSpriteCull) {
    RValue_AssignReal(result, 0.0);
    if (!NoArguments(argc, "gpu_get_sprite_cull() - shouldn't take any arguments")) return;
    RValue_AssignReal(result, GR_SpriteCullOff() == 0 ? 1.0 : 0.0);
}

GFX3D_HANDLER(F_GpuGetScissor) {
    int r[4];
    GR_D3D_GetScissor(r);
    GpuState_MakeRect(result, r);
}

// Neither stack handler reads its arguments or writes result; the stack itself belongs to the
// render-state manager.
GFX3D_HANDLER(F_GpuPushState) { M().PushState(); }
GFX3D_HANDLER(F_GpuPopState) { M().PopState(false); }
