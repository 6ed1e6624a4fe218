#pragma once
// Property objects (kind 4, class "Property"): member 0 the bound self (an object value, or unset
// when the property works on whatever object it is read through), members 1 and 2 the get and set
// routines as pointer values. Reading a member that holds one calls its get routine.
#include "runner/core/method.h"

QBObjectBase* Property_Create(QBObjectBase* self, BuiltinRoutine get, BuiltinRoutine set);
