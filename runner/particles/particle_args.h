#pragma once
// Argument readers of the particle built-ins: handles are refs of their own type or plain numbers;
// checked handles must name a live slot, quiet ones answer -1 instead of raising.
#include <cstdint>

#include "runner/core/builtin_table.h"
#include "runner/core/rvalue.h"

// A live system, else a runtime error.
int32_t ParticleArg_System(const RValue* args, int argc, int i);
// Any index (the operation ignores a bad one).
int32_t ParticleArg_SystemUnchecked(const RValue* args, int argc, int i);
// An emitter index below the system's emitter count (free and pending ones pass), else an error.
int32_t ParticleArg_Emitter(const RValue* args, int argc, int i, int32_t system);
int32_t ParticleArg_EmitterUnchecked(const RValue* args, int argc, int i);
int32_t ParticleArg_Type(const RValue* args, int argc, int i);
int32_t ParticleArg_TypeUnchecked(const RValue* args, int argc, int i);
// The index of a handle of refType, or -1 for another ref type, undefined or a struct, silently.
int32_t ParticleArg_Quiet(const RValue* args, int argc, int i, uint32_t refType);

struct CRoomLayer;
// A layer of the target room of layer functions by name or id, else a runtime error naming it.
CRoomLayer* ParticleArg_Layer(const RValue* args, int argc, int i);

void ParticleResult_Ref(RValue* result, uint32_t refType, int32_t index);
void ParticleResult_Real(RValue* result, double value);
