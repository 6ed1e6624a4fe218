/*
 * Holds one set of hooks in the shell state; installing replaces the whole set.
 */
#include "runner/shell/effect_hooks.h"
#include "runner/shell/shell_state.h"

void EffectHooks_Install(const EffectHooks& hooks) { Shell_State().hooks.effects = hooks; }
const EffectHooks& EffectHooks_Get() { return Shell_State().hooks.effects; }
