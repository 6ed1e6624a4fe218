#pragma once
// Whether a reference value ((type << 32) | index) names something that exists, by the type's
// group: 0x01 assets, 0x02 data structures, 0x04 instance-like handles, 0x08 runtime resources.
#include <cstdint>

// Negative indices are never valid.
bool Ref_IsValid(int32_t type, int32_t index);
