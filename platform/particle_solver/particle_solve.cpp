// The contacts between particles and with fixtures, solved as a body's contacts are: an impulse
// per contact that keeps the pair (or the particle and the fixture) from closing in past its
// closest distance, never pulling, found by Gauss-Seidel iterations that start from what each
// contact pushed with at the end of the last step, then one pass from the bottom up that carries a
// column's weight down to what it stands on (particle_support.cpp); then, after the move, a pass
// that parts what is still much too close by moving positions only.
//
// Water keeps its volume this way at any depth, but its pairs alone would make a light body rest
// on it as on sand: so a dynamic body is pushed by a particle at most with the particle's
// pressure (particle_pressure.cpp), and sinks until the water it displaces holds it.
#include <algorithm>
#include <cmath>

#include "platform/particle_solver/particle_shapes.h"
#include "platform/particle_solver/particle_step.h"
#include "platform/particle_solver/particle_system.h"

namespace {

// Passes over the contacts per step. With the warm start and the support pass a resting pool
// needs few; six keep a pool settling from a drop of a few metres within a few hundredths of its
// volume, and each one more costs about a twentieth of a step.
constexpr int kIterations = 6;
// The position pass leaves overlaps of less than a tenth of a pair's distance to the velocities
// (moving resting contacts each step would lift a deep column and let it fall back as speed),
// and takes away a tenth of a larger overlap per step, at most a tenth of a diameter, so a
// particle made on top of another parts over a few steps instead of being thrown.
constexpr float kPairSlop = 0.1f;
constexpr float kPositionCorrection = 0.1f;
constexpr float kMaxCorrection = 0.1f;
// A particle deeper in a fixture than half its radius is moved out likewise.
constexpr float kFixtureSlop = 0.5f;
// In the position pass the upper particle of a pair takes most of the move (half as strongly
// weighted as in the support pass), so a squashed column lifts instead of pressing down.
constexpr float kPositionHeightWeight = 4.0f;
// The share of a dynamic body's overlap with particles put right in a step.
constexpr float kBodyCorrection = 0.2f;
// Coulomb friction between powder grains, against the push that holds them together: about that
// of dry sand, so a heap stands at a slope of some 20 degrees and comes to rest.
constexpr float kPowderFriction = 0.6f;


}  // namespace

void ParticleStep::Renumber(const std::vector<int32_t>& newIndex, int32_t count) {
    proxiesKept = false;
    std::vector<Memory> moved(static_cast<size_t>(count));
    for (Memory& m : moved) m.Clear();
    for (size_t i = 0; i < memory.size() && i < newIndex.size(); ++i) {
        const int32_t to = newIndex[i];
        if (to < 0) continue;
        Memory& m = moved[size_t(to)];
        const Memory& old = memory[i];
        std::copy(std::begin(old.fixture), std::end(old.fixture), m.fixture);
        std::copy(std::begin(old.child), std::end(old.child), m.child);
        std::copy(std::begin(old.fixtureImpulse), std::end(old.fixtureImpulse), m.fixtureImpulse);
        m.fixtures = old.fixtures;
        // A pair is kept under its lower index: renumbered, it may belong under the other one, and
        // is then forgotten.
        int kept = 0;
        for (int k = 0; k < kRemembered; ++k) {
            if (old.other[k] < 0 || size_t(old.other[k]) >= newIndex.size()) continue;
            const int32_t other = newIndex[size_t(old.other[k])];
            if (other <= to) continue;
            m.other[kept] = other;
            m.impulse[kept++] = old.impulse[k];
        }
    }
    memory.swap(moved);
}

