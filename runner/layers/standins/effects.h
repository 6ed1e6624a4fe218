#pragma once
// The effects manager as the room copy asks it, until effects land: no value is an effect instance.
#include "runner/core/rvalue.h"

namespace EffectsManager {
bool IsEffectInstance(const RValue* value);
}
