// The animation-curve family of the resource built-ins: curves found, made and destroyed, channels
// and points made as structs for scripts to store into each other, and channels evaluated.
// Installed into the resource table's animation-curve rows.
#include "runner/sequences/anim_curve_builtins.h"

#include <cstring>

#include "runner/assets/resource_builtins.h"
#include "runner/core/builtin_args.h"
#include "runner/core/ref_types.h"
#include "runner/core/rvalue_string.h"
#include "runner/core/runtime_errors.h"
#include "runner/sequences/anim_curve.h"
#include "runner/sequences/anim_curve_manager.h"

namespace {

void ResultReal(RValue* result, double value) { SeqProp_Real(result, value); }

// A curve struct (whether or not still in the table) or a strict, range-checked curve reference.
CAnimCurve* AnimCurve_FromArg(const RValue* args, int argc, int i) {
    // A missing argument gives the same null as a wrong one, so callers need a single null check
    // and can call this before args[i] is known to exist.
    if (i >= argc) return nullptr;
    const RValue* v = &args[i];
    if (RValue_Kind(v) == KIND_OBJECT) return Sequence_As<CAnimCurve>(v->obj);
    // The limit is the number of slots, not of curves: with 4 slots and 3 curves, index 3 may pass
    // the range check and still meet an empty slot, for which GetCurve gives null.
    int32_t index = Arg_GetRefIndex(args, argc, i, kRefTypeAnimCurve, AnimCurveManager::Capacity(), nullptr);
    return AnimCurveManager::GetCurve(index);
}

// The first channel of the curve with exactly this name, and its position; -1 when none.
int32_t ChannelPosition(const CAnimCurve* curve, const char* name) {
    // A null name ends the loop at once and gives -1. Null and unnamed channels are skipped but
    // keep their place in the count: in {null, "x", "y"}, "y" is at 2.
    for (size_t i = 0; name && i < curve->channels.size(); ++i) {
        const CAnimCurveChannel* ch = curve->channels[i];
        if (ch && ch->name.Get() && std::strcmp(ch->name.Get(), name) == 0) return int32_t(i);
    }
    return -1;
}

void F_Create(RValue* result, QBObjectBase*, QBObjectBase*, int, RValue*) {
    CAnimCurve* curve = AnimCurveManager::CreateCurve();
    if (!curve) {
        Error_Raise("animcurve_create() - could not create new curve");
        ResultReal(result, -1);
        return;
    }
    // The table has already made the curve a collector root, so it lives on when the script drops
    // the struct, until it is destroyed or the table is cleared.
    SeqProp_Object(result, curve);
}

void F_Destroy(RValue* result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    // Set first so that each early return leaves -1; nothing overwrites it later, so a successful
    // destroy also returns -1.
    ResultReal(result, -1);
    if (argc != 1) Error_Raise("animcurve_destroy() - requires a curve ID or object");
    CAnimCurve* curve = AnimCurve_FromArg(args, argc, 0);
    if (!curve) {
        Error_Raise("animcurve_destroy() - specified curve not valid");
        return;
    }
    // A game-data curve's slot is its asset index. Were the slot freed, the next CreateCurve could
    // put a script's curve there and the asset index would name the wrong curve.
    if (curve->fromGameData) {
        Error_Raise("animcurve_destroy() - can't delete a curve created in the IDE");
        return;
    }
    // This gives up only the slot and the root. A struct the script still holds is accepted by
    // AnimCurve_FromArg afterwards, while animcurve_exists answers 0 for it.
    AnimCurveManager::DestroyCurve(curve);
}

void F_Exists(RValue* result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    ResultReal(result, -1);
    if (argc != 1) {
        Error_Raise("animcurve_exists() - requires an animcurve ID or struct");
        return;
    }
    if (RValue_Kind(&args[0]) == KIND_OBJECT) {
        QBObjectBase* o = args[0].obj;
        // The kind alone is not enough: a destroyed curve keeps its kind but is no longer found in
        // the table.
        ResultReal(result, Object_Kind(o) == OBJECT_KIND_ANIMCURVE && AnimCurveManager::Contains(o) ? 1 : 0);
        return;
    }
    // A bad id is a normal question here and should answer 0, so the lookup is asked to be quiet;
    // GetCurve does its own bounds check on whatever index comes back.
    int32_t index = Arg_GetRefIndex(args, argc, 0, kRefTypeAnimCurve, 0, nullptr,
                                    {.allowInvalid = true, .quiet = true});
    ResultReal(result, AnimCurveManager::GetCurve(index) ? 1 : 0);
}

void F_Get(RValue* result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    ResultReal(result, -1);
    if (argc != 1) Error_Raise("animcurve_get() - requires a curve ID");
    CAnimCurve* curve = AnimCurve_FromArg(args, argc, 0);
    if (!curve) {
        Error_Raise("animcurve_get() - specified curve not valid");
        return;
    }
    SeqProp_Object(result, curve);
}

void F_GetChannel(RValue* result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    ResultReal(result, -1);
    if (argc != 2) {
        Error_Raise("animcurve_get_channel() - wrong number of arguments");
        return;
    }
    CAnimCurve* curve = nullptr;
    if (RValue_Kind(&args[0]) == KIND_OBJECT) {
        curve = Sequence_As<CAnimCurve>(args[0].obj);
        if (!curve) {
            Error_Raise("animcurve_get_channel() - invalid object specified as curve object (either null or wrong type)");
            return;
        }
    } else {
        // Takes a plain integer, without the reference type and range checks of AnimCurve_FromArg;
        // GetCurve turns an index outside the table into null.
        curve = AnimCurveManager::GetCurve(Arg_GetInt32(args, argc, 0));
    }
    // An id without a curve returns -1 and raises nothing, unlike a bad struct above.
    if (!curve) return;
    if (RValue_Kind(&args[1]) == KIND_STRING) {
        int32_t at = ChannelPosition(curve, RValueString_Text(args[1].str));
        // An unknown name also leaves -1 without an error, so scripts can probe for a channel by
        // name; a bad number raises instead.
        if (at >= 0) SeqProp_Object(result, curve->channels[size_t(at)]);
        return;
    }
    int32_t i = Arg_GetInt32(args, argc, 1);
    // With 3 channels, 0 to 2 pass. Both bounds must hold before the index is cast to size_t
    // below.
    if (i < 0 || i >= int32_t(curve->channels.size())) {
        Error_Raise("animcurve_get_channel() - specified channel index out of range");
        return;
    }
    if (!curve->channels[size_t(i)]) {
        Error_Raise("animcurve_get_channel() - specified channel is invalid");
        return;
    }
    SeqProp_Object(result, curve->channels[size_t(i)]);
}

void F_GetChannelIndex(RValue* result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    ResultReal(result, -1);
    if (argc != 2) {
        Error_Raise("animcurve_get_channel_index() - wrong number of arguments");
        return;
    }
    CAnimCurve* curve = AnimCurve_FromArg(args, argc, 0);
    if (!curve) {
        Error_Raise("animcurve_get() - specified curve not valid");
        return;
    }
    if (RValue_Kind(&args[1]) != KIND_STRING) {
        Error_Raise("animcurve_get_channel() - second parameter must be channel name");
        return;
    }
    // The position counts null entries too, so it can be handed to animcurve_get_channel as its
    // channel number.
    ResultReal(result, ChannelPosition(curve, RValueString_Text(args[1].str)));
}

void F_ChannelNew(RValue* result, QBObjectBase*, QBObjectBase*, int, RValue*) {
    // The channel belongs to no curve yet and gets no root here, unlike a curve from
    // animcurve_create; a curve marks it once it is among that curve's channels.
    SeqProp_Object(result, new CAnimCurveChannel());
}

void F_PointNew(RValue* result, QBObjectBase*, QBObjectBase*, int, RValue*) {
    SeqProp_Object(result, new CCurvePoint());
}

void F_ChannelEvaluate(RValue* result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    // Failure gives 0 here, not -1, the same value Evaluate returns for a channel without samples.
    ResultReal(result, 0);
    if (argc != 2) {
        Error_Raise("animcurvechannel_evaluate() - wrong number of arguments");
        return;
    }
    auto* channel = RValue_Kind(&args[0]) == KIND_OBJECT ? Sequence_As<CAnimCurveChannel>(args[0].obj) : nullptr;
    if (!channel) {
        Error_Raise("animcurvechannel_evaluate() - first parameter is not valid animation curve channel");
        return;
    }
    // Evaluate may rebuild the sample table first, so this call can change the channel. It also
    // clamps x: 1.5 reads the curve at 1.
    ResultReal(result, channel->Evaluate(Arg_GetFloat(args, argc, 1)));
}

const NamedHandler kAnimCurveBuiltins[] = {
    {"animcurve_create", F_Create},
    {"animcurve_destroy", F_Destroy},
    {"animcurve_exists", F_Exists},
    {"animcurve_get", F_Get},
    {"animcurve_get_channel", F_GetChannel},
    {"animcurve_get_channel_index", F_GetChannelIndex},
    {"animcurve_channel_new", F_ChannelNew},
    {"animcurve_point_new", F_PointNew},
    {"animcurve_channel_evaluate", F_ChannelEvaluate},
};

// The variable exists only to make the install call run during static initialization, before any
// script can look up these names.
[[maybe_unused]] const bool g_installed = ResourceFunctions_InstallAnimCurveHandlers(kAnimCurveBuiltins);

}  // namespace

// The span views a static array, so it stays valid for the whole run.
std::span<const NamedHandler> AnimCurveBuiltins() { return kAnimCurveBuiltins; }
