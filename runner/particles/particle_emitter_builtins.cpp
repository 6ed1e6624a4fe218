// The part_emitter_* built-ins.
#include <cmath>

#include "runner/core/builtin_args.h"
#include "runner/core/ref_types.h"
#include "runner/core/runtime_errors.h"
#include "runner/particles/particle_args.h"
#include "runner/particles/particle_builtins.h"
#include "runner/particles/particle_emitters.h"

namespace {
// The pair of arguments that most emitter calls begin with.
struct Target {
    int32_t ps, em;  // the system and emitter arguments, checked (a bad one raised its error)
};
// The system is read first because the emitter's check needs it.
Target Checked(int argc, RValue* args) {
    const int32_t ps = ParticleArg_System(args, argc, 0);
    return {ps, ParticleArg_Emitter(args, argc, 1, ps)};
}

// Delay and interval: the unit must be a time source unit (0 seconds, 1 steps).
bool Timing(int argc, RValue* args, Target* t, double* min, double* max, int32_t* unit) {
    *t = Checked(argc, args);
    *min = Arg_GetReal(args, argc, 2);
    *max = Arg_GetReal(args, argc, 3);
    *unit = Arg_GetInt32(args, argc, 4);
    // On a wrong unit the handlers skip their setter, so the emitter keeps its old timing. The
    // message says 5 for index 4, as it counts arguments from one.
    if (*unit == 0 || *unit == 1) return true;
    Error_Raise("%s invalid argument %d expecting a time source unit", Builtin_CurrentName(), 5);
    return false;
}
}  // namespace

namespace particle_builtins {

BUILTIN_HANDLER(EmitterCreate) {
    const int32_t ps = ParticleArg_System(args, argc, 0);
    // The script gets a typed emitter reference, not a bare number.
    ParticleResult_Ref(result, kRefTypeParticleEmitter, ParticleEmitter_Create(ps));
}
BUILTIN_HANDLER(EmitterDestroy) {
    // Destroying uses the unchecked readers, and ParticleEmitter_Destroy ignores an emitter that
    // is not in use, so destroying one twice has no further effect.
    const int32_t ps = ParticleArg_SystemUnchecked(args, argc, 0);
    ParticleEmitter_Destroy(ps, ParticleArg_EmitterUnchecked(args, argc, 1));
}
// Unlike the single destroy, this one reads its system through the checked reader.
BUILTIN_HANDLER(EmitterDestroyAll) { ParticleEmitter_DestroyAll(ParticleArg_System(args, argc, 0)); }
BUILTIN_HANDLER(EmitterEnable) {
    const Target t = Checked(argc, args);
    ParticleEmitter_Enable(t.ps, t.em, Arg_GetBool(args, argc, 2));
}
BUILTIN_HANDLER(EmitterExists) {
    // A question about existence must be able to answer no, so the arguments go through the quiet
    // reader and the answer is 1 or 0.
    const int32_t ps = ParticleArg_Quiet(args, argc, 0, kRefTypeParticleSystem);
    const int32_t em = ParticleArg_Quiet(args, argc, 1, kRefTypeParticleEmitter);
    ParticleResult_Real(result, ParticleEmitter_Exists(ps, em) ? 1 : 0);
}
BUILTIN_HANDLER(EmitterClear) {
    const Target t = Checked(argc, args);
    ParticleEmitter_Clear(t.ps, t.em);
}
BUILTIN_HANDLER(EmitterRegion) {
    const Target t = Checked(argc, args);
    // The bounds come in pairs, both x values before both y values, followed by shape and
    // distribution.
    ParticleEmitter_SetRegion(t.ps, t.em, Arg_GetFloat(args, argc, 2), Arg_GetFloat(args, argc, 3),
                              Arg_GetFloat(args, argc, 4), Arg_GetFloat(args, argc, 5), Arg_GetInt32(args, argc, 6),
                              Arg_GetInt32(args, argc, 7));
}
BUILTIN_HANDLER(EmitterBurst) {
    const Target t = Checked(argc, args);
    const int32_t pt = ParticleArg_Type(args, argc, 2);
    // The number is cut towards zero before it is passed on: 2.7 becomes 2 and -2.7 becomes -2.
    // The stream call below does the same.
    ParticleEmitter_Burst(t.ps, t.em, pt, std::trunc(Arg_GetFloat(args, argc, 3)));
}
BUILTIN_HANDLER(EmitterStream) {
    const Target t = Checked(argc, args);
    const int32_t pt = ParticleArg_Type(args, argc, 2);
    // Stores the type and number on the emitter, where a burst makes its particles at once.
    ParticleEmitter_SetStream(t.ps, t.em, pt, std::trunc(Arg_GetFloat(args, argc, 3)));
}
BUILTIN_HANDLER(EmitterDelay) {
    Target t;
    double min, max;
    int32_t unit;
    // The three values are filled in before the unit is tested, but they are used only when Timing
    // returns true.
    if (Timing(argc, args, &t, &min, &max, &unit)) ParticleEmitter_SetDelay(t.ps, t.em, min, max, unit);
}
BUILTIN_HANDLER(EmitterInterval) {
    Target t;
    double min, max;
    int32_t unit;
    if (Timing(argc, args, &t, &min, &max, &unit)) ParticleEmitter_SetInterval(t.ps, t.em, min, max, unit);
}
BUILTIN_HANDLER(EmitterRelative) {
    const Target t = Checked(argc, args);
    ParticleEmitter_SetRelative(t.ps, t.em, Arg_GetBool(args, argc, 2));
}

}  // namespace particle_builtins
