// Pools of water, and each particle's pressure: the most it may push a dynamic body with, as the
// push it gives a boundary of one spacing's length per step, per unit of its mass.
//
// Under gravity it is the weight of the water above the particle, up to its pool's open surface.
// The contacts' own pushes fall short there: a particle under a body has contacts on one side only,
// and what they carry is the body's load passed down a chain of particles, not the water's
// pressure, so a body sank as far as the chains happened to let it. Measured from the pool's
// surface, a body sinks until the water it displaces weighs what it does. Without gravity there is
// no weight, a pool shut in on every side has no surface to measure from, and powder holds a body
// up as sand does, by its grains: for those the pressure is what the particle's contacts push with
// (their virial).
#include <algorithm>
#include <cmath>

#include "platform/particle_solver/particle_step.h"
#include "platform/particle_solver/particle_system.h"

int32_t ParticleStep::PoolRoot(int32_t i) {
    while (poolOf[size_t(i)] != i) i = poolOf[size_t(i)] = poolOf[size_t(poolOf[size_t(i)])];
    return i;
}

void ParticleStep::FindPools() {
    const int32_t n = system->GetParticleCount();
    poolOf.resize(size_t(n));
    for (int32_t i = 0; i < n; ++i) poolOf[size_t(i)] = i;
    for (const Contact& c : contacts) {
        if (c.moveA == 0 || c.moveB == 0) continue;
        const int32_t ra = PoolRoot(c.a), rb = PoolRoot(c.b);
        if (ra != rb) poolOf[size_t(std::max(ra, rb))] = std::min(ra, rb);
    }
}

void ParticleStep::MeasurePressure() {
    const int32_t n = system->GetParticleCount();
    // The virial of the particle's share of each contact's push over the area a particle fills, a
    // square of the fill's spacing.
    const float perLength = 1 / (4 * diameter * kParticleSpacing);
    pressure.assign(size_t(n), 0.0f);
    for (size_t k = 0; k < contacts.size(); ++k) {
        const Contact& c = contacts[k];
        const float share = c.impulse * contactInfo[k].distance * perLength;
        pressure[size_t(c.a)] += share;
        pressure[size_t(c.b)] += share;
    }
    b2Vec2 up = -system->gravityScale * system->world->GetGravity();
    const float g = up.Normalize();
    if (!(g > 0) || !std::isfinite(g)) return;  // as SolveConstraints: no pools were found
    // Which particles something lies on (the pools were found before).
    covered.assign(size_t(n), 0);
    auto root = [&](int32_t i) { return PoolRoot(i); };
    for (const Contact& c : contacts) {
        const float rise = b2Dot(c.normal, up);
        if (rise > kCovered) covered[size_t(c.a)] = 1;
        if (rise < -kCovered) covered[size_t(c.b)] = 1;
    }
    for (const BodyContact& c : bodyContacts)
        if (b2Dot(c.normal, up) < -kCovered) covered[size_t(c.index)] = 1;
    // Each pool's level: the mean height of its open surface, so waves on it even out.
    poolLevel.assign(size_t(n), 0.0f);
    poolCount.assign(size_t(n), 0);
    const std::vector<b2Vec2>& x = system->positions;
    for (int32_t i = 0; i < n; ++i) {
        if (covered[size_t(i)] || !Movable(i)) continue;
        const int32_t r = root(i);
        poolLevel[size_t(r)] += b2Dot(x[size_t(i)], up);
        ++poolCount[size_t(r)];
    }
    // density g depth, on one spacing for a step, over a particle's mass (density times a spacing
    // squared).
    const float perDepth = g * dt / (diameter * kParticleSpacing);
    for (int32_t i = 0; i < n; ++i) {
        const int32_t r = root(i);
        if (poolCount[size_t(r)] == 0 || (system->flags[size_t(i)] & kParticlePowder)) continue;
        const float depth = poolLevel[size_t(r)] / float(poolCount[size_t(r)]) - b2Dot(x[size_t(i)], up);
        pressure[size_t(i)] = std::max(depth, 0.0f) * perDepth;
    }
}
