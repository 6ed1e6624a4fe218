// The behaviours of the particle flags as velocity changes before the contact solve, and rigid
// groups after it.
#include <algorithm>
#include <cmath>

#include "platform/particle_solver/particle_step.h"
#include "platform/particle_solver/particle_system.h"

namespace {

// Strengths of the behaviours, as shares of what one step can undo.
constexpr float kViscousStrength = 0.25f;
// The push off a fixture per unit of the contact's weight squared, as a share of the critical
// velocity.
constexpr float kPressureStrength = 0.05f;
// Surface tension: each tensile particle is drawn towards the centre of its drop (the tensile
// particles joined to it through contacts) by this share of the critical velocity per step, less
// within a diameter of the centre: a drop pulls itself round, and on a floor stands as a bead
// about as tall as wide, where water spreads into a layer. A fiftieth is about gravity's pull at
// a radius of 0.1 m and 60 steps a second.
constexpr float kTensileStrength = 0.01f;
constexpr float kTensileReach = 4.0f;
constexpr float kTensileWander = 0.1f;
constexpr float kSpringStrength = 0.25f;
constexpr float kElasticStrength = 0.25f;
constexpr int kColourMixingShift = 2;  // a quarter of the difference moves each step

}  // namespace

void ParticleStep::SolveDamping() {
    // Between particles, the library's law as measured: each particle of an approaching pair
    // (beside a wall particle too) loses a share of the approach, the larger of the strength times
    // the contact's weight and the approach over the critical velocity, the latter at most a half,
    // so a fast impact is damped whatever the strength. Between two movable particles the weight's
    // term is halved: with the closest distance kept by the contact solve, the library's full term
    // made water sluggish (a box twice as dense took 7 s to sink through 2 m of it, where the
    // library's sinks in 1.5 s and ours took under 5). A share above 1 would throw a particle back
    // faster than it came, which only a runaway strength asks for: it is capped there.
    std::vector<b2Vec2>& v = system->velocities;
    for (size_t k = 0; k < contacts.size(); ++k) {
        const Contact& c = contacts[k];
        const float vn = b2Dot(v[size_t(c.b)] - v[size_t(c.a)], c.normal);
        if (vn >= 0) continue;
        const ContactInfo& info = contactInfo[k];
        // The library's normal has the length of its approximate distance over the true one, and
        // enters twice: in the approach and in the push.
        const float stretch = info.distance > 0 ? (1 - info.weight) * diameter / info.distance : 1.0f;
        const float approach = vn * stretch;
        const float impact = std::min(-approach / criticalVelocity, 0.5f);
        const float weighed = system->damping * info.weight * (c.moveA * c.moveB > 0 ? 0.5f : 1.0f);
        const float share = std::min(std::max(weighed, impact), 1.0f);
        const b2Vec2 f = (share * approach * stretch) * c.normal;
        v[size_t(c.a)] += c.moveA * f;
        v[size_t(c.b)] -= c.moveB * f;
    }
    // On a fixture, taking away more than the whole approach would throw particles back: the
    // share is capped at 1.
    const float damping = std::min(system->damping, 1.0f);
    for (const BodyContact& c : bodyContacts) {
        BodySlot& s = slots[size_t(c.slot)];
        const b2Vec2& p = system->positions[size_t(c.index)];
        if (c.unheld) {
            // The library's law for a particle alone by a static or kinematic fixture (which takes
            // no push back): pushed off by the pressure strength times the square of the contact's
            // weight, then its approach damped as a pair's is, without friction.
            const float w = c.weight;
            v[size_t(c.index)] += (kPressureStrength * criticalVelocity * w * w) * c.normal;
            const float vn = b2Dot(v[size_t(c.index)] - BodyVelocityAt(s, p), c.normal);
            if (vn >= 0) continue;
            const float share = std::min(std::max(system->damping * w, std::min(-vn / criticalVelocity, 0.5f)), 1.0f);
            v[size_t(c.index)] -= (share * vn) * c.normal;
            continue;
        }
        const b2Vec2 relative = v[size_t(c.index)] - BodyVelocityAt(s, p);
        const float vn = b2Dot(relative, c.normal);
        const float w = std::min(c.weight, 1.0f);
        // Approach is damped; sliding along a fixture that does not move loses speed by its
        // friction. Along a moving body particles slide freely: held by the friction of the water
        // beside it, a floating body would stop wherever it happened to be, not where it floats.
        const float friction = s.invMass > 0 ? 0.0f : std::min(c.fixture->GetFriction() * w, 1.0f);
        b2Vec2 f = friction * (relative - vn * c.normal);
        if (vn < 0) f += (damping * w * vn) * c.normal;
        v[size_t(c.index)] -= f;
        ApplyToBody(s, mass * f, p);
    }
}

