/*
 * Turns script arguments into particle table indices and layers, and writes results back. Each
 * index reader goes through Read or Arg_GetRefRaw; the checked ones then pass the index to
 * Checked, which raises the error, while the others hand it on as it is. A checked emitter depends
 * on its system, so the system index has to be read first.
 */
#include "runner/particles/particle_args.h"

#include "runner/core/builtin_args.h"
#include "runner/core/ref_types.h"
#include "runner/core/runtime_errors.h"
#include "runner/layers/layer_builtins_args.h"
#include "runner/layers/layer_manager.h"
#include "runner/particles/particle_systems.h"
#include "runner/particles/particle_types.h"

namespace {
// index must lie below count and name a live record, else a runtime error.
int32_t Checked(int i, uint32_t refType, int32_t index, int32_t count, bool live) {
    // Arguments count from 0 in the code and from 1 in the message, hence i + 1.
    if (index < 0 || index >= count || !live)
        Error_Raise("%s argument %d invalid reference to (%s) - requested %d max is %d", Builtin_CurrentName(), i + 1,
                    RefType_GetName(refType), index, count);
    return index;
}
int32_t Read(const RValue* args, int argc, int i, uint32_t refType) {
    return Arg_GetRefIndex(args, argc, i, refType, 0, nullptr, {.allowInvalid = true});
}
}  // namespace

int32_t ParticleArg_System(const RValue* args, int argc, int i) {
    const int32_t index = Read(args, argc, i, kRefTypeParticleSystem);
    // The existence test runs before Checked compares the range, so it has to cope with any index,
    // negative ones included.
    return Checked(i, kRefTypeParticleSystem, index, ParticleSystem_Count(), ParticleSystem_Exists(index));
}
int32_t ParticleArg_SystemUnchecked(const RValue* args, int argc, int i) { return Read(args, argc, i, kRefTypeParticleSystem); }
int32_t ParticleArg_Emitter(const RValue* args, int argc, int i, int32_t system) {
    const CParticleSystem* s = ParticleSystem_Get(system);
    // A system that is not there counts as having no emitters, so every index is refused.
    const int32_t count = s ? int32_t(s->emitters.size()) : 0;
    return Checked(i, kRefTypeParticleEmitter, Read(args, argc, i, kRefTypeParticleEmitter), count, true);
}
int32_t ParticleArg_EmitterUnchecked(const RValue* args, int argc, int i) { return Read(args, argc, i, kRefTypeParticleEmitter); }
int32_t ParticleArg_Type(const RValue* args, int argc, int i) {
    const int32_t index = Read(args, argc, i, kRefTypeParticleType);
    return Checked(i, kRefTypeParticleType, index, ParticleType_Count(), ParticleType_Exists(index));
}
int32_t ParticleArg_TypeUnchecked(const RValue* args, int argc, int i) { return Read(args, argc, i, kRefTypeParticleType); }
int32_t ParticleArg_Quiet(const RValue* args, int argc, int i, uint32_t refType) {
    return int32_t(Arg_GetRefRaw(args, argc, i, refType, true));
}

CRoomLayer* ParticleArg_Layer(const RValue* args, int argc, int i) {
    CRoomLayer* layer = Layer_FromArgument(RoomLayerManager::GetTargetRoom(), args, argc, i);
    if (layer) return layer;
    // The test against argc comes first so that args is not read past its end. A string is
    // reported as a layer name, anything else as an ID.
    if (i < argc && args[i].kind == KIND_STRING)
        Error_Raise("%s invalid argument %d layer name (%s) does not exist", Builtin_CurrentName(), i + 1,
                    Arg_GetString(args, argc, i));
    else
        Error_Raise("%s invalid argument %d layer ID (%d) does not exist", Builtin_CurrentName(), i + 1,
                    Arg_GetInt32(args, argc, i));
    return nullptr;
}

void ParticleResult_Ref(RValue* result, uint32_t refType, int32_t index) {
    // The type fills the high 32 bits and the index the low ones: type 2 with index 7 gives
    // 0x0000000200000007. Going through uint32_t stops a negative index from spreading its sign
    // over the type.
    result->i64 = int64_t((uint64_t(refType) << 32) | uint32_t(index));
    result->kind = KIND_REF;
}
void ParticleResult_Real(RValue* result, double value) {
    result->real = value;
    result->kind = KIND_NUMBER;
}
