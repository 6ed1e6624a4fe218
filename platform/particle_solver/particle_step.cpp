#include "platform/particle_solver/particle_step.h"

#include <algorithm>
#include <cmath>

#include "platform/particle_solver/particle_shapes.h"
#include "platform/particle_solver/particle_system.h"

namespace {

// Closest approach of two particles, in diameters. Water keeps 0.81: packed as closely as discs go
// (in triangles), 0.806 would fill the area a group's square fill at 0.75 does, and a pool settles
// a little closer than its pairs' distance, inside the position pass's slop, the more so the more
// layers it has; 0.81 keeps a pool 1 m deep and one 7 m deep within a few hundredths of their
// volume at any radius, where 0.8 lets one of radius 0.05 settle to 0.92-0.95 of it. Between two
// tensile particles the distance is varied by up to a tenth either
// way (by their two indices), as for drops of slightly different sizes: of one size a drop made
// as a square fill stays a square crystal, which the pull of surface tension only squeezes. Powder
// grains keep the fill's spacing and stack as grains. A solid group keeps others a whole diameter
// away, farther than its own particles lie apart, so none fits between them.
constexpr float kFluidDistance = 0.81f;
// Tensile drops keep the closer packing's 0.806: their own pull holds them together, and at 0.8
// a drop's disorder (below) is too small against it to stop a square fill staying a square.
constexpr float kTensileDistance = 0.806f;
constexpr float kDisorder = 0.2f;
constexpr float kPowderDistance = kParticleSpacing;
constexpr float kSolidDistance = 1.0f;
// Wall particles stand for a fixture's edge: others keep about a radius from them, as from a
// fixture, but a little more: the middle of a square of a wall's fill lies 0.53 diameters from its
// corners, and at a radius a particle pressed into a wall sits there, inside the wall.
constexpr float kWallDistance = 0.6f;

// A contact's distance as the library weighs it, through its approximate inverse square root:
// the library's viscous transfers fit it to the last digit where the true distance misses by up to
// 3 parts in a thousand.
float WeighedDistance(float dist2) { return dist2 * ApproxInvSqrt(dist2); }

int32_t CellOf(float v) {
    const float c = std::floor(v);
    if (!(c > -1e9f)) return -1000000000;
    if (!(c < 1e9f)) return 1000000000;
    return int32_t(c);
}

uint64_t Key(int32_t cx, int32_t cy) {
    return uint64_t(uint32_t(cy) ^ 0x80000000u) << 32 | uint64_t(uint32_t(cx) ^ 0x80000000u);
}

}  // namespace

class ParticleStep::FixtureQuery : public b2QueryCallback {
public:
    explicit FixtureQuery(ParticleStep* s) : step(s) {}
    bool ReportFixture(b2Fixture* fixture) override {
        if (!fixture->IsSensor()) step->fixturesNear.push_back(fixture);
        return true;
    }

private:
    ParticleStep* step;
};

uint64_t ParticleStep::KeyOf(const b2Vec2& p) const {
    return Key(CellOf(p.x * invDiameter), CellOf(p.y * invDiameter));
}

size_t ParticleStep::LowerBound(uint64_t key) const {
    return size_t(std::lower_bound(proxies.begin(), proxies.end(), key,
                                   [](const Proxy& p, uint64_t k) { return p.key < k; }) -
                  proxies.begin());
}


float ParticleStep::MinDistance(int32_t a, int32_t b, uint32_t flags) const {
    const bool tensile = system->flags[size_t(a)] & system->flags[size_t(b)] & kParticleTensile;
    const float fluid = (tensile ? kTensileDistance : kFluidDistance) * diameter;
    if (!(flags & (kParticleWall | kParticlePowder)) && !anySolid) return fluid;
    if (flags & kParticleWall) return kWallDistance * diameter;
    if (anySolid) {
        const ParticleGroup* ga = system->groupOf[size_t(a)];
        const ParticleGroup* gb = system->groupOf[size_t(b)];
        if (ga != gb && ((ga && (ga->groupFlags & kParticleGroupSolid)) || (gb && (gb->groupFlags & kParticleGroupSolid))))
            return kSolidDistance * diameter;
    }
    return flags & kParticlePowder ? kPowderDistance * diameter : fluid;
}