void ParticleStep::SolveViscous() {
    std::vector<b2Vec2>& v = system->velocities;
    for (size_t k = 0; k < contacts.size(); ++k) {
        const Contact& c = contacts[k];
        if (!(contactInfo[k].flags & kParticleViscous)) continue;
        // Each particle moves by the strength times the weight of their difference in velocity,
        // as the library's do: half a diameter apart, an eighth of it each.
        const b2Vec2 dv = (kViscousStrength * contactInfo[k].weight) * (v[size_t(c.b)] - v[size_t(c.a)]);
        v[size_t(c.a)] += c.moveA * dv;
        v[size_t(c.b)] -= c.moveB * dv;
    }
}

void ParticleStep::SolveTensile() {
    std::vector<b2Vec2>& v = system->velocities;
    ++tensileSteps;
    const int32_t n = system->GetParticleCount();
    // Connected drops: tensile particles joined through tensile contacts.
    dropOf.resize(size_t(n));
    for (int32_t i = 0; i < n; ++i) dropOf[size_t(i)] = i;
    auto root = [&](int32_t i) {
        while (dropOf[size_t(i)] != i) i = dropOf[size_t(i)] = dropOf[size_t(dropOf[size_t(i)])];
        return i;
    };
    for (size_t k = 0; k < contacts.size(); ++k) {
        const Contact& c = contacts[k];
        const uint32_t fa = system->flags[size_t(c.a)], fb = system->flags[size_t(c.b)];
        if (!(fa & fb & kParticleTensile) || ((fa | fb) & kParticleWall)) continue;
        const int32_t ra = root(c.a), rb = root(c.b);
        if (ra != rb) dropOf[size_t(std::max(ra, rb))] = std::min(ra, rb);
    }
    dropCentre.assign(size_t(n), b2Vec2(0, 0));
    dropCount.assign(size_t(n), 0);
    for (int32_t i = 0; i < n; ++i) {
        if (!(system->flags[size_t(i)] & kParticleTensile) || !Movable(i)) continue;
        const int32_t r = root(i);
        dropCentre[size_t(r)] += system->positions[size_t(i)];
        ++dropCount[size_t(r)];
    }
    const float pull = kTensileStrength * criticalVelocity;
    // Each particle's pull towards its drop's centre, less the drop's mean pull, so that the drop
    // as a whole neither moves nor turns.
    accumulation.resize(size_t(n));
    dropPull.assign(size_t(n), b2Vec2(0, 0));
    for (int32_t i = 0; i < n; ++i) {
        accumulation[size_t(i)] = b2Vec2(0, 0);
        if (!(system->flags[size_t(i)] & kParticleTensile) || !Movable(i)) continue;
        const int32_t r = root(i);
        if (dropCount[size_t(r)] < 2) continue;
        const b2Vec2 to = (1.0f / float(dropCount[size_t(r)])) * dropCentre[size_t(r)] - system->positions[size_t(i)];
        const float len = to.Length();
        if (len <= b2_epsilon) continue;
        b2Vec2 f = (pull * std::min(len * invDiameter, kTensileReach) / len) * to;
        // A slight sideways wander, different for each particle and step: a drop made as a line or
        // a square is in balance under a pull straight to its centre, and would stay that way.
        const uint32_t h = uint32_t(i) * 2654435761u ^ (tensileSteps * 2246822519u);
        f += (kTensileWander * (float(h >> 8) * (1.0f / 16777216.0f) - 0.5f)) * b2Vec2(-f.y, f.x);
        accumulation[size_t(i)] = f;
        dropPull[size_t(r)] += accumulation[size_t(i)];
    }
    for (int32_t i = 0; i < n; ++i) {
        if (!(system->flags[size_t(i)] & kParticleTensile) || !Movable(i)) continue;
        const int32_t r = root(i);
        if (dropCount[size_t(r)] < 2) continue;
        v[size_t(i)] += accumulation[size_t(i)] - (1.0f / float(dropCount[size_t(r)])) * dropPull[size_t(r)];
    }
}

