// Null effects: nothing is an effect instance and nothing hosts one.
#include "runner/layers/standins/effects.h"

namespace EffectsManager {
bool IsEffectInstance(const RValue*) { return false; }
EffectHost* GetEffectHost(const RValue*) { return nullptr; }
}  // namespace EffectsManager

void Effect_CallHook(EffectHost*, const char*, int32_t) {}
