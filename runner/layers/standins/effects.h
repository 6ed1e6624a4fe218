#pragma once
// The effects manager as the room copy and the frame drawing ask it, until effects land: no value
// is an effect instance and no effect has a host, so no "layer_begin" / "layer_end" hook runs.
#include <cstdint>

#include "runner/core/rvalue.h"

class EffectHost;

namespace EffectsManager {
bool IsEffectInstance(const RValue* value);
// The host that runs the effect's hooks; null for none.
EffectHost* GetEffectHost(const RValue* effect);
}  // namespace EffectsManager
// Calls the named hook of the host with the layer id as its one argument.
void Effect_CallHook(EffectHost* host, const char* name, int32_t layerId);
