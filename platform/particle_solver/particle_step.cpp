#include "platform/particle_solver/particle_step.h"

#include <algorithm>
#include <cmath>

#include "platform/particle_solver/particle_shapes.h"
#include "platform/particle_solver/particle_system.h"

namespace {

// Strengths of the behaviours, as fractions of what one step can undo.
constexpr float kPressureStrength = 0.05f;
constexpr float kMinWeight = 1.0f;
constexpr float kMaxPressureWeight = 5.0f;
constexpr float kViscousStrength = 0.25f;
constexpr float kPowderStrength = 0.5f;
constexpr float kPowderMinWeight = 0.25f;
constexpr float kSurfaceTensionPressure = 0.2f;
constexpr float kSurfaceTensionNormal = 0.2f;
constexpr float kSurfaceTensionScale = 0.02f;  // of the critical velocity
constexpr float kSolidEjection = 0.5f;
constexpr float kSpringStrength = 0.25f;
constexpr float kElasticStrength = 0.25f;
constexpr int kColourMixingShift = 2;  // a quarter of the difference moves each step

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
        if (!fixture->IsSensor()) step->AddFixture(fixture);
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

bool ParticleStep::Movable(int32_t i) const { return !(system->flags[size_t(i)] & kParticleWall); }

void ParticleStep::BuildGrid() {
    const int32_t n = system->GetParticleCount();
    proxies.resize(size_t(n));
    bounds.lowerBound = bounds.upperBound = system->positions[0];
    for (int32_t i = 0; i < n; ++i) {
        const b2Vec2& p = system->positions[size_t(i)];
        proxies[size_t(i)] = {KeyOf(p), i};
        bounds.lowerBound = b2Min(bounds.lowerBound, p);
        bounds.upperBound = b2Max(bounds.upperBound, p);
    }
    std::sort(proxies.begin(), proxies.end(),
              [](const Proxy& a, const Proxy& b) { return a.key < b.key || (a.key == b.key && a.index < b.index); });
}

void ParticleStep::FindContacts() {
    contacts.clear();
    const float d2 = diameter * diameter;
    auto consider = [&](int32_t a, int32_t b) {
        const b2Vec2 ab = system->positions[size_t(b)] - system->positions[size_t(a)];
        const float dist2 = b2Dot(ab, ab);
        if (dist2 >= d2) return;
        if (!Movable(a) && !Movable(b)) return;
        const float dist = std::sqrt(dist2);
        const b2Vec2 n = dist > b2_epsilon ? (1.0f / dist) * ab : b2Vec2(a < b ? 1.0f : -1.0f, 0);
        contacts.push_back({a, b, 1 - dist * invDiameter, n});
    };
    for (size_t k = 0; k < proxies.size(); ++k) {
        const Proxy& p = proxies[k];
        for (size_t j = k + 1; j < proxies.size() && proxies[j].key == p.key; ++j) consider(p.index, proxies[j].index);
        const b2Vec2& pos = system->positions[size_t(p.index)];
        const int32_t cx = CellOf(pos.x * invDiameter), cy = CellOf(pos.y * invDiameter);
        const uint64_t right = Key(cx + 1, cy);
        for (size_t j = LowerBound(right); j < proxies.size() && proxies[j].key == right; ++j)
            consider(p.index, proxies[j].index);
        const uint64_t below = Key(cx - 1, cy + 1), belowEnd = Key(cx + 1, cy + 1);
        for (size_t j = LowerBound(below); j < proxies.size() && proxies[j].key <= belowEnd; ++j)
            consider(p.index, proxies[j].index);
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
                if (d < diameter && Movable(i)) bodyContacts.push_back({i, fixture, child, 1 - d * invDiameter, n});
            }
        }
    }
}

