/*
 * Sums up a group's particles in two passes, since the spin and inertia of the second need the
 * means of the first.
 */
#include "platform/particle_solver/particle_group.h"

#include "platform/particle_solver/particle_system.h"

ParticleGroupMotion ParticleGroup::Measure() const {
    if (motionStep != 0 && motionStep == system->steps && (groupFlags & kParticleGroupRigid)) return stepMotion;
    ParticleGroupMotion m;
    const float particleMass = system->ParticleMass();
    const int32_t count = end - first;
    m.mass = particleMass * float(count);
    if (count == 0) return m;
    for (int32_t i = first; i < end; ++i) {
        m.centre += system->Position(i);
        m.velocity += system->Velocity(i);
    }
    m.centre *= 1.0f / float(count);
    m.velocity *= 1.0f / float(count);
    float momentum = 0, moment = 0;
    for (int32_t i = first; i < end; ++i) {
        const b2Vec2 r = system->Position(i) - m.centre;
        momentum += b2Cross(r, system->Velocity(i) - m.velocity);
        moment += b2Dot(r, r);
    }
    m.inertia = particleMass * moment;
    // The particle mass cancels out: two particles 1 m either side of the centre, crossing it at 2
    // m/s in opposite turning directions, give 4 / 2 = 2 rad/s.
    m.angularVelocity = moment > 0 ? momentum / moment : 0;
    return m;
}
