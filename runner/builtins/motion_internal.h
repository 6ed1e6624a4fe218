#pragma once
// What the motion built-in files share: handler declarations and the families' handler look-ups.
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

BuiltinHandler PathFunctions_Handler(const char* name);
BuiltinHandler MpFunctions_Handler(const char* name);