void ParticleStep::FindBodyContacts() {
    bodyContacts.clear();
    b2AABB box;
    box.lowerBound = bounds.lowerBound - b2Vec2(diameter, diameter);
    box.upperBound = bounds.upperBound + b2Vec2(diameter, diameter);
    FixtureQuery query(this);
    system->world->QueryAABB(&query, box);
    // The library reports fixtures in its tree's order; sort so the pushes do not depend on it.
    std::sort(bodyContacts.begin(), bodyContacts.end(), [](const BodyContact& a, const BodyContact& b) {
        if (a.index != b.index) return a.index < b.index;
        const b2Vec2 pa = a.fixture->GetBody()->GetPosition(), pb = b.fixture->GetBody()->GetPosition();
        if (pa.x != pb.x) return pa.x < pb.x;
        if (pa.y != pb.y) return pa.y < pb.y;
        return a.child < b.child;
    });
}

void ParticleStep::ApplyToBody(b2Fixture* fixture, const b2Vec2& impulse, const b2Vec2& point) {
    b2Body* body = fixture->GetBody();
    if (body->GetType() == b2_dynamicBody) body->ApplyLinearImpulse(impulse, point, true);
}

void ParticleStep::SolvePressure() {
    const int32_t n = system->GetParticleCount();
    const float criticalPressure = system->density * criticalVelocity * criticalVelocity;
    const float velocityPerPressure = dt / (system->density * diameter);
    pressures.resize(size_t(n));
    for (int32_t i = 0; i < n; ++i) {
        const float w = std::min(weights[size_t(i)], kMaxPressureWeight);
        pressures[size_t(i)] = kPressureStrength * criticalPressure * std::max(0.0f, w - kMinWeight);
    }
    for (const Contact& c : contacts) {
        const b2Vec2 f = velocityPerPressure * c.weight * (pressures[size_t(c.a)] + pressures[size_t(c.b)]) * c.normal;
        if (Movable(c.a)) system->velocities[size_t(c.a)] -= f;
        if (Movable(c.b)) system->velocities[size_t(c.b)] += f;
    }
    for (const BodyContact& c : bodyContacts) {
        const b2Vec2 f = velocityPerPressure * c.weight * pressures[size_t(c.index)] * c.normal;
        system->velocities[size_t(c.index)] += f;
        ApplyToBody(c.fixture, -mass * f, system->positions[size_t(c.index)]);
    }
}

void ParticleStep::SolveDamping() {
    const float damping = system->damping;
    for (const Contact& c : contacts) {
        const float vn = b2Dot(system->velocities[size_t(c.b)] - system->velocities[size_t(c.a)], c.normal);
        if (vn >= 0) continue;
        const bool ma = Movable(c.a), mb = Movable(c.b);
        const b2Vec2 f = (damping * c.weight * vn * (ma && mb ? 0.5f : 1.0f)) * c.normal;
        if (ma) system->velocities[size_t(c.a)] += f;
        if (mb) system->velocities[size_t(c.b)] -= f;
    }
    for (const BodyContact& c : bodyContacts) {
        const b2Vec2& p = system->positions[size_t(c.index)];
        const b2Vec2 vb = c.fixture->GetBody()->GetLinearVelocityFromWorldPoint(p);
        const b2Vec2 relative = system->velocities[size_t(c.index)] - vb;
        const float vn = b2Dot(relative, c.normal);
        const float w = std::min(c.weight, 1.0f);
        // Approach is damped; sliding along the fixture loses speed by its friction.
        b2Vec2 f = (std::min(c.fixture->GetFriction() * w, 1.0f)) * (relative - vn * c.normal);
        if (vn < 0) f += (damping * w * vn) * c.normal;
        system->velocities[size_t(c.index)] -= f;
        ApplyToBody(c.fixture, mass * f, p);
    }
}

void ParticleStep::SolveViscous() {
    for (const Contact& c : contacts) {
        if (!((system->flags[size_t(c.a)] | system->flags[size_t(c.b)]) & kParticleViscous)) continue;
        const b2Vec2 dv = (kViscousStrength * c.weight * 0.5f) * (system->velocities[size_t(c.b)] - system->velocities[size_t(c.a)]);
        if (Movable(c.a)) system->velocities[size_t(c.a)] += dv;
        if (Movable(c.b)) system->velocities[size_t(c.b)] -= dv;
    }
}

