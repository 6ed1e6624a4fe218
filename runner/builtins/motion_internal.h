#pragma once
// What the motion built-in files share: handler declarations, the family registrars and the place
// test they all use.
#include <cstdint>

#include "runner/core/builtin_table.h"

class QBObjectBase;
struct RValue;

#define MOTION_HANDLER(name) \
    void name([[maybe_unused]] RValue* result, [[maybe_unused]] QBObjectBase* self, \
              [[maybe_unused]] QBObjectBase* other, [[maybe_unused]] int argc, [[maybe_unused]] RValue* args)

MOTION_HANDLER(F_MoveAndCollide);
MOTION_HANDLER(F_MoveRandom);
MOTION_HANDLER(F_MoveWrap);

bool PathFunctions_Register(const char* name, int argCount);
bool MpFunctions_Register(const char* name, int argCount);

// The reference value of the first instance or tilemap that self would meet standing at (x, y),
// for a target that is a number, reference or array; -1 when there is none.
int64_t Motion_PlaceTarget(QBObjectBase* self, float x, float y, const RValue* target);
