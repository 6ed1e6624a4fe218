// Family 1 of the sound built-ins: starting sounds. The positional readers share one rule for the
// optional gain, offset, pitch and listener mask.
#include <cmath>

#include "runner/audio/audio_interface.h"
#include "runner/audio/sound_builtin_values.h"
#include "runner/audio/sound_builtins_internal.h"
#include "runner/core/builtin_args.h"
#include "runner/core/ref_types.h"
#include "runner/core/rvalue.h"
#include "runner/core/runtime_errors.h"

namespace {

// Gives Sound_ReadSound a plain function to pass as the validator.
bool SoundExists(int32_t index) { return Audio_Exists(index); }

float NonNegative(double v) {
    float f = static_cast<float>(v);
    // A NaN fails the comparison as well, so both -0.5 and NaN become 0.
    return f >= 0 ? f : 0.0f;
}

// Arguments m .. m+3 as gain, offset, pitch and mask, read only when argc is m+1 to m+4.
void ReadOptional(AudioPlayParams* p, int argc, RValue* args, int m) {
    int extra = argc - m;
    // With m = 3 and argc = 5, extra is 2, so gain and offset are read. With argc = 8, extra is 5
    // and none of the optional arguments is read, not even the first four.
    if (extra < 1 || extra > 4) return;
    // An undefined argument keeps its place but leaves the field as it was, so a script can give a
    // pitch without choosing a gain.
    auto present = [&](int i) { return RValue_Kind(&args[i]) != KIND_UNDEFINED; };
    if (extra >= 1 && present(m)) p->gain = NonNegative(Arg_GetReal(args, argc, m));
    if (extra >= 2 && present(m + 1)) p->offset = NonNegative(Arg_GetReal(args, argc, m + 1));
    if (extra >= 3 && present(m + 2)) p->pitch = NonNegative(Arg_GetReal(args, argc, m + 2));
    if (extra >= 4 && present(m + 3)) p->listenerMask = Arg_GetUInt32(args, argc, m + 3);
}

}  // namespace

int32_t Sound_ReadSound(RValue* args, int argc, int i, bool validate) {
    // Without validate there is no existence test and an invalid reference is allowed through.
    return Arg_GetRefValidated(args, argc, i, kRefTypeSound, validate ? SoundExists : nullptr,
                               {.allowInvalid = !validate});
}

void Sound_PlaySound(RValue* r, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    if (SoundResult_NoAudio(r)) return;
    if (argc < 3) return Error_Raise("audio_play_sound requires at least 3 arguments");
    AudioPlayParams p;
    // Has to run before the fields are filled: optional arguments that are not given reach
    // Audio_PlaySound as this call left them.
    AudioPlayParams_Init(&p);
    p.kind = 0;
    p.sound = Sound_ReadSound(args, argc, 0, true);
    p.priority = Arg_GetReal(args, argc, 1);
    p.loop = Arg_GetBool(args, argc, 2);
    ReadOptional(&p, argc, args, 3);
    SoundResult_Real(r, Audio_PlaySound(p));
}

void Sound_PlaySoundAt(RValue* r, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    if (SoundResult_NoAudio(r)) return;
    // The nine are the sound, x, y, z, three falloff values, loop and priority; the optional ones
    // follow at index 9.
    if (argc < 9) return Error_Raise("audio_play_sound_at requires at least 9 arguments");
    AudioPlayParams p;
    AudioPlayParams_Init(&p);
    p.kind = 1;
    p.sound = Sound_ReadSound(args, argc, 0, true);
    p.x = static_cast<float>(Arg_GetReal(args, argc, 1));
    p.y = static_cast<float>(Arg_GetReal(args, argc, 2));
    p.z = static_cast<float>(Arg_GetReal(args, argc, 3));
    p.falloffRef = static_cast<float>(Arg_GetReal(args, argc, 4));
    p.falloffMax = static_cast<float>(Arg_GetReal(args, argc, 5));
    p.falloffFactor = static_cast<float>(Arg_GetReal(args, argc, 6));
    p.loop = Arg_GetBool(args, argc, 7);
    p.priority = Arg_GetReal(args, argc, 8);
    ReadOptional(&p, argc, args, 9);
    SoundResult_Real(r, Audio_PlaySound(p));
}

void Sound_PlaySoundOn(RValue* r, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    if (SoundResult_NoAudio(r)) return;
    if (argc < 4) return Error_Raise("audio_play_sound_on requires at least 4 arguments");
    AudioPlayParams p;
    AudioPlayParams_Init(&p);
    p.kind = 2;
    p.emitter = Arg_GetInt32(args, argc, 0);
    // Read without the existence check that the other two play handlers make.
    p.sound = Sound_ReadSound(args, argc, 1, false);
    p.loop = Arg_GetBool(args, argc, 2);
    p.priority = Arg_GetReal(args, argc, 3);
    // Stays 0 if the query fails without writing, and the mask is then not asked for.
    int exists = 0;
    Audio_ReportError(QBAL_EmitterExists(p.emitter, &exists));
    // The emitter's mask is the default and must be fetched before ReadOptional, so that a mask
    // given as args[7] (argc 8, extra 4) replaces it.
    if (exists) Audio_ReportError(QBAL_EmitterGetListenerMask(p.emitter, &p.listenerMask));
    ReadOptional(&p, argc, args, 4);
    SoundResult_Real(r, Audio_PlaySound(p));
}