void ParticleStep::SolvePowder() {
    for (const Contact& c : contacts) {
        if (!((system->flags[size_t(c.a)] | system->flags[size_t(c.b)]) & kParticlePowder)) continue;
        if (c.weight <= kPowderMinWeight) continue;
        const b2Vec2 f = (kPowderStrength * criticalVelocity * (c.weight - kPowderMinWeight)) * c.normal;
        if (Movable(c.a)) system->velocities[size_t(c.a)] -= f;
        if (Movable(c.b)) system->velocities[size_t(c.b)] += f;
    }
}

void ParticleStep::SolveTensile() {
    const int32_t n = system->GetParticleCount();
    accumulation.assign(size_t(n), b2Vec2(0, 0));
    bool any = false;
    for (const Contact& c : contacts) {
        if (!((system->flags[size_t(c.a)] | system->flags[size_t(c.b)]) & kParticleTensile)) continue;
        // A particle at the surface has its neighbours on one side: their sum points inwards.
        accumulation[size_t(c.a)] += c.weight * c.normal;
        accumulation[size_t(c.b)] -= c.weight * c.normal;
        any = true;
    }
    if (!any) return;
    for (const Contact& c : contacts) {
        if (!((system->flags[size_t(c.a)] | system->flags[size_t(c.b)]) & kParticleTensile)) continue;
        const float h = weights[size_t(c.a)] + weights[size_t(c.b)];
        const b2Vec2 s = accumulation[size_t(c.b)] - accumulation[size_t(c.a)];
        const float fn = std::min(kSurfaceTensionPressure * (h - 2) + kSurfaceTensionNormal * b2Dot(s, c.normal), 0.25f) *
                         c.weight * criticalVelocity * kSurfaceTensionScale;
        const b2Vec2 f = fn * c.normal;
        if (Movable(c.a)) system->velocities[size_t(c.a)] -= f;
        if (Movable(c.b)) system->velocities[size_t(c.b)] += f;
    }
}

void ParticleStep::SolveSolid() {
    for (const Contact& c : contacts) {
        ParticleGroup* ga = system->groupOf[size_t(c.a)];
        ParticleGroup* gb = system->groupOf[size_t(c.b)];
        if (ga == gb) continue;
        const bool solid = (ga && (ga->groupFlags & kParticleGroupSolid)) || (gb && (gb->groupFlags & kParticleGroupSolid));
        if (!solid) continue;
        // Particles of another group are pushed out while they overlap more than the fill spacing.
        const float overlap = c.weight - (1 - kParticleSpacing);
        if (overlap <= 0) continue;
        const b2Vec2 f = (kSolidEjection * overlap * criticalVelocity) * c.normal;
        if (Movable(c.a)) system->velocities[size_t(c.a)] -= f;
        if (Movable(c.b)) system->velocities[size_t(c.b)] += f;
    }
}

void ParticleStep::SolveSprings() {
    for (const ParticlePair& p : system->pairs) {
        const b2Vec2 pa = system->positions[size_t(p.a)] + dt * system->velocities[size_t(p.a)];
        const b2Vec2 pb = system->positions[size_t(p.b)] + dt * system->velocities[size_t(p.b)];
        const b2Vec2 d = pb - pa;
        const float len = d.Length();
        if (len <= b2_epsilon) continue;
        const b2Vec2 f = (kSpringStrength * p.strength * (p.distance - len) / len * invDt * 0.5f) * d;
        if (Movable(p.a)) system->velocities[size_t(p.a)] -= f;
        if (Movable(p.b)) system->velocities[size_t(p.b)] += f;
    }
}

