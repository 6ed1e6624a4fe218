/*
 * Hands out one heap-allocated state record, created at the first call.
 */
#include "runner/particles/particle_state.h"

ParticleState& Particle_State() {
    static auto* state = new ParticleState;
    return *state;
}