void ParticleStep::BuildGrid() {
    const int32_t n = system->GetParticleCount();
    // The last step's order, with each particle's new cell, is nearly sorted: particles move less
    // than a cell per step. An insertion sort finishes it in about one pass; one that finds the
    // order far off (particles renumbered, added or thrown) gives way to a full sort.
    if (!proxiesKept || proxies.size() != size_t(n)) {
        proxies.resize(size_t(n));
        for (int32_t i = 0; i < n; ++i) proxies[size_t(i)].index = i;
    }
    bounds.lowerBound = bounds.upperBound = system->positions[0];
    for (Proxy& proxy : proxies) {
        const b2Vec2& p = system->positions[size_t(proxy.index)];
        proxy.key = KeyOf(p);
        bounds.lowerBound = b2Min(bounds.lowerBound, p);
        bounds.upperBound = b2Max(bounds.upperBound, p);
    }
    auto before = [](const Proxy& a, const Proxy& b) { return a.key < b.key || (a.key == b.key && a.index < b.index); };
    size_t budget = 16 * proxies.size();
    for (size_t k = 1; k < proxies.size() && budget > 0; ++k) {
        const Proxy p = proxies[k];
        size_t j = k;
        for (; j > 0 && before(p, proxies[j - 1]) && budget > 0; --j, --budget) proxies[j] = proxies[j - 1];
        proxies[j] = p;
    }
    if (budget == 0) std::sort(proxies.begin(), proxies.end(), before);
    proxiesKept = true;
}

void ParticleStep::FindContacts() {
    contacts.clear();
    contactInfo.clear();
    const float d2 = diameter * diameter;
    auto consider = [&](int32_t a, int32_t b) {
        const b2Vec2 ab = system->positions[size_t(b)] - system->positions[size_t(a)];
        const float dist2 = b2Dot(ab, ab);
        if (dist2 >= d2) return;
        const uint32_t fa = system->flags[size_t(a)], fb = system->flags[size_t(b)];
        // Both walls never meet; a particle marked for removal meets nothing in its last step.
        if ((fa & fb & kParticleWall) || ((fa | fb) & kParticleZombie)) return;
        const float dist = std::sqrt(dist2);
        // Two particles on one spot part in a direction of their own, so that a pile of them in a
        // corner does not push every pair into the same wall.
        b2Vec2 n;
        if (dist > b2_epsilon) {
            n = (1.0f / dist) * ab;
        } else {
            const float angle = float(uint32_t(a) * 2654435761u ^ uint32_t(b) * 40503u) * 1.4629181e-9f;
            n = b2Vec2(std::cos(angle), std::sin(angle));
        }
        ContactInfo info;
        info.weight = 1 - WeighedDistance(dist2) * invDiameter;
        info.distance = dist;
        info.flags = fa | fb;
        info.minDistance = MinDistance(a, b, info.flags);
        if ((fa & fb & kParticleTensile) && !(info.flags & (kParticleWall | kParticlePowder))) {
            const uint32_t h = (uint32_t(std::min(a, b)) * 2654435761u) ^ (uint32_t(std::max(a, b)) * 2246822519u);
            info.minDistance *= 1 + kDisorder * (float(h >> 8) * (1.0f / 16777216.0f) - 0.5f);
        }
        info.friction = 0;
        Contact c;
        c.a = a, c.b = b, c.normal = n;
        c.impulse = 0;
        c.moveA = fa & kParticleWall ? 0.0f : 1.0f;
        c.moveB = fb & kParticleWall ? 0.0f : 1.0f;
        c.target = -std::max(dist - info.minDistance, 0.0f) * invDt;
        contacts.push_back(c);
        contactInfo.push_back(info);
    };
    // Proxies are in rows of cells; within a row the cells ascend. The cell to the right and the
    // three below move on as a proxy's cell does, so they are followed with cursors instead of a
    // search for each proxy.
    size_t right = 0, below = 0;
    uint64_t row = ~uint64_t(0);
    for (size_t k = 0; k < proxies.size(); ++k) {
        const Proxy& p = proxies[k];
        for (size_t j = k + 1; j < proxies.size() && proxies[j].key == p.key; ++j) consider(p.index, proxies[j].index);
        const b2Vec2& pos = system->positions[size_t(p.index)];
        const int32_t cx = CellOf(pos.x * invDiameter), cy = CellOf(pos.y * invDiameter);
        if (p.key >> 32 != row) {
            row = p.key >> 32;
            right = k;
            below = LowerBound(Key(cx - 1, cy + 1));
        }
        const uint64_t rightKey = Key(cx + 1, cy);
        while (right < proxies.size() && proxies[right].key < rightKey) ++right;
        for (size_t j = right; j < proxies.size() && proxies[j].key == rightKey; ++j) consider(p.index, proxies[j].index);
        const uint64_t belowKey = Key(cx - 1, cy + 1), belowEnd = Key(cx + 1, cy + 1);
        while (below < proxies.size() && proxies[below].key < belowKey) ++below;
        for (size_t j = below; j < proxies.size() && proxies[j].key <= belowEnd; ++j) consider(p.index, proxies[j].index);
    }
}

