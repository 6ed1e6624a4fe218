/*
 * Script handlers that create and inspect FX objects, read and write their parameters, and attach
 * them to room layers, published as one table of names and handlers. A handler first stores a
 * default in the result, then checks the argument count, resolves the FX object or layer, and only
 * then acts, so an early return still leaves a defined value. Parameter work is passed on to the
 * effect instance, while the single-layer flag is a member of its host. The layer handlers look
 * layers up in the target room and keep that room's set of FX layers in step with attaching and
 * clearing.
 */
#include "runner/draw/effects/fx_builtins.h"

#include <string>

#include "runner/core/builtin_args.h"
#include "runner/core/gc.h"
#include "runner/core/rvalue_array.h"
#include "runner/core/rvalue_convert.h"
#include "runner/core/rvalue_local.h"
#include "runner/core/runtime_errors.h"
#include "runner/draw/effects/effect_instance.h"
#include "runner/draw/effects/effect_type.h"
#include "runner/draw/effects/effects_manager.h"
#include "runner/layers/layer_builtins_args.h"
#include "runner/layers/layer_scripts.h"

namespace {

void Real(RValue* result, double v) { RValue_AssignReal(result, v); }

// The old value is released before v is read, so v must not be the result itself.
void Copy(RValue* result, const RValue* v) {
    RValue_Release(result);
    RValue_CopyInit(result, v);
}

// The FX object args[i], or null after raising "<name>() - <what> should be an FX object".
EffectInstance* FxArg(const RValue* args, int argc, int i, const char* name, const char* what) {
    // The index is tested first, so a missing argument is never read and raises the same error as
    // one of the wrong type.
    EffectInstance* fx = i < argc ? EffectInstance_From(&args[i]) : nullptr;
    if (!fx) Error_Raise("%s() - %s should be an FX object", name, what);
    return fx;
}

CRoomLayer* LayerArg(const RValue* args, int argc) {
    // The layer is looked up in the target room, and callers must test for null.
    return Layer_FromArgument(RoomLayerManager::GetTargetRoom(), args, argc, 0);
}

void F_FxCreate(RValue* result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    Real(result, -1);
    if (!Arg_CountOk(argc == 1)) return;
    if (EffectInstance* fx = EffectsManager::CreateInstance(Arg_GetString(args, argc, 0))) {
        // The default -1 is released only once an instance exists, so a failed creation still
        // returns -1.
        RValue_Release(result);
        RValue_InitObject(result, fx);
    }
}

void F_FxGetName(RValue* result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    Real(result, -1);
    if (!Arg_CountOk(argc == 1)) return;
    EffectInstance* fx = FxArg(args, argc, 0, "fx_get_name", "parameter");
    if (!fx || !fx->Type()) return;
    RValue_Release(result);
    RValue_InitString(result, fx->Type()->name.c_str());
}

void F_FxGetParameterNames(RValue* result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    Real(result, -1);
    if (!Arg_CountOk(argc == 1)) return;
    if (EffectInstance* fx = FxArg(args, argc, 0, "fx_get_parameter_names", "parameter"))
        fx->GetParameterNames(result);
}

void F_FxGetParameter(RValue* result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    Real(result, -1);
    if (!Arg_CountOk(argc == 2)) return;
    EffectInstance* fx = FxArg(args, argc, 0, "fx_get_parameter", "first parameter");
    if (!fx) return;
    // A null from the lookup leaves the -1 in place and raises no error.
    if (const RValue* v = fx->GetParameter(Arg_GetString(args, argc, 1))) Copy(result, v);
}

void F_FxGetParameters(RValue* result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    Real(result, -1);
    if (!Arg_CountOk(argc == 1)) return;
    if (EffectInstance* fx = FxArg(args, argc, 0, "fx_get_parameters", "parameter")) fx->GetParameters(result);
}

void F_FxGetSingleLayer(RValue* result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    // The default here is 0 rather than -1, so a failed call reads as "not single layer".
    Real(result, 0);
    if (!Arg_CountOk(argc == 1)) return;
    EffectInstance* fx = FxArg(args, argc, 0, "fx_get_single_layer", "parameter");
    const RValue* v = fx ? fx->FindHostMember("vhAffectsSingleLayerOnly") : nullptr;
    // An unset member counts as off and is never converted to a bool.
    if (v && RValue_Kind(v) != KIND_UNSET && RValue_ToBool(v)) Real(result, 1);
}

void F_FxSetParameter(RValue* result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    Real(result, -1);
    if (!Arg_CountOk(argc >= 3)) return;
    EffectInstance* fx = FxArg(args, argc, 0, "fx_set_parameter", "first parameter");
    if (!fx) return;
    // A std::string must not be built from a null pointer, so a null name becomes an empty one.
    const std::string name = Arg_GetString(args, argc, 1) ? Arg_GetString(args, argc, 1) : "";
    // A single value is passed on as it is, so an array given by the script is not wrapped in
    // another.
    if (argc == 3) {
        fx->SetParameter(name.c_str(), &args[2]);
        return;
    }
    LocalValue values;
    values->arr = RValueArray::Create();
    values->flags = 0;
    values->kind = KIND_ARRAY;
    // Writing from the highest index down gives the array its full length at the first store: with
    // three values argc is 5, and i = 4, 3, 2 fills elements 2, 1, 0.
    for (int i = argc - 1; i >= 2; --i) RValue_SetArrayElement(values.get(), &args[i], nullptr, i - 2);
    fx->SetParameter(name.c_str(), values.get());
}

void F_FxSetParameters(RValue* result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    Real(result, -1);
    if (!Arg_CountOk(argc == 2)) return;
    EffectInstance* fx = FxArg(args, argc, 0, "fx_set_parameters", "first parameter");
    if (!fx) return;
    // The kind is checked before obj is read, since obj has meaning only for an object value.
    if (RValue_Kind(&args[1]) != KIND_OBJECT || !args[1].obj)
        return Error_RaiseText("fx_set_parameters() - second parameter should be a parameter struct");
    fx->SetParameters(args[1].obj);
}

void F_FxSetSingleLayer(RValue* result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    Real(result, -1);
    if (!Arg_CountOk(argc == 2)) return;
    EffectInstance* fx = FxArg(args, argc, 0, "fx_set_single_layer", "first parameter");
    // The flag lives on the host, so an instance without one has nowhere to keep it and the call
    // changes nothing.
    if (!fx || !fx->Host()) return;
    RValue on{};
    on.real = Arg_GetBool(args, argc, 1) ? 1 : 0;
    on.kind = KIND_BOOL;
    fx->Host()->SetMemberValue("vhAffectsSingleLayerOnly", &on, MEMBER_ENUMERABLE | MEMBER_CONFIGURABLE | MEMBER_WRITABLE);
}

void F_LayerSetFx(RValue* result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    Real(result, -1);
    if (!Arg_CountOk(argc == 2)) return;
    // Tested before the layer lookup, so a wrong second argument raises its error even when the
    // layer does not exist.
    if (!EffectsManager::IsEffectInstance(&args[1]))
        return Error_RaiseText("layer_set_fx() - second parameter should be an FX object");
    CRoomLayer* layer = LayerArg(args, argc);
    if (!layer) return;
    CRoomLayer_SetEffect(layer, &args[1]);
    // Attaching also enters the layer's id in the room's FX layers; layer_clear_fx takes it out
    // again, and the two calls must stay paired.
    if (RoomLayers* room = RoomLayerManager::GetTargetRoom()) room->AddFXLayer(layer->id);
}

void F_LayerGetFx(RValue* result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    Real(result, -1);
    if (!Arg_CountOk(argc == 1)) return;
    CRoomLayer* layer = LayerArg(args, argc);
    // The slot may hold undefined after layer_clear_fx, so its content is checked before it is
    // copied out.
    if (layer && EffectsManager::IsEffectInstance(&layer->effect)) Copy(result, &layer->effect);
}

void F_LayerClearFx(RValue* result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    Real(result, -1);
    if (!Arg_CountOk(argc == 1)) return;
    CRoomLayer* layer = LayerArg(args, argc);
    if (!layer) return;
    RValue undefined{};
    undefined.kind = KIND_UNDEFINED;
    // Clearing goes through the same setter as attaching, with undefined in place of an FX object.
    CRoomLayer_SetEffect(layer, &undefined);
    if (RoomLayers* room = RoomLayerManager::GetTargetRoom()) room->RemoveFXLayer(layer->id);
}

void F_LayerEnableFx(RValue* result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    Real(result, -1);
    if (!Arg_CountOk(argc == 2)) return;
    // Only the request flag changes; the effect stays attached, so it can be switched back on
    // without being set again.
    if (CRoomLayer* layer = LayerArg(args, argc)) layer->effectEnabledRequested = Arg_GetBool(args, argc, 1);
}

void F_LayerFxIsEnabled(RValue* result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    // A wrong argument count or an unknown layer therefore reads as enabled.
    Real(result, 1);
    if (!Arg_CountOk(argc == 1)) return;
    if (CRoomLayer* layer = LayerArg(args, argc)) Real(result, layer->effectEnabledRequested ? 1 : 0);
}

constexpr EffectBuiltinRow kRows[] = {
    {"fx_create", F_FxCreate},
    {"fx_get_name", F_FxGetName},
    {"fx_get_parameter_names", F_FxGetParameterNames},
    {"fx_get_parameter", F_FxGetParameter},
    {"fx_get_parameters", F_FxGetParameters},
    {"fx_get_single_layer", F_FxGetSingleLayer},
    {"fx_set_parameter", F_FxSetParameter},
    {"fx_set_parameters", F_FxSetParameters},
    {"fx_set_single_layer", F_FxSetSingleLayer},
    {"layer_set_fx", F_LayerSetFx},
    {"layer_get_fx", F_LayerGetFx},
    {"layer_clear_fx", F_LayerClearFx},
    {"layer_enable_fx", F_LayerEnableFx},
    {"layer_fx_is_enabled", F_LayerFxIsEnabled},
};

}  // namespace

// The span points into a table with static storage, so it stays valid after the call and nothing
// is copied.
std::span<const EffectBuiltinRow> EffectBuiltins_Rows() { return kRows; }
