#include "runner/shell/particle_hooks.h"

namespace {
ParticleHooks g_hooks;
}

void ParticleHooks_Install(const ParticleHooks& hooks) { g_hooks = hooks; }
const ParticleHooks& ParticleHooks_Get() { return g_hooks; }
