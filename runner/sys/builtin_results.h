#pragma once
// Result helpers shared by the system built-ins.
#include "runner/core/rvalue.h"

inline void SysResult_Bool(RValue* result, bool value) {
    RValue_Release(result);
    result->real = value ? 1.0 : 0.0;
    result->flags = 0;
    result->kind = KIND_BOOL;
}