void ParticleStep::AddFixture(b2Fixture* fixture) {
    const b2Shape& shape = *fixture->GetShape();
    const b2Transform& xf = fixture->GetBody()->GetTransform();
    for (int32 child = 0; child < shape.GetChildCount(); ++child) {
        b2AABB box;
        shape.ComputeAABB(&box, xf, child);
        const b2Vec2 reach(diameter, diameter);
        const b2Vec2 lo = b2Max(box.lowerBound - reach, bounds.lowerBound);
        const b2Vec2 hi = b2Min(box.upperBound + reach, bounds.upperBound);
        if (lo.x > hi.x || lo.y > hi.y) continue;
        const int32_t x0 = CellOf(lo.x * invDiameter), x1 = CellOf(hi.x * invDiameter);
        const int32_t y0 = CellOf(lo.y * invDiameter), y1 = CellOf(hi.y * invDiameter);
        for (int32_t cy = y0; cy <= y1; ++cy) {
            const uint64_t end = Key(x1, cy);
            for (size_t j = LowerBound(Key(x0, cy)); j < proxies.size() && proxies[j].key <= end; ++j) {
                const int32_t i = proxies[j].index;
                float d;
                b2Vec2 n;
                ParticleShape_Distance(shape, xf, child, system->positions[size_t(i)], &d, &n);
                if (d < diameter && Movable(i) && !(system->flags[size_t(i)] & kParticleZombie))
                    bodyContacts.push_back({i, fixture, child, -1, 1 - d * invDiameter, n, 0, 0, false});
            }
        }
    }
}

void ParticleStep::FindBodyContacts() {
    bodyContacts.clear();
    slots.clear();
    b2AABB box;
    box.lowerBound = bounds.lowerBound - b2Vec2(diameter, diameter);
    box.upperBound = bounds.upperBound + b2Vec2(diameter, diameter);
    // The tree holds a proxy per child, so a chain is reported once for each of its edges near the
    // particles; AddFixture looks at every child, so each fixture is taken once.
    fixturesNear.clear();
    FixtureQuery query(this);
    system->world->QueryAABB(&query, box);
    std::sort(fixturesNear.begin(), fixturesNear.end());
    fixturesNear.erase(std::unique(fixturesNear.begin(), fixturesNear.end()), fixturesNear.end());
    for (b2Fixture* fixture : fixturesNear) AddFixture(fixture);
    // The library reports fixtures in its tree's order; sort so the pushes do not depend on it.
    std::sort(bodyContacts.begin(), bodyContacts.end(), [](const BodyContact& a, const BodyContact& b) {
        if (a.index != b.index) return a.index < b.index;
        const b2Vec2 pa = a.fixture->GetBody()->GetPosition(), pb = b.fixture->GetBody()->GetPosition();
        if (pa.x != pb.x) return pa.x < pb.x;
        if (pa.y != pb.y) return pa.y < pb.y;
        return a.child < b.child;
    });
    // One slot per body touched, found by the body's address (the order of the slots changes
    // nothing: each body's pushes reach it whatever its place).
    slotBodies.clear();
    for (const BodyContact& c : bodyContacts) slotBodies.push_back(c.fixture->GetBody());
    std::sort(slotBodies.begin(), slotBodies.end());
    slotBodies.erase(std::unique(slotBodies.begin(), slotBodies.end()), slotBodies.end());
    for (b2Body* body : slotBodies) AddSlot(body);
    for (BodyContact& c : bodyContacts)
        c.slot = int32_t(std::lower_bound(slotBodies.begin(), slotBodies.end(), c.fixture->GetBody()) - slotBodies.begin());
}

