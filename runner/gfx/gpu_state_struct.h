#pragma once
// The {"x", "y", "w", "h"} struct of the scissor built-ins.
#include <cstdint>

class QBObjectBase;
struct RValue;

// The four members as int32; false when any is missing.
bool GpuState_ReadRect(QBObjectBase* object, int32_t out[4]);
// result becomes a new struct of the rectangle.
void GpuState_MakeRect(RValue* result, const int r[4]);