void ParticleStep::SolveSprings() {
    std::vector<b2Vec2>& v = system->velocities;
    for (const ParticlePair& p : system->pairs) {
        const b2Vec2 pa = system->positions[size_t(p.a)] + dt * v[size_t(p.a)];
        const b2Vec2 pb = system->positions[size_t(p.b)] + dt * v[size_t(p.b)];
        const b2Vec2 d = pb - pa;
        const float len = d.Length();
        if (len <= b2_epsilon) continue;
        // Each particle takes the share of the stretch the step would leave, as the library's do:
        // a quarter at strength 1, so the pair closes half of it. Past a share of 1 each step would
        // throw the pair farther out than it was: capped there.
        const float share = std::min(kSpringStrength * p.strength, 1.0f);
        const b2Vec2 f = (share * (p.distance - len) / len * invDt) * d;
        if (Movable(p.a)) v[size_t(p.a)] -= f;
        if (Movable(p.b)) v[size_t(p.b)] += f;
    }
}

void ParticleStep::SolveElastic() {
    std::vector<b2Vec2>& v = system->velocities;
    for (const ParticleTriad& t : system->triads) {
        const int32_t ids[3] = {t.a, t.b, t.c};
        const b2Vec2 rest[3] = {t.pa, t.pb, t.pc};
        b2Vec2 cur[3];
        for (int k = 0; k < 3; ++k) cur[k] = system->positions[size_t(ids[k])] + dt * v[size_t(ids[k])];
        const b2Vec2 centre = (1.0f / 3) * (cur[0] + cur[1] + cur[2]);
        // The rotation that best maps the rest offsets onto the current ones.
        float s = 0, c = 0;
        for (int k = 0; k < 3; ++k) {
            const b2Vec2 o = cur[k] - centre;
            s += b2Cross(rest[k], o);
            c += b2Dot(rest[k], o);
        }
        const float len2 = s * s + c * c;
        if (len2 <= b2_epsilon * b2_epsilon) continue;
        // Normalised as the library's is, which the library's triads follow to the last digit.
        const float inverse = ApproxInvSqrt(len2);
        b2Rot rot;
        rot.s = s * inverse, rot.c = c * inverse;
        const float k = std::min(kElasticStrength * t.strength, 1.0f) * invDt;
        for (int m = 0; m < 3; ++m) {
            if (!Movable(ids[m])) continue;
            const b2Vec2 target = centre + b2Mul(rot, rest[m]);
            v[size_t(ids[m])] += k * (target - cur[m]);
        }
    }
}

void ParticleStep::SolveColourMixing() {
    for (const Contact& c : contacts) {
        if (!(system->flags[size_t(c.a)] & system->flags[size_t(c.b)] & kParticleColourMixing)) continue;
        ParticleColour& a = system->colours[size_t(c.a)];
        ParticleColour& b = system->colours[size_t(c.b)];
        auto mix = [](uint8_t& x, uint8_t& y) {
            const int d = (int(y) - int(x)) / (1 << kColourMixingShift);
            x = uint8_t(int(x) + d);
            y = uint8_t(int(y) - d);
        };
        mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b), mix(a.a, b.a);
    }
}

void ParticleStep::SolveRigid() {
    for (ParticleGroup* g : system->groups) {
        if (!(g->groupFlags & kParticleGroupRigid) || g->first == g->end) continue;
        g->motionStep = 0;
        const ParticleGroupMotion m = g->Measure();
        g->stepMotion = m;
        g->motionStep = system->steps;
        const b2Vec2 centre = m.centre;
        const float angular = m.angularVelocity;
        const b2Rot turn(angular * dt);
        const b2Vec2 moved = centre + dt * m.velocity;
        for (int32_t i = g->first; i < g->end; ++i) {
            const b2Vec2& p = system->positions[size_t(i)];
            system->velocities[size_t(i)] = invDt * (moved + b2Mul(turn, p - centre) - p);
        }
        g->position = moved + b2Mul(turn, g->position - centre);
        g->angle += angular * dt;
    }
}