void ParticleStep::WarmStart() {
    const size_t n = size_t(system->GetParticleCount());
    if (memory.size() != n) {
        const size_t was = memory.size();
        memory.resize(n);
        for (size_t i = was; i < n; ++i) memory[i].Clear();
    }
    std::vector<b2Vec2>& v = system->velocities;
    for (Contact& c : contacts) {
        if (c.target == kUnheld) continue;
        const Memory& m = memory[size_t(std::min(c.a, c.b))];
        const int32_t hi = std::max(c.a, c.b);
        for (int k = 0; k < m.pairs; ++k) {
            if (m.other[k] != hi) continue;
            c.impulse = m.impulse[k];
            v[size_t(c.a)] -= (c.moveA * c.impulse) * c.normal;
            v[size_t(c.b)] += (c.moveB * c.impulse) * c.normal;
            break;
        }
    }
    for (BodyContact& c : bodyContacts) {
        const Memory& m = memory[size_t(c.index)];
        for (int k = 0; k < m.fixtures; ++k) {
            if (m.fixture[k] != c.fixture || m.child[k] != c.child) continue;
            c.impulse = m.fixtureImpulse[k];
            v[size_t(c.index)] += c.impulse * c.normal;
            ApplyToBody(slots[size_t(c.slot)], -mass * c.impulse * c.normal, system->positions[size_t(c.index)]);
            break;
        }
    }
}

void ParticleStep::Remember() {
    for (Memory& m : memory) m.Clear();
    for (const Contact& c : contacts) {
        if (c.impulse <= 0) continue;
        Memory& m = memory[size_t(std::min(c.a, c.b))];
        if (m.pairs == kRemembered) continue;
        m.other[m.pairs] = std::max(c.a, c.b);
        m.impulse[m.pairs++] = c.impulse;
    }
    for (const BodyContact& c : bodyContacts) {
        if (c.impulse <= 0) continue;
        Memory& m = memory[size_t(c.index)];
        if (m.fixtures == 2) continue;
        m.fixture[m.fixtures] = c.fixture;
        m.child[m.fixtures] = c.child;
        m.fixtureImpulse[m.fixtures++] = c.impulse;
    }
}

void ParticleStep::SolveContacts(bool forward) {
    std::vector<b2Vec2>& v = system->velocities;
    auto solve = [&](Contact& c) {
        b2Vec2& va = v[size_t(c.a)];
        b2Vec2& vb = v[size_t(c.b)];
        // Apart, the pair may close the gap within the step; closer, it closes no further.
        const float rel = b2Dot(vb - va, c.normal);
        if (rel >= c.target && c.impulse == 0) return;
        const float total = std::max(0.0f, c.impulse + (c.target - rel) * Share(c));
        const float push = total - c.impulse;
        c.impulse = total;
        va -= (c.moveA * push) * c.normal;
        vb += (c.moveB * push) * c.normal;
    };
    // Neighbouring contacts share particles, so each waits for the one before it. Four streams
    // over four stretches of the list, taken in turn, let the processor work on four at once.
    const size_t count = contacts.size(), stretch = (count + 3) / 4;
    for (size_t k = 0; k < stretch; ++k) {
        const size_t at = forward ? k : stretch - 1 - k;
        for (size_t s = 0; s < 4; ++s)
            if (s * stretch + at < count) solve(contacts[s * stretch + at]);
    }
}

