// Null effects: nothing is an effect instance.
#include "runner/layers/standins/effects.h"

namespace EffectsManager {
bool IsEffectInstance(const RValue*) { return false; }
}
