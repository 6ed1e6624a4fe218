#pragma once
// The instance built-ins, and the four of them compiled code calls without the call gate.
// Main thread only, inside event code.
#include <cstdint>

#include "runner/core/builtin_table.h"

class QBObjectBase;
struct RValue;

// How Instance_Destroy ends each instance.
struct InstanceDestroy {
    bool runDestroyEvent = false;  // the Destroy event runs; otherwise only Clean Up does
    bool noDefer = false;          // ends it now even where a rollback session would defer it
};
void Instance_Destroy(QBObjectBase* self, QBObjectBase* other, int32_t target, InstanceDestroy how);
void Instance_DestroyFromArgs(QBObjectBase* self, QBObjectBase* other, int argc, RValue** args);
int Instance_Number(QBObjectBase* self, QBObjectBase* other, int32_t target);
void Instance_ActivateObject(QBObjectBase* self, QBObjectBase* other, int32_t target);

// The handler of one instance built-in by name; null for a name this file lacks.
BuiltinHandler InstanceFunctions_Handler(const char* name);