void ParticleStep::SolveFixtures() {
    // A particle may close in on a fixture until its radius touches it. The body gives way too:
    // the push is shared by the particle's and the body's masses.
    const float radius = diameter * 0.5f;
    std::vector<b2Vec2>& v = system->velocities;
    for (BodyContact& c : bodyContacts) {
        BodySlot& s = slots[size_t(c.slot)];
        const b2Vec2& p = system->positions[size_t(c.index)];
        const float d = (1 - c.weight) * diameter;
        const float vn = b2Dot(v[size_t(c.index)] - BodyVelocityAt(s, p), c.normal);
        // A dynamic body closer than the radius is pushed back out a share per step, or its weight
        // would sink it a little each step past particles that only the position pass moves.
        // A lone particle by a static fixture may come up to its face, a little short of it.
        const float gap = c.unheld ? d - b2_linearSlop : d - radius;
        const float target = (gap >= 0 ? -gap : s.invMass > 0 ? -kBodyCorrection * gap : 0.0f) * invDt;
        if (vn >= target && c.impulse == 0) continue;
        float total = std::max(0.0f, c.impulse + (target - vn) / (1 + BodyCompliance(s, c.normal, p)));
        // A dynamic body is pushed by a particle at most with the particle's pressure: the fluid
        // holds it up as much as the water it displaces weighs, and a body heavier than that
        // sinks, pushing the particles aside, instead of standing on them.
        if (s.invMass > 0) total = std::min(total, pressure[size_t(c.index)]);
        const float push = total - c.impulse;
        c.impulse = total;
        v[size_t(c.index)] += push * c.normal;
        ApplyToBody(s, -mass * push * c.normal, p);
        // Water cannot hold up a body denser than itself: under it, what the capped push leaves of
        // the closing (and of the overlap) moves the particle alone, out of the sinking body's way,
        // as the water under a stone flows aside. Without it the particles under the body formed a
        // floor that only the position pass wore away. A lighter body comes to rest where its
        // capped pushes hold it, and the water beneath it stays put; powder holds up even a
        // denser body by its grains, as sand does. The body has paid for the move already, through
        // the capped push: the move is the water's own flow, and its momentum is the pool's to
        // account for with the support pass's (BalanceSupport), not the body's.
        if (s.denser && b2Dot(c.normal, up) < -kCovered && !(system->flags[size_t(c.index)] & kParticlePowder)) {
            const float after = b2Dot(v[size_t(c.index)] - BodyVelocityAt(s, p), c.normal);
            if (after < target) {
                v[size_t(c.index)] += (target - after) * c.normal;
                poolGain[size_t(PoolRoot(c.index))] += (target - after) * c.normal;
            }
        }
    }
}

void ParticleStep::SolvePowderFriction() {
    std::vector<b2Vec2>& v = system->velocities;
    for (size_t k = 0; k < contacts.size(); ++k) {
        const Contact& c = contacts[k];
        ContactInfo& info = contactInfo[k];
        const uint32_t fa = system->flags[size_t(c.a)], fb = system->flags[size_t(c.b)];
        // Grain on grain, or a grain on a wall particle.
        if (!((fa & fb & kParticlePowder) || ((fa | fb) & kParticlePowder && (fa | fb) & kParticleWall))) continue;
        const b2Vec2 t(-c.normal.y, c.normal.x);
        const float slide = b2Dot(v[size_t(c.b)] - v[size_t(c.a)], t);
        const float limit = kPowderFriction * c.impulse;
        const float total = b2Clamp(info.friction - slide * Share(c), -limit, limit);
        const float push = total - info.friction;
        info.friction = total;
        v[size_t(c.a)] -= (c.moveA * push) * t;
        v[size_t(c.b)] += (c.moveB * push) * t;
    }
}

void ParticleStep::SolvePowderOnFixtures() {
    // Grains on a fixture hold by Coulomb friction too, mixed with the fixture's own (the
    // library's rule: the square root of the product).
    std::vector<b2Vec2>& v = system->velocities;
    for (BodyContact& c : bodyContacts) {
        if (!(system->flags[size_t(c.index)] & kParticlePowder)) continue;
        BodySlot& s = slots[size_t(c.slot)];
        const b2Vec2& p = system->positions[size_t(c.index)];
        const b2Vec2 t(-c.normal.y, c.normal.x);
        const float slide = b2Dot(v[size_t(c.index)] - BodyVelocityAt(s, p), t);
        const float limit = std::sqrt(kPowderFriction * std::max(c.fixture->GetFriction(), 0.0f)) * c.impulse;
        const float total = b2Clamp(c.friction - slide / (1 + BodyCompliance(s, t, p)), -limit, limit);
        const float push = total - c.friction;
        c.friction = total;
        v[size_t(c.index)] += push * t;
        ApplyToBody(s, -mass * push * t, p);
    }
}

