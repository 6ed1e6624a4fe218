#pragma once
// The instance built-ins, and the four of them compiled code calls without the call gate.
// Main thread only, inside event code.
#include <cstdint>

class QBObjectBase;
struct RValue;

void Instance_Destroy(QBObjectBase* self, QBObjectBase* other, int32_t target, bool runDestroyEvent, bool noDefer);
void Instance_DestroyFromArgs(QBObjectBase* self, QBObjectBase* other, int argc, RValue** args);
int Instance_Number(QBObjectBase* self, QBObjectBase* other, int32_t target);
void Instance_ActivateObject(QBObjectBase* self, QBObjectBase* other, int32_t target);

// Registers one instance built-in by name with its handler; false for a name this file lacks.
bool InstanceFunctions_Register(const char* name, int argCount);
