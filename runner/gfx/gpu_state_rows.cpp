// The single-state gpu_* getters and setters, generated from tables, and the row table of the whole
// gpu_* family in registration order.
#include "runner/core/builtin_args.h"
#include "runner/gfx/gfx_state.h"
#include "runner/core/rvalue.h"
#include "runner/core/runtime_errors.h"
#include "runner/gfx/gpu_state_builtins.h"
#include "runner/gfx/gpu_state_handlers.h"
#include "runner/gfx/render_state.h"
#include "runner/core/base/console.h"

namespace {

// Names the range test that RenderSetter runs on a value before storing it. Two kinds exist
// although both accept the same numbers, because each raises its own error text.
enum class ValueCheck { None, CmpFunc, StencilOp };

// One row describes one single-state setter. A row is found by its position, not by its state id,
// so the order of kRenderSetters is part of the contract with the kSet constants below it.
struct RenderSetterRow {
    int state;
    // The flag decides what gets stored: a boolean row narrows the argument to 1 or 0, while the
    // other rows keep the integer. The blendenable row is an integer row, so an argument of 2 is
    // passed on as 2 and only its getter reduces it to 1.
    bool boolean;  // argument read as a boolean, else as int32
    ValueCheck check;
    // Raised as the error text when the handler gets anything but one argument.
    const char* countMessage;
};

// clang-format off
constexpr RenderSetterRow kRenderSetters[] = {
    {RS::alphatestenable, true, ValueCheck::None, "gpu_set_alphatestenable() - wrong number of parameters (takes a single true/false parameter)"},
    {RS::alphatestref, false, ValueCheck::None, "gpu_set_alphatestref() - wrong number of parameters (takes a single alpha value (0-255) parameter)"},
    {RS::blendenable, false, ValueCheck::None, "gpu_set_blendenable() - wrong number of parameters (takes a single true/false parameter)"},
    {RS::cullmode, false, ValueCheck::None, "gpu_set_cullmode() - should be passed a single parameter"},
    {RS::zfunc, false, ValueCheck::None, "gpu_set_zfunc() - should be passed a single parameter"},
    {RS::ztestenable, false, ValueCheck::None, "gpu_set_ztestenable() - wrong number of parameters (takes a single true/false parameter)"},
    {RS::zwriteenable, true, ValueCheck::None, "gpu_set_zwriteenable() - wrong number of parameters (takes a single true/false parameter)"},
    {RS::stencilenable, true, ValueCheck::None, "gpu_set_stencil_enable() - should be passed a single parameter"},
    {RS::stencilfunc, false, ValueCheck::CmpFunc, "gpu_set_stencil_func() - should be given a single parameter"},
    {RS::stencilref, false, ValueCheck::None, "gpu_set_stencil_ref() - should be given a single parameter"},
    {RS::stencilreadmask, false, ValueCheck::None, "gpu_set_stencil_read_mask() - should be given a single parameter"},
    {RS::stencilwritemask, false, ValueCheck::None, "gpu_set_stencil_write_mask() - should be given a single parameter"},
    {RS::stencilfail, false, ValueCheck::StencilOp, "gpu_set_stencil_fail() - should be passed a single parameter"},
    {RS::stencilzfail, false, ValueCheck::StencilOp, "gpu_set_stencil_depth_fail() - should be passed a single parameter"},
    {RS::stencilpass, false, ValueCheck::StencilOp, "gpu_set_stencil_pass() - should be passed a single parameter"},
};
// Indices into kRenderSetters, in the same order as its rows: kSetZFunc is 4 and the fifth row is
// zfunc. A row added, removed or moved there needs the same change here, or built-ins would
// silently write another state.
enum { kSetAlphaTestEnable, kSetAlphaTestRef, kSetBlendEnable, kSetCullMode, kSetZFunc, kSetZTestEnable,
       kSetZWriteEnable, kSetStencilEnable, kSetStencilFunc, kSetStencilRef, kSetStencilReadMask,
       kSetStencilWriteMask, kSetStencilFail, kSetStencilDepthFail, kSetStencilPass };

// One row describes one getter without arguments, again found by position. The state ids are
// repeated here instead of shared with the setter rows, since the two tables differ in length and
// in their boolean flags.
struct RenderGetterRow {
    int state;
    bool boolean;  // 1 / 0 result, else the state as an unsigned number
    const char* countMessage;
};

// The first fifteen rows follow the order of the setter table. The last four read single blend
// factors, which have no single-state setter in this table. Here blendenable and ztestenable are
// boolean although their setters take integers, so scripts read back 1 for any stored value other
// than zero.
constexpr RenderGetterRow kRenderGetters[] = {
    {RS::alphatestenable, true, "gpu_get_alphatestenable() - shouldn't take any arguments"},
    {RS::alphatestref, false, "gpu_get_alphatestref() - shouldn't take any arguments"},
    {RS::blendenable, true, "gpu_get_blendenable() - shouldn't take any arguments"},
    {RS::cullmode, false, "gpu_get_cullmode() - shouldn't take any arguments"},
    {RS::zfunc, false, "gpu_get_zfunc() - shouldn't take any arguments"},
    {RS::ztestenable, true, "gpu_get_ztestenable() - shouldn't take any arguments"},
    {RS::zwriteenable, true, "gpu_get_zwriteenable() - shouldn't take any arguments"},
    {RS::stencilenable, true, "gpu_get_stencil_enable() - shouldn't take any arguments"},
    {RS::stencilfunc, false, "gpu_get_stencil_func() - shouldn't take any arguments"},
    {RS::stencilref, false, "gpu_get_stencil_ref() - shouldn't take any arguments"},
    {RS::stencilreadmask, false, "gpu_get_stencil_read_mask() - shouldn't take any arguments"},
    {RS::stencilwritemask, false, "gpu_get_stencil_write_mask() - shouldn't take any arguments"},
    {RS::stencilfail, false, "gpu_get_stencil_fail() - shouldn't take any arguments"},
    {RS::stencilzfail, false, "gpu_get_stencil_depth_fail() - shouldn't take any arguments"},
    {RS::stencilpass, false, "gpu_get_stencil_pass() - shouldn't take any arguments"},
    {RS::srcblend, false, "gpu_get_blendmode_src() - shouldn't take any arguments"},
    {RS::destblend, false, "gpu_get_blendmode_dest() - shouldn't take any arguments"},
    {RS::srcblendalpha, false, "gpu_get_blendmode_srcalpha() - shouldn't take any arguments"},
    {RS::destblendalpha, false, "gpu_get_blendmode_destalpha() - shouldn't take any arguments"},
};
// Indices into kRenderGetters, to be kept in step with its rows: kGetSrc is 15, the first row
// after the stencil group. They form a separate enum from the kSet constants because this table is
// longer.
enum { kGetAlphaTestEnable, kGetAlphaTestRef, kGetBlendEnable, kGetCullMode, kGetZFunc, kGetZTestEnable,
       kGetZWriteEnable, kGetStencilEnable, kGetStencilFunc, kGetStencilRef, kGetStencilReadMask,
       kGetStencilWriteMask, kGetStencilFail, kGetStencilDepthFail, kGetStencilPass, kGetSrc, kGetDest,
       kGetSrcAlpha, kGetDestAlpha };

// Sampler values: the two switch forms write two states each.
enum class SamplerValue { Filter, Repeat, Int, Float, Aniso };

// One row serves both forms of a sampler setter: the plain one that writes all samplers and the
// _ext one that takes a stage first. The state field is used for the Int, Float and Aniso kinds;
// Filter and Repeat write a fixed pair of states and ignore it.
struct SamplerSetterRow {
    int state;
    SamplerValue value;
    // Error text for a wrong argument count in the plain form; extMessage below does the same for
    // the form with a stage.
    const char* plainMessage;
    const char* extMessage;
};

// Must keep the same row order as kSamplerGetters, because a single enum indexes both tables.
constexpr SamplerSetterRow kSamplerSetters[] = {
    {SS::magfilter, SamplerValue::Filter, "gpu_set_texfilter() - should be passed a single parameter", "gpu_set_texfilter_ext() - incorrect number of parameters, should be (stage,linear)"},
    {SS::addressu, SamplerValue::Repeat, "gpu_set_texrepeat() - should be passed a single parameter", "gpu_set_texrepeat_ext() - incorrect number of parameters, should be (stage,repeat)"},
    {SS::mipfilter, SamplerValue::Int, "gpu_set_texmipfilter() - should be passed a single parameter", "gpu_set_texmipfilter_ext() - incorrect number of parameters, should be (stage,filter)"},
    {SS::mipbias, SamplerValue::Float, "gpu_set_texmipbias() - should be passed a single parameter", "gpu_set_texmipbias_ext() - incorrect number of parameters, should be (stage,bias)"},
    {SS::mipmip, SamplerValue::Float, "gpu_set_texminmip() - should be passed a single parameter", "gpu_set_texminmip_ext() - incorrect number of parameters, should be (stage,minmip)"},
    {SS::maxmip, SamplerValue::Float, "gpu_set_texmaxmip() - should be passed a single parameter", "gpu_set_texmaxmip_ext() - incorrect number of parameters, should be (stage,maxmip)"},
    {SS::maxaniso, SamplerValue::Aniso, "gpu_set_texmaxaniso() - should be passed a single parameter", "gpu_set_texmaxaniso_ext() - incorrect number of parameters, should be (stage,maxaniso)"},
    {SS::mipenable, SamplerValue::Int, "gpu_set_texmipenable() - should be passed a single parameter", "gpu_set_texmipenable_ext() - incorrect number of parameters, should be (stage,mipenable)"},
};
// Shared by kSamplerSetters and kSamplerGetters, so kTexMaxAniso, which is 6, has to be the
// seventh row in each. A new sampler property therefore needs a row at the same position in both
// tables, even if only one direction is registered.
enum { kTexFilter, kTexRepeat, kTexMipFilter, kTexMipBias, kTexMinMip, kTexMaxMip, kTexMaxAniso, kTexMipEnable };

// The reading counterpart of SamplerSetterRow. Here the state field is used for each kind, because
// a getter reads one state even where the setter wrote two.
struct SamplerGetterRow {
    int state;
    SamplerValue value;
    // The result a script sees when the call is refused, either for its argument count or for a
    // stage out of range. It is 0 for the two switch-like properties and -1 for the numeric ones.
    double initial;
    const char* plainMessage;
    const char* extMessage;
};

// The maxaniso row is Int here, not Aniso, since reading needs no range test and SamplerValueOf
// treats both kinds alike.
constexpr SamplerGetterRow kSamplerGetters[] = {
    {SS::magfilter, SamplerValue::Filter, 0, "gpu_get_texfilter() - shouldn't take any arguments", "gpu_get_texfilter_ext() - wrong number of arguments - should take stage index"},
    {SS::addressu, SamplerValue::Repeat, 0, "gpu_get_texrepeat() - shouldn't take any arguments", "gpu_get_texrepeat_ext() - wrong number of arguments - should take stage index"},
    {SS::mipfilter, SamplerValue::Int, -1, "gpu_get_texmipfilter() - shouldn't take any arguments", "gpu_get_texmipfilter_ext() - incorrect number of parameters, should take stage index"},
    {SS::mipbias, SamplerValue::Float, -1, "gpu_get_texmipbias() - shouldn't take any parameters", "gpu_get_texmipbias_ext() - incorrect number of parameters, should take stage index"},
    {SS::mipmip, SamplerValue::Float, -1, "gpu_get_texminmip() - shouldn't take any parameters", "gpu_get_texminmip_ext() - incorrect number of parameters, should take stage index"},
    {SS::maxmip, SamplerValue::Float, -1, "gpu_get_texmaxmip() - shouldn't take any parameters", "gpu_get_texmaxmip_ext() - should take stage index"},
    {SS::maxaniso, SamplerValue::Int, -1, "gpu_get_texmaxaniso() - shouldn't take any parameters", "gpu_get_texmaxaniso_ext() - should take stage index"},
    {SS::mipenable, SamplerValue::Int, -1, "gpu_get_texmipenable() - shouldn't take any parameters", "gpu_get_texmipenable_ext() - should take stage index"},
};
// clang-format on

bool ValueAllowed(ValueCheck check, int32_t v) {
    // Both checked kinds accept 1 to 8 inclusive, so 8 passes while 0 and 9 raise the error. The
    // error is raised here and not by the caller, which only has to stop when it gets false.
    switch (check) {
    case ValueCheck::CmpFunc:
        if (v >= 1 && v <= 8) return true;
        Error_RaiseText("Invalid argument cmp_func - should be one of the cmpfunc_* constants");
        return false;
    case ValueCheck::StencilOp:
        if (v >= 1 && v <= 8) return true;
        Error_RaiseText("Invalid argument stencil_op - should be one of the stencilop_* constants");
        return false;
    // Unchecked rows let any int32 through, negative numbers included.
    case ValueCheck::None: break;
    }
    return true;
}

// The template argument fixes the row at compile time. That gives each built-in its own plain
// function to put in kGpuRows, where a handler has no other way to learn which state it stands
// for.
template <int I>
GFX3D_HANDLER(RenderSetter) {
    const RenderSetterRow& row = kRenderSetters[I];
    // Set before any check so that each way out leaves a defined result. Nothing overwrites it
    // later, so a successful call also returns -1.
    RValue_AssignReal(result, -1.0);
    // The count is tested before any argument is read. The return carries the void result of the
    // error call, which keeps the state untouched should that call come back.
    if (argc != 1) return Error_RaiseText(row.countMessage);
    const int32_t v = row.boolean ? (Arg_GetBool(args, argc, 0) ? 1 : 0) : Arg_GetInt32(args, argc, 0);
    // ValueAllowed has already raised the error at this point, so the handler just leaves without
    // writing.
    if (!ValueAllowed(row.check, v)) return;
    // States are unsigned words, so a negative argument wraps: -1 is passed on as 4294967295.
    GR_RenderStates().SetRenderState(row.state, static_cast<uint32_t>(v));
}

// Same scheme as RenderSetter, but over kRenderGetters: the row is fixed at compile time and
// supplies the state, the kind of result and the error text.
template <int I>
GFX3D_HANDLER(RenderGetter) {
    const RenderGetterRow& row = kRenderGetters[I];
    // A refused read returns 0, unlike the setters and most sampler getters, which use -1.
    RValue_AssignReal(result, 0.0);
    if (argc != 0) return Error_RaiseText(row.countMessage);
    const uint32_t v = GR_RenderStates().GetRenderState(row.state);
    // A boolean row folds any nonzero word to 1. The others convert the unsigned word to double,
    // which holds every 32-bit value exactly, so a state written as -1 reads back as 4294967295.
    RValue_AssignReal(result, row.boolean ? (v != 0 ? 1.0 : 0.0) : static_cast<double>(v));
}

// One sampler's state(s) from argument i; false when the value is refused.
bool SetSampler(const SamplerSetterRow& row, int stage, const RValue* args, int argc, int i) {
    // The caller must pass a stage within 0 to kSamplerCount - 1, as no test is made here. The
    // index i tells where the value sits: 0 for the plain form and 1 after a stage argument.
    RenderStateManager& m = GR_RenderStates();
    switch (row.value) {
    case SamplerValue::Filter: {
        // One switch drives magnification and minification together, so both states hold the same
        // 1 or 0 afterwards. SamplerValueOf relies on this when it reads only the first of them.
        const uint32_t on = Arg_GetBool(args, argc, i) ? 1 : 0;
        m.SetSamplerState(stage, SS::magfilter, on);
        m.SetSamplerState(stage, SS::minfilter, on);
        return true;
    }
    case SamplerValue::Repeat: {
        // The sense is turned round here: repeat on stores 0 and repeat off stores 1, for both
        // axes. SamplerValueOf applies the opposite mapping, so the two must be changed together.
        const uint32_t clamp = Arg_GetBool(args, argc, i) ? 0 : 1;
        m.SetSamplerState(stage, SS::addressu, clamp);
        m.SetSamplerState(stage, SS::addressv, clamp);
        return true;
    }
    // Sampler states are 32-bit words, so a float goes in as its bit pattern and not as a rounded
    // integer. A bias of 0.5 cast to an integer would become 0.
    case SamplerValue::Float: m.SetSamplerState(stage, row.state, RenderState_FloatBits(Arg_GetFloat(args, argc, i))); return true;
    // Stored without a range test, so a negative number wraps to a large unsigned one.
    case SamplerValue::Int: m.SetSamplerState(stage, row.state, static_cast<uint32_t>(Arg_GetInt32(args, argc, i))); return true;
    case SamplerValue::Aniso: {
        const int32_t v = Arg_GetInt32(args, argc, i);
        // Both ends are allowed: 1 and 16 are stored, 0 and 17 are refused. A refusal only prints
        // to the console and raises no script error, so the script goes on with the old setting.
        if (v < 1 || v > 16) {
            Console_Printf("gpu_set_tex_max_aniso() - value must be between 1 and 16");
            return false;
        }
        m.SetSamplerState(stage, row.state, static_cast<uint32_t>(v));
        return true;
    }
    }
    // Each kind returns inside the switch, so control gets here only with a value outside the
    // enum. It then counts as refused.
    return false;
}

// The plain form: one argument applied to all samplers. Use SamplerSetterExt's registration for a
// single stage; both share the row and SetSampler.
template <int I>
GFX3D_HANDLER(SamplerSetter) {
    const SamplerSetterRow& row = kSamplerSetters[I];
    RValue_AssignReal(result, -1.0);
    if (argc != 1) return Error_RaiseText(row.plainMessage);
    // The argument is read again for each sampler, but its value stays the same, so an anisotropy
    // out of range is refused at sampler 0. The early return then prevents a message per sampler,
    // and no sampler has been changed.
    for (int s = 0; s < kSamplerCount; ++s)
        if (!SetSampler(row, s, args, argc, 0)) return;
}

// The form with a stage: argument 0 is the sampler and argument 1 the value.
template <int I>
GFX3D_HANDLER(SamplerSetterExt) {
    const SamplerSetterRow& row = kSamplerSetters[I];
    RValue_AssignReal(result, -1.0);
    if (argc != 2) return Error_RaiseText(row.extMessage);
    const int32_t stage = Arg_GetInt32(args, argc, 0);
    // A bad anisotropy is thus reported even when the stage is bad too. SetSampler repeats the
    // test later, but by then the value has passed, so the message is not printed twice.
    if (row.value == SamplerValue::Aniso) {
        // The range is checked before the stage.
        const int32_t v = Arg_GetInt32(args, argc, 1);
        if (v < 1 || v > 16) {
            Console_Printf("gpu_set_tex_max_aniso() - value must be between 1 and 16");
            return;
        }
    }
    // A stage out of range is ignored without an error or a console message. This is the check
    // that SetSampler depends on.
    if (stage < 0 || stage >= kSamplerCount) return;
    SetSampler(row, stage, args, argc, 1);
}

// Turns a stored word back into the number that the matching setter takes. The stage must already
// be in range, which both getters see to: one passes 0, the other tests its argument.
double SamplerValueOf(const SamplerGetterRow& row, int stage) {
    const uint32_t v = GR_RenderStates().GetSamplerState(stage, row.state);
    switch (row.value) {
    // The row names magfilter, so this reports magnification alone. If a snapshot gave minfilter
    // another value, this getter would not show it.
    case SamplerValue::Filter: return v == 1 ? 1.0 : 0.0;
    // Undoes the inversion in SetSampler: setting repeat to true stores 0, which reads as 1.0
    // here. Only addressu is looked at.
    case SamplerValue::Repeat: return v == 0 ? 1.0 : 0.0;
    // Reads the word as float bits again. Returning it as an integer would hand the script the raw
    // pattern.
    case SamplerValue::Float: return RenderState_BitsFloat(v);
    case SamplerValue::Int:
    case SamplerValue::Aniso: break;
    }
    return static_cast<double>(v);
}

// The plain getter speaks for sampler 0 only. After a gpu_set_*_ext call on stage 3 it still
// returns the value of stage 0, so it does not tell whether all samplers agree.
template <int I>
GFX3D_HANDLER(SamplerGetter) {
    const SamplerGetterRow& row = kSamplerGetters[I];
    RValue_AssignReal(result, row.initial);
    if (argc != 0) return Error_RaiseText(row.plainMessage);
    RValue_AssignReal(result, SamplerValueOf(row, 0));
}

// Reads the sampler given by the single argument, through the same SamplerValueOf conversion as
// the plain form.
template <int I>
GFX3D_HANDLER(SamplerGetterExt) {
    const SamplerGetterRow& row = kSamplerGetters[I];
    RValue_AssignReal(result, row.initial);
    if (argc != 1) return Error_RaiseText(row.extMessage);
    const int32_t stage = Arg_GetInt32(args, argc, 0);
    // The result already holds the row's initial value, so a bad stage gives 0 for the filter and
    // repeat getters and -1 for the rest, with no error raised.
    if (stage < 0 || stage >= kSamplerCount) return;
    RValue_AssignReal(result, SamplerValueOf(row, stage));
}

// clang-format off
constexpr BuiltinFunctionEntry kGpuRows[] = {
    {"gpu_set_sprite_cull", F_GpuSetSpriteCull, 1},
    {"gpu_set_stencil_enable", RenderSetter<kSetStencilEnable>, 1},
    {"gpu_set_stencil_func", RenderSetter<kSetStencilFunc>, 1},
    {"gpu_set_stencil_ref", RenderSetter<kSetStencilRef>, 1},
    {"gpu_set_stencil_read_mask", RenderSetter<kSetStencilReadMask>, 1},
    {"gpu_set_stencil_write_mask", RenderSetter<kSetStencilWriteMask>, 1},
    {"gpu_set_stencil_fail", RenderSetter<kSetStencilFail>, 1},
    {"gpu_set_stencil_depth_fail", RenderSetter<kSetStencilDepthFail>, 1},
    {"gpu_set_stencil_pass", RenderSetter<kSetStencilPass>, 1},
    {"gpu_set_blendenable", RenderSetter<kSetBlendEnable>, 1},
    {"gpu_set_depth", F_GpuSetDepth, 1},
    {"gpu_set_ztestenable", RenderSetter<kSetZTestEnable>, 1},
    {"gpu_set_zfunc", RenderSetter<kSetZFunc>, 1},
    {"gpu_set_zwriteenable", RenderSetter<kSetZWriteEnable>, 1},
    {"gpu_set_fog", F_GpuSetFog, -1},
    {"gpu_set_cullmode", RenderSetter<kSetCullMode>, 1},
    {"gpu_set_blendmode", F_GpuSetBlendMode, 1},
    {"gpu_set_blendmode_ext", F_GpuSetBlendModeExt, -1},
    {"gpu_set_blendmode_ext_sepalpha", F_GpuSetBlendModeExtSepAlpha, -1},
    {"gpu_set_blendequation", F_GpuSetBlendEquation, 1},
    {"gpu_set_blendequation_sepalpha", F_GpuSetBlendEquationSepAlpha, 1},
    {"gpu_set_colorwriteenable", F_GpuSetColourWriteEnable, -1},
    {"gpu_set_colourwriteenable", F_GpuSetColourWriteEnable, -1},
    {"gpu_set_alphatestenable", RenderSetter<kSetAlphaTestEnable>, 1},
    {"gpu_set_alphatestref", RenderSetter<kSetAlphaTestRef>, 1},
    {"gpu_set_texfilter", SamplerSetter<kTexFilter>, 1},
    {"gpu_set_texfilter_ext", SamplerSetterExt<kTexFilter>, 2},
    {"gpu_set_texrepeat", SamplerSetter<kTexRepeat>, 1},
    {"gpu_set_texrepeat_ext", SamplerSetterExt<kTexRepeat>, 2},
    {"gpu_set_tex_filter", SamplerSetter<kTexFilter>, 1},
    {"gpu_set_tex_filter_ext", SamplerSetterExt<kTexFilter>, 2},
    {"gpu_set_tex_repeat", SamplerSetter<kTexRepeat>, 1},
    {"gpu_set_tex_repeat_ext", SamplerSetterExt<kTexRepeat>, 2},
    {"gpu_set_tex_mip_filter", SamplerSetter<kTexMipFilter>, 1},
    {"gpu_set_tex_mip_filter_ext", SamplerSetterExt<kTexMipFilter>, 2},
    {"gpu_set_tex_mip_bias", SamplerSetter<kTexMipBias>, 1},
    {"gpu_set_tex_mip_bias_ext", SamplerSetterExt<kTexMipBias>, 2},
    {"gpu_set_tex_min_mip", SamplerSetter<kTexMinMip>, 1},
    {"gpu_set_tex_min_mip_ext", SamplerSetterExt<kTexMinMip>, 2},
    {"gpu_set_tex_max_mip", SamplerSetter<kTexMaxMip>, 1},
    {"gpu_set_tex_max_mip_ext", SamplerSetterExt<kTexMaxMip>, 2},
    {"gpu_set_tex_max_aniso", SamplerSetter<kTexMaxAniso>, 1},
    {"gpu_set_tex_max_aniso_ext", SamplerSetterExt<kTexMaxAniso>, 2},
    {"gpu_set_tex_mip_enable", SamplerSetter<kTexMipEnable>, 1},
    {"gpu_set_tex_mip_enable_ext", SamplerSetterExt<kTexMipEnable>, 2},
    {"gpu_get_sprite_cull", F_GpuGetSpriteCull, 0},
    {"gpu_get_stencil_enable", RenderGetter<kGetStencilEnable>, 0},
    {"gpu_get_stencil_func", RenderGetter<kGetStencilFunc>, 0},
    {"gpu_get_stencil_ref", RenderGetter<kGetStencilRef>, 0},
    {"gpu_get_stencil_read_mask", RenderGetter<kGetStencilReadMask>, 0},
    {"gpu_get_stencil_write_mask", RenderGetter<kGetStencilWriteMask>, 0},
    {"gpu_get_stencil_fail", RenderGetter<kGetStencilFail>, 0},
    {"gpu_get_stencil_depth_fail", RenderGetter<kGetStencilDepthFail>, 0},
    {"gpu_get_stencil_pass", RenderGetter<kGetStencilPass>, 0},
    {"gpu_get_blendenable", RenderGetter<kGetBlendEnable>, 0},
    {"gpu_get_depth", F_GpuGetDepth, 0},
    {"gpu_get_ztestenable", RenderGetter<kGetZTestEnable>, 0},
    {"gpu_get_zfunc", RenderGetter<kGetZFunc>, 0},
    {"gpu_get_zwriteenable", RenderGetter<kGetZWriteEnable>, 0},
    {"gpu_get_fog", F_GpuGetFog, 0},
    {"gpu_get_cullmode", RenderGetter<kGetCullMode>, 0},
    {"gpu_get_blendmode", F_GpuGetBlendMode, 0},
    {"gpu_get_blendmode_ext", F_GpuGetBlendModeExt, 0},
    {"gpu_get_blendmode_ext_sepalpha", F_GpuGetBlendModeExtSepAlpha, 0},
    {"gpu_get_blendmode_src", RenderGetter<kGetSrc>, 0},
    {"gpu_get_blendmode_dest", RenderGetter<kGetDest>, 0},
    {"gpu_get_blendmode_srcalpha", RenderGetter<kGetSrcAlpha>, 0},
    {"gpu_get_blendmode_destalpha", RenderGetter<kGetDestAlpha>, 0},
    {"gpu_get_blendequation", F_GpuGetBlendEquation, 0},
    {"gpu_get_blendequation_sepalpha", F_GpuGetBlendEquationSepAlpha, 0},
    {"gpu_get_colorwriteenable", F_GpuGetColourWriteEnable, 0},
    {"gpu_get_colourwriteenable", F_GpuGetColourWriteEnable, 0},
    {"gpu_get_alphatestenable", RenderGetter<kGetAlphaTestEnable>, 0},
    {"gpu_get_alphatestref", RenderGetter<kGetAlphaTestRef>, 0},
    {"gpu_get_texfilter", SamplerGetter<kTexFilter>, 0},
    {"gpu_get_texfilter_ext", SamplerGetterExt<kTexFilter>, 1},
    {"gpu_get_texrepeat", SamplerGetter<kTexRepeat>, 0},
    {"gpu_get_texrepeat_ext", SamplerGetterExt<kTexRepeat>, 1},
    {"gpu_get_tex_filter", SamplerGetter<kTexFilter>, 0},
    {"gpu_get_tex_filter_ext", SamplerGetterExt<kTexFilter>, 1},
    {"gpu_get_tex_repeat", SamplerGetter<kTexRepeat>, 0},
    {"gpu_get_tex_repeat_ext", SamplerGetterExt<kTexRepeat>, 1},
    {"gpu_get_tex_mip_filter", SamplerGetter<kTexMipFilter>, 0},
    {"gpu_get_tex_mip_filter_ext", SamplerGetterExt<kTexMipFilter>, 1},
    {"gpu_get_tex_mip_bias", SamplerGetter<kTexMipBias>, 0},
    {"gpu_get_tex_mip_bias_ext", SamplerGetterExt<kTexMipBias>, 1},
    {"gpu_get_tex_min_mip", SamplerGetter<kTexMinMip>, 0},
    {"gpu_get_tex_min_mip_ext", SamplerGetterExt<kTexMinMip>, 1},
    {"gpu_get_tex_max_mip", SamplerGetter<kTexMaxMip>, 0},
    {"gpu_get_tex_max_mip_ext", SamplerGetterExt<kTexMaxMip>, 1},
    {"gpu_get_tex_max_aniso", SamplerGetter<kTexMaxAniso>, 1},  // registered one above what the handler takes
    {"gpu_get_tex_max_aniso_ext", SamplerGetterExt<kTexMaxAniso>, 2},
    {"gpu_get_tex_mip_enable", SamplerGetter<kTexMipEnable>, 0},
    {"gpu_get_tex_mip_enable_ext", SamplerGetterExt<kTexMipEnable>, 1},
    {"gpu_push_state", F_GpuPushState, 0},
    {"gpu_pop_state", F_GpuPopState, 0},
    {"gpu_get_state", F_GpuGetState, 0},
    {"gpu_set_state", F_GpuSetState, 1},
    {"gpu_set_scissor", F_GpuSetScissor, -1},
    {"gpu_get_scissor", F_GpuGetScissor, 0},
};
// clang-format on

}  // namespace

// Hands over the whole table at once. Several names are aliases that share a handler, such as
// gpu_set_texfilter with gpu_set_tex_filter and the color with the colour spelling, so a change to
// one handler shows under both names. Handlers that accept varying argument lists, such as the fog
// and scissor setters, are entered with -1 as their count.
void GpuState_RegisterRows() { Builtin_RegisterRows(kGpuRows); }

// The flag is stored in the sense of culling being off, and it lives in the graphics state, not in
// the render state manager. The gpu_get_state map is built from the manager's states, so it does
// not carry this flag.
uint8_t GR_SpriteCullOff() { return Gfx_State().spriteCullOff; }
void GR_SetSpriteCullOff(uint8_t off) { Gfx_State().spriteCullOff = off; }