void ParticleStep::SolveConstraints() {
    up = -system->gravityScale * system->world->GetGravity();
    const float g = up.Normalize();
    if (!(g > 0) || !std::isfinite(g)) up.SetZero();  // no gravity (or none that is finite): nothing sinks
    WarmStart();
    if (up.x != 0 || up.y != 0) {
        FindPools();
        poolGain.assign(poolOf.size(), b2Vec2(0, 0));
    }
    // Only dynamic bodies are held to the particles' pressure.
    bool dynamic = false;
    for (const BodySlot& s : slots) dynamic = dynamic || s.invMass > 0;
    if (dynamic) MeasurePressure();
    const bool powder = allFlags & kParticlePowder;
    for (int it = 0; it < kIterations; ++it) {
        // Passes alternate in direction, so neither end of the list is favoured.
        SolveContacts(it % 2 == 0);
        SolveFixtures();
        if (powder) SolvePowderFriction(), SolvePowderOnFixtures();
    }
    if (up.x != 0 || up.y != 0) {
        SupportFromBelow();
        SolveFixtures();
        BalanceSupport();
    }
    Remember();
}

void ParticleStep::SolvePositions() {
    // After the move: pairs much closer than their closest distance are moved apart, and particles
    // deep in a fixture are moved out, without touching the velocities. Rigid groups stay as they
    // moved.
    std::vector<b2Vec2>& x = system->positions;
    auto fixed = [&](int32_t i) {
        const ParticleGroup* g = system->groupOf[size_t(i)];
        return !Movable(i) || (g && (g->groupFlags & kParticleGroupRigid));
    };
    const float limit = kMaxCorrection * diameter, radius = diameter * 0.5f;
    b2Vec2 up = -system->gravityScale * system->world->GetGravity();
    const float weight = up.Normalize() > 0 ? kPositionHeightWeight * invDiameter : 0.0f;
    for (size_t k = 0; k < contacts.size(); ++k) {
        const Contact& c = contacts[k];
        const b2Vec2 ab = x[size_t(c.b)] - x[size_t(c.a)];
        const float reach = contactInfo[k].minDistance * (1 - kPairSlop);
        const float dist2 = b2Dot(ab, ab);
        if (dist2 >= reach * reach) continue;
        const bool fa = fixed(c.a), fb = fixed(c.b);
        if (fa && fb) continue;
        const float dist = std::sqrt(dist2);
        const b2Vec2 n = dist > b2_epsilon ? (1 / dist) * ab : c.normal;
        const float move = std::min(kPositionCorrection * (reach - dist), limit);
        const float shareA = fa ? 0.0f : fb ? 1.0f : LowerShare(weight * b2Dot(ab, up));
        x[size_t(c.a)] -= (shareA * move) * n;
        x[size_t(c.b)] += ((1 - shareA) * move) * n;
    }
    for (const BodyContact& c : bodyContacts) {
        if (fixed(c.index)) continue;
        b2Vec2& p = x[size_t(c.index)];
        if (c.unheld) {
            // Held only outside the face: a move that crossed it (the step's, or the pairs'
            // parting) ends a little short of it, and the velocity becomes the move made.
            b2Vec2& v = system->velocities[size_t(c.index)];
            b2RayCastInput ray;
            ray.p1 = moveFrom[size_t(c.index)];
            ray.p2 = p;
            ray.maxFraction = 1;
            b2RayCastOutput hit;
            if (!c.fixture->RayCast(&hit, ray, c.child)) continue;
            // A two-sided edge may report either side's normal: back towards where it came from.
            const b2Vec2 at = ray.p1 + hit.fraction * (ray.p2 - ray.p1);
            p = at + (b2Dot(hit.normal, ray.p1 - at) < 0 ? -b2_linearSlop : b2_linearSlop) * hit.normal;
            v = invDt * (p - ray.p1);
            continue;
        }
        float d;
        b2Vec2 n;
        ParticleShape_Distance(*c.fixture->GetShape(), c.fixture->GetBody()->GetTransform(), c.child, p, &d, &n);
        const float overlap = radius * (1 - kFixtureSlop) - d;
        if (overlap > 0) p += std::min(kPositionCorrection * overlap, limit) * n;
    }
}
