#pragma once
// The "DS.." category of built-ins.
class QBObjectBase;
struct RValue;

// Registers the data-structure built-ins (run once at start-up).
void DsFunctions_Init();

void F_DsExists(RValue* result, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args);
void F_DsSetPrecision(RValue* result, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args);