void ParticleStep::SolveElastic() {
    for (const ParticleTriad& t : system->triads) {
        const int32_t ids[3] = {t.a, t.b, t.c};
        const b2Vec2 rest[3] = {t.pa, t.pb, t.pc};
        b2Vec2 cur[3];
        for (int k = 0; k < 3; ++k)
            cur[k] = system->positions[size_t(ids[k])] + dt * system->velocities[size_t(ids[k])];
        const b2Vec2 centre = (1.0f / 3) * (cur[0] + cur[1] + cur[2]);
        // The rotation that best maps the rest offsets onto the current ones.
        float s = 0, c = 0;
        for (int k = 0; k < 3; ++k) {
            const b2Vec2 o = cur[k] - centre;
            s += b2Cross(rest[k], o);
            c += b2Dot(rest[k], o);
        }
        const float len = std::sqrt(s * s + c * c);
        if (len <= b2_epsilon) continue;
        const b2Rot r(0);
        b2Rot rot = r;
        rot.s = s / len, rot.c = c / len;
        const float k = kElasticStrength * t.strength * invDt;
        for (int m = 0; m < 3; ++m) {
            if (!Movable(ids[m])) continue;
            const b2Vec2 target = centre + b2Mul(rot, rest[m]);
            system->velocities[size_t(ids[m])] += k * (target - cur[m]);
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

void ParticleStep::LimitSpeed() {
    const float max2 = criticalVelocity * criticalVelocity;
    for (b2Vec2& v : system->velocities) {
        const float v2 = b2Dot(v, v);
        if (v2 > max2) v *= criticalVelocity / std::sqrt(v2);
    }
}

void ParticleStep::SolveCollision() {
    // A particle may close in on a fixture until its radius touches it; one already closer is
    // pushed out a fraction per step, so the push leaves no speed behind. The body takes the
    // opposite impulse.
    constexpr float kPushOut = 0.2f;
    const float radius = diameter * 0.5f;
    for (const BodyContact& c : bodyContacts) {
        b2Body* body = c.fixture->GetBody();
        const b2Vec2& p = system->positions[size_t(c.index)];
        b2Vec2& v = system->velocities[size_t(c.index)];
        const float d = (1 - c.weight) * diameter;
        const float vn = b2Dot(v - body->GetLinearVelocityFromWorldPoint(p), c.normal);
        const float required = (d >= radius ? 1.0f : kPushOut) * (radius - d) * invDt;
        if (vn >= required) continue;
        const b2Vec2 dv = (required - vn) * c.normal;
        v += dv;
        ApplyToBody(c.fixture, -mass * dv, p);
    }
    // Wall particles are fixtures of one radius: nothing slips between them.
    for (const Contact& c : contacts) {
        const bool wallA = !Movable(c.a), wallB = !Movable(c.b);
        if (wallA == wallB) continue;
        const int32_t moving = wallA ? c.b : c.a;
        const b2Vec2 n = wallA ? c.normal : -c.normal;
        b2Vec2& v = system->velocities[size_t(moving)];
        const float d = (1 - c.weight) * diameter;
        const float vn = b2Dot(v, n);
        const float required = (d >= radius ? 1.0f : kPushOut) * (radius - d) * invDt;
        if (vn < required) v += (required - vn) * n;
    }
}

void ParticleStep::SolveRigid() {
    for (ParticleGroup* g : system->groups) {
        if (!(g->groupFlags & kParticleGroupRigid) || g->first == g->end) continue;
        const ParticleGroupMotion m = g->Measure();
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
    for (int32_t i = 0; i < n; ++i)
        if (Movable(i)) system->velocities[size_t(i)] += gravity;

    BuildGrid();
    FindContacts();
    FindBodyContacts();
    weights.assign(size_t(n), 0.0f);
    for (const Contact& c : contacts) weights[size_t(c.a)] += c.weight, weights[size_t(c.b)] += c.weight;
    for (const BodyContact& c : bodyContacts) weights[size_t(c.index)] += c.weight;

    uint32_t all = 0;
    for (uint32_t f : system->flags) all |= f;
    bool solid = false;
    for (ParticleGroup* g : system->groups) solid = solid || (g->groupFlags & kParticleGroupSolid);

    SolvePressure();
    SolveDamping();
    if (all & kParticleViscous) SolveViscous();
    if (all & kParticlePowder) SolvePowder();
    if (all & kParticleTensile) SolveTensile();
    if (solid) SolveSolid();
    if (!system->pairs.empty()) SolveSprings();
    if (!system->triads.empty()) SolveElastic();
    if (all & kParticleColourMixing) SolveColourMixing();
    LimitSpeed();
    SolveCollision();
    SolveRigid();
    for (int32_t i = 0; i < n; ++i) {
        if (!Movable(i)) {
            system->velocities[size_t(i)] = b2Vec2(0, 0);
            continue;
        }
        system->positions[size_t(i)] += dt * system->velocities[size_t(i)];
    }
}
