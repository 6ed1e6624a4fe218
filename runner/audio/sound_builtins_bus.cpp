// The bus and effect rows of the sound built-ins: they hand out and take the bus and effect structs.
#include <vector>

#include "runner/audio/audio_bus_struct.h"
#include "runner/audio/audio_effect_struct.h"
#include "runner/audio/audio_interface.h"
#include "runner/audio/sound_builtin_values.h"
#include "runner/audio/sound_builtins_internal.h"
#include "runner/core/builtin_args.h"
#include "runner/core/builtin_table.h"
#include "runner/core/rvalue.h"
#include "runner/core/rvalue_convert.h"
#include "runner/core/runtime_errors.h"

namespace {

// The bus struct of argument i; anything else is refused with the argument error.
AudioBusStruct* BusArg(const RValue* args, int argc, int i) {
    // A missing argument is looked at as an undefined value, so a call that is too short gets the
    // same error as a wrong type and args is not read past argc.
    RValue undefined{};
    undefined.kind = KIND_UNDEFINED;
    const RValue* v = i < argc ? &args[i] : &undefined;
    // The value's kind is tested before obj is used, and the object's kind before the cast; the
    // static_cast relies on both.
    if (RValue_Kind(v) == KIND_OBJECT && Object_Kind(v->obj) == OBJECT_KIND_AUDIO_BUS)
        return static_cast<AudioBusStruct*>(v->obj);
    // i counts from 0 but the message from 1: index 1 is reported as argument 2. Callers must
    // still test for nullptr.
    Error_Raise("%s argument %d incorrect type (%s) expecting a %s", Builtin_CurrentName(), i + 1, RValue_KindName(v),
                "Struct.AudioBus");
    return nullptr;
}

}  // namespace

void Sound_EmitterGetBus(RValue* r, QBObjectBase*, QBObjectBase*, int argc, RValue* a) {
    if (SoundResult_NoAudio(r)) return;
    int handle = -1;
    // On failure the result is a null object, and the -1 in handle is not looked up.
    if (Audio_ReportError(QBAL_EmitterGetBus(Arg_GetInt32(a, argc, 0), &handle)) != QBAL_OK)
        return SoundResult_Object(r, nullptr);
    SoundResult_Object(r, AudioBus_FindStruct(handle));
}

void Sound_EmitterBus(RValue* r, QBObjectBase*, QBObjectBase*, int argc, RValue* a) {
    if (SoundResult_NoAudio(r)) return;
    int emitter = Arg_GetInt32(a, argc, 0);
    // A refused bus skips the engine call, so the emitter's bus is not set.
    if (AudioBusStruct* bus = BusArg(a, argc, 1)) Audio_ReportError(QBAL_EmitterSetBus(emitter, bus->GetHandle()));
}

void Sound_BusCreate(RValue* r, QBObjectBase*, QBObjectBase*, int, RValue*) {
    if (SoundResult_NoAudio(r)) return;
    SoundResult_Object(r, AudioBus_Create());
}

void Sound_BusGetEmitters(RValue* r, QBObjectBase*, QBObjectBase*, int argc, RValue* a) {
    if (SoundResult_NoAudio(r)) return;
    std::vector<int32_t> emitters;
    AudioBusStruct* bus = BusArg(a, argc, 0);
    int count = 0;
    // The count has to come first, because QBAL_BusGetEmitters gets only a pointer and no length:
    // a count of 3 makes room for three handles before they are written.
    if (bus && Audio_ReportError(QBAL_BusGetEmitterCount(bus->GetHandle(), &count)) == QBAL_OK && count > 0) {
        emitters.resize(static_cast<size_t>(count));
        // The resize filled the vector with zeros, so a failed read is cleared rather than
        // returned as emitters numbered 0.
        if (Audio_ReportError(QBAL_BusGetEmitters(bus->GetHandle(), emitters.data())) != QBAL_OK) emitters.clear();
    }
    // Reached on the failure paths too: a refused bus, a failed query or a count of 0 gives an
    // empty list.
    SoundResult_Reals(r, emitters);
}

void Sound_BusClearEmitters(RValue* r, QBObjectBase*, QBObjectBase*, int argc, RValue* a) {
    if (SoundResult_NoAudio(r)) return;
    if (AudioBusStruct* bus = BusArg(a, argc, 0)) Audio_ReportError(QBAL_BusClearEmitters(bus->GetHandle()));
}

void Sound_EffectCreate(RValue* r, QBObjectBase*, QBObjectBase*, int argc, RValue* a) {
    // Tested before the audio check, so a call with no arguments raises its error even when there
    // is no audio.
    if (argc < 1) return Error_Raise("audio_effect_create requires at least 1 argument");
    if (SoundResult_NoAudio(r)) return;
    int type = Arg_GetInt32(a, argc, 0);
    // An undefined second argument is a missing params struct; any other non-struct is refused.
    QBObjectBase* params = nullptr;
    if (argc >= 2 && RValue_Kind(&a[1]) != KIND_UNDEFINED) {
        params = Arg_GetStruct(a, argc, 1);
        // Leaves without creating an effect or writing a result here.
        if (!params) return;
    }
    SoundResult_Object(r, Audio_EffectCreate(type, params));
}
