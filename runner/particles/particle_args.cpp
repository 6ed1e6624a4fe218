#include "runner/particles/particle_args.h"

#include "runner/core/builtin_args.h"
#include "runner/core/ref_types.h"
#include "runner/core/runtime_errors.h"
#include "runner/particles/particle_systems.h"
#include "runner/particles/particle_types.h"

namespace {
int32_t Checked(const RValue* args, int argc, int i, uint32_t refType, int32_t count, bool live) {
    const int32_t index = Arg_GetRefIndex(args, argc, i, refType, count, nullptr, true, false);
    if (index < 0 || index >= count || !live)
        Error_Raise("%s argument %d invalid reference to (%s) - requested %d max is %d", Builtin_CurrentName(), i + 1,
                    RefType_GetName(refType), index, count);
    return index;
}
}  // namespace

int32_t ParticleArg_System(const RValue* args, int argc, int i) {
    const int32_t index = Arg_GetRefIndex(args, argc, i, kParticleSystemRef, 0, nullptr, true, false);
    return Checked(args, argc, i, kParticleSystemRef, ParticleSystem_Count(), ParticleSystem_Exists(index));
}
int32_t ParticleArg_SystemUnchecked(const RValue* args, int argc, int i) {
    return Arg_GetRefIndex(args, argc, i, kParticleSystemRef, 0, nullptr, true, false);
}
int32_t ParticleArg_Emitter(const RValue* args, int argc, int i, int32_t system) {
    const CParticleSystem* s = ParticleSystem_Get(system);
    const int32_t count = s ? int32_t(s->emitters.size()) : 0;
    return Checked(args, argc, i, kParticleEmitterRef, count, true);
}
int32_t ParticleArg_EmitterUnchecked(const RValue* args, int argc, int i) {
    return Arg_GetRefIndex(args, argc, i, kParticleEmitterRef, 0, nullptr, true, false);
}
int32_t ParticleArg_Type(const RValue* args, int argc, int i) {
    const int32_t index = Arg_GetRefIndex(args, argc, i, kParticleTypeRef, 0, nullptr, true, false);
    return Checked(args, argc, i, kParticleTypeRef, ParticleType_Count(), ParticleType_Exists(index));
}
int32_t ParticleArg_TypeUnchecked(const RValue* args, int argc, int i) {
    return Arg_GetRefIndex(args, argc, i, kParticleTypeRef, 0, nullptr, true, false);
}
int32_t ParticleArg_Quiet(const RValue* args, int argc, int i, uint32_t refType) {
    return int32_t(Arg_GetRefRaw(args, argc, i, refType, true));
}

void ParticleResult_Ref(RValue* result, uint32_t refType, int32_t index) {
    result->i64 = int64_t((uint64_t(refType) << 32) | uint32_t(index));
    result->kind = KIND_REF;
}
void ParticleResult_Real(RValue* result, double value) {
    result->real = value;
    result->kind = KIND_NUMBER;
}