void ParticleStep::ReleaseUnpressed() {
    // A particle's crowding is the sum of its contacts' weights, fixtures' as particles'. The
    // library pushes water apart only where it is crowded past one (the weight of a particle amid
    // the fill's square lattice), so it leaves a lone pair, however close, to its damping, and
    // pushes a lone particle off a fixture by the contact's weight, keeping it only outside the
    // face. Ours does the same for particles alone or in a lone pair; in a pool it still holds its
    // pairs and a radius off fixtures, which is what keeps the pool's volume.
    const size_t n = size_t(system->GetParticleCount());
    crowding.assign(n, 0.0f);
    neighbours.assign(n, 0);
    touchesFixture.assign(n, 0);
    for (size_t k = 0; k < contacts.size(); ++k) {
        for (const int32_t i : {contacts[k].a, contacts[k].b}) {
            crowding[size_t(i)] += contactInfo[k].weight;
            ++neighbours[size_t(i)];
        }
    }
    for (const BodyContact& c : bodyContacts) {
        crowding[size_t(c.index)] += c.weight;
        touchesFixture[size_t(c.index)] = 1;
    }
    // A lone pair touches no fixture: on a floor, or under a sinking body, the pool's rules hold.
    auto alone = [&](int32_t i, int32_t others) {
        return neighbours[size_t(i)] == others && (others == 0 || !touchesFixture[size_t(i)]) &&
               crowding[size_t(i)] <= 1 && !(system->flags[size_t(i)] & (kParticleWall | kParticlePowder | kParticleTensile));
    };
    for (size_t k = 0; k < contacts.size(); ++k) {
        Contact& c = contacts[k];
        if (!alone(c.a, 1) || !alone(c.b, 1) || contactInfo[k].minDistance != kFluidDistance * diameter) continue;
        c.target = kUnheld;
        contactInfo[k].minDistance = 0;
    }
    // A dynamic body is still pushed by at most the particle's pressure (SolveFixtures), or lone
    // particles caught under a sinking body would hold it up.
    anyUnheld = false;
    for (BodyContact& c : bodyContacts) {
        c.unheld = alone(c.index, 0) && slots[size_t(c.slot)].invMass == 0;
        anyUnheld = anyUnheld || c.unheld;
    }
}

void ParticleStep::LimitSpeed() {
    const float max2 = criticalVelocity * criticalVelocity;
    for (b2Vec2& v : system->velocities) {
        const float v2 = b2Dot(v, v);
        if (v2 > max2) v *= criticalVelocity / std::sqrt(v2);
    }
}

void ParticleStep::Run(float stepDt) {
    const int32_t n = system->GetParticleCount();
    if (n == 0) return;
    dt = stepDt;
    invDt = 1 / dt;
    diameter = system->diameter;
    invDiameter = 1 / diameter;
    criticalVelocity = diameter * invDt;
    mass = system->ParticleMass();

    const b2Vec2 gravity = (dt * system->gravityScale) * system->world->GetGravity();
    allFlags = 0;
    for (int32_t i = 0; i < n; ++i) {
        const uint32_t f = system->flags[size_t(i)];
        allFlags |= f;
        if (!(f & kParticleWall)) system->velocities[size_t(i)] += gravity;
    }
    anySolid = false;
    for (ParticleGroup* g : system->groups) anySolid = anySolid || (g->groupFlags & kParticleGroupSolid);

    BuildGrid();
    FindContacts();
    FindBodyContacts();
    ReleaseUnpressed();

    SolveDamping();
    if (allFlags & kParticleViscous) SolveViscous();
    if (allFlags & kParticleTensile) SolveTensile();
    if (!system->pairs.empty()) SolveSprings();
    if (!system->triads.empty()) SolveElastic();
    if (allFlags & kParticleColourMixing) SolveColourMixing();
    SolveConstraints();
    LimitSpeed();
    SolveRigid();
    WriteBodies();
    if (anyUnheld) moveFrom.assign(system->positions.begin(), system->positions.end());
    for (int32_t i = 0; i < n; ++i) {
        if (!Movable(i)) {
            system->velocities[size_t(i)] = b2Vec2(0, 0);
            continue;
        }
        system->positions[size_t(i)] += dt * system->velocities[size_t(i)];
    }
    SolvePositions();
}
