/*
 * Keeps the particle hook table in the shell state; installing replaces it whole.
 */
#include "runner/shell/particle_hooks.h"
#include "runner/shell/shell_state.h"

void ParticleHooks_Install(const ParticleHooks& hooks) { Shell_State().hooks.particles = hooks; }
const ParticleHooks& ParticleHooks_Get() { return Shell_State().hooks.particles; }
