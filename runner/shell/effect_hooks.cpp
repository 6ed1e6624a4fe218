#include "runner/shell/effect_hooks.h"

namespace {
EffectHooks g_hooks;
}

void EffectHooks_Install(const EffectHooks& hooks) { g_hooks = hooks; }
const EffectHooks& EffectHooks_Get() { return g_hooks; }
