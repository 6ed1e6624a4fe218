// The support pass: from the bottom up, each pair still closing in is stopped mostly by its upper
// particle, as if the lower one were much heavier, so one pass carries a column's weight down to
// what it stands on, where the iterations alone would need as many passes as the column has
// layers. Stopping the upper particle more than the lower one adds momentum to the pool: the push
// of what the pool stands on, carried up in one pass. So it is accounted for afterwards, with the
// water a sinking body moves aside (SolveFixtures): a pool that lies on something keeps it (that
// something gave it), a dynamic body among those takes the reaction, and a pool that lies on
// nothing, falling freely, gives it back, every particle alike, which leaves their relative motion
// as the pass made it.
#include <algorithm>
#include <vector>

#include "platform/particle_solver/particle_step.h"
#include "platform/particle_solver/particle_system.h"

namespace {

// The weighting of a pair by its height difference, per diameter: a pair one above the other
// gives the upper particle nine tenths of the push.
constexpr float kSupportWeight = 8.0f;

}  // namespace

void ParticleStep::SupportFromBelow() {
    std::vector<b2Vec2>& v = system->velocities;
    const float weight = kSupportWeight * invDiameter;
    // The grid's rows run along y, and the contact list follows them.
    const bool bottomFirst = up.y < 0;
    for (size_t k = 0; k < contacts.size(); ++k) {
        const size_t at = bottomFirst ? contacts.size() - 1 - k : k;
        Contact& c = contacts[at];
        const float rel = b2Dot(v[size_t(c.b)] - v[size_t(c.a)], c.normal);
        if (rel >= c.target) continue;
        const float push = c.target - rel;
        float shareA = c.moveA, shareB = c.moveB;
        if (c.moveA > 0 && c.moveB > 0) {
            shareA = LowerShare(weight * contactInfo[at].distance * b2Dot(c.normal, up));
            shareB = 1 - shareA;
            poolGain[size_t(PoolRoot(c.a))] += ((shareB - shareA) * push) * c.normal;
        }
        c.impulse += push;
        v[size_t(c.a)] -= (shareA * push) * c.normal;
        v[size_t(c.b)] += (shareB * push) * c.normal;
    }
}

void ParticleStep::BalanceSupport() {
    const int32_t n = system->GetParticleCount();
    std::vector<b2Vec2>& v = system->velocities;
    poolSize.assign(size_t(n), 0);
    poolHeld.assign(size_t(n), 0);
    poolPush.assign(size_t(n), 0.0f);
    poolLoad.assign(size_t(n), b2Vec2(0, 0));
    for (int32_t i = 0; i < n; ++i)
        if (Movable(i)) ++poolSize[size_t(PoolRoot(i))];
    // What the pools lie on: fixtures below a particle, and wall particles below one, within a
    // diameter (a pool landing on the ground is slowed by it before it pushes).
    auto hold = [&](int32_t i, float impulse) {
        ++poolHeld[size_t(PoolRoot(i))];
        poolPush[size_t(PoolRoot(i))] += impulse;
    };
    for (const BodyContact& c : bodyContacts)
        if (b2Dot(c.normal, up) > kCovered) hold(c.index, c.impulse);
    for (const Contact& c : contacts) {
        if (c.moveA > 0 && c.moveB > 0) continue;
        const float rise = b2Dot(c.normal, up);
        if (c.moveA == 0 && rise > kCovered) hold(c.b, c.impulse);
        if (c.moveB == 0 && rise < -kCovered) hold(c.a, c.impulse);
    }
    // A pool that lies on something keeps what it gained: what it lies on gave it, and a dynamic
    // body among them takes the reaction in proportion to what its contacts push with (the floor
    // under a column holds far more than the top of a body that a few particles lie on), or to
    // their count while none pushes. A pool that lies on nothing gives it all back, every
    // particle alike.
    for (int32_t r = 0; r < n; ++r) {
        b2Vec2& gain = poolGain[size_t(r)];
        if (gain.x == 0 && gain.y == 0) continue;
        if (poolHeld[size_t(r)] > 0) {
            poolLoad[size_t(r)] = poolPush[size_t(r)] > 0 ? (mass / poolPush[size_t(r)]) * gain
                                                          : (mass / float(poolHeld[size_t(r)])) * gain;
            gain.SetZero();
        } else {
            gain *= 1.0f / float(std::max(poolSize[size_t(r)], 1));
        }
    }
    for (int32_t i = 0; i < n; ++i)
        if (Movable(i)) v[size_t(i)] -= poolGain[size_t(PoolRoot(i))];
    for (const BodyContact& c : bodyContacts) {
        BodySlot& s = slots[size_t(c.slot)];
        if (s.invMass == 0 || b2Dot(c.normal, up) <= kCovered) continue;
        const int32_t r = PoolRoot(c.index);
        const b2Vec2& load = poolLoad[size_t(r)];
        if (load.x == 0 && load.y == 0) continue;
        ApplyToBody(s, -(poolPush[size_t(r)] > 0 ? c.impulse : 1.0f) * load, system->positions[size_t(c.index)]);
    }
}
