// The particle solver scene by scene in a library world stepped by hand at 60 Hz: storage and index
// compaction, groups, each behaviour flag by a measured effect, fixtures and bodies, determinism.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "platform/particle_solver/particle_system.h"

namespace VH_UNITY_ID {

namespace {

constexpr float kDt = 1.0f / 60.0f;

struct Scene {
    b2World world{b2Vec2(0, 10)};
    ParticleSystem ps{&world};
    Scene() { ps.SetRadius(0.1f); }

    b2Body* Box(b2BodyType type, b2Vec2 at, float hw, float hh, float angle = 0) {
        b2BodyDef def;
        def.type = type;
        def.position = at;
        def.angle = angle;
        b2Body* body = world.CreateBody(&def);
        b2PolygonShape box;
        box.SetAsBox(hw, hh);
        body->CreateFixture(&box, 1.0f);
        return body;
    }
    ParticleGroup* Group(const b2Shape& shape, b2Vec2 at, uint32_t flags = 0, uint32_t groupFlags = 0,
                         float angularVelocity = 0) {
        ParticleGroupDef def;
        def.shape = &shape;
        def.position = at;
        def.flags = flags;
        def.groupFlags = groupFlags;
        def.angularVelocity = angularVelocity;
        return ps.CreateParticleGroup(def);
    }
    ParticleGroup* BoxGroup(b2Vec2 at, float hw, float hh, uint32_t flags = 0, uint32_t groupFlags = 0,
                            float angularVelocity = 0) {
        b2PolygonShape box;
        box.SetAsBox(hw, hh);
        return Group(box, at, flags, groupFlags, angularVelocity);
    }
    int32_t Particle(b2Vec2 at, uint32_t flags = 0, b2Vec2 v = b2Vec2(0, 0), intptr_t user = 0) {
        ParticleDef def;
        def.position = at;
        def.velocity = v;
        def.flags = flags;
        def.userData = user;
        return ps.CreateParticle(def);
    }
    void Run(int steps) {
        for (int i = 0; i < steps; ++i) {
            world.Step(kDt, 8, 3);
            ps.Step(kDt);
        }
    }
    float Width(int32_t first, int32_t end) const {
        float lo = 1e9f, hi = -1e9f;
        for (int32_t i = first; i < end; ++i) lo = std::min(lo, ps.Position(i).x), hi = std::max(hi, ps.Position(i).x);
        return hi - lo;
    }
    float MaxY() const {
        float y = -1e9f;
        for (int32_t i = 0; i < ps.GetParticleCount(); ++i) y = std::max(y, ps.Position(i).y);
        return y;
    }
    std::vector<uint8_t> Bytes() const {
        std::vector<uint8_t> out;
        for (int32_t i = 0; i < ps.GetParticleCount(); ++i) {
            const b2Vec2 p = ps.Position(i), v = ps.Velocity(i);
            const float f[4] = {p.x, p.y, v.x, v.y};
            const auto* b = reinterpret_cast<const uint8_t*>(f);
            out.insert(out.end(), b, b + sizeof f);
        }
        return out;
    }
};

TEST(ParticleSolver, GroupsFillTheirShapeAtTheSpacingAroundTheirPlacement) {
    Scene s;
    b2PolygonShape box;
    box.SetAsBox(0.5f, 0.25f);
    ParticleGroup* g = s.Group(box, b2Vec2(3, 4));
    ASSERT_NE(g, nullptr);
    const float spacing = 0.2f * kParticleSpacing;
    EXPECT_EQ(s.ps.Spacing(), spacing);
    // 1 x 0.5 metres at 0.15: columns and rows of the lattice inside the box.
    EXPECT_GT(g->GetParticleCount(), 6 * 3);
    for (int32_t i = 0; i < s.ps.GetParticleCount(); ++i) {
        EXPECT_LE(std::fabs(s.ps.Position(i).x - 3), 0.5f);
        EXPECT_LE(std::fabs(s.ps.Position(i).y - 4), 0.25f);
        EXPECT_EQ(s.ps.GroupOf(i), g);
    }
    EXPECT_NEAR(g->GetCenter().x, 3, spacing);
    EXPECT_NEAR(g->GetMass(), g->GetParticleCount() * s.ps.ParticleMass(), 1e-5f);
    b2CircleShape circle;
    circle.m_radius = 0.3f;
    ParticleGroup* c = s.Group(circle, b2Vec2(0, 0));
    EXPECT_EQ(c->GetBufferIndex(), g->GetParticleCount());
    for (int32_t i = c->GetBufferIndex(); i < s.ps.GetParticleCount(); ++i) EXPECT_LE(s.ps.Position(i).Length(), 0.3f);
    // No shape, or a polygon without vertices: no group.
    ParticleGroupDef none;
    EXPECT_EQ(s.ps.CreateParticleGroup(none), nullptr);
    b2PolygonShape empty;
    EXPECT_EQ(s.Group(empty, b2Vec2(0, 0)), nullptr);
}

TEST(ParticleSolver, ZombiesGoAtTheEndOfTheStepAndLaterIndicesShiftDown) {
    Scene s;
    s.world.SetGravity(b2Vec2(0, 0));
    for (int i = 0; i < 5; ++i) s.Particle(b2Vec2(float(i), 0), 0, b2Vec2(0, 0), 10 + i);
    s.ps.DestroyParticle(1);
    s.ps.DestroyParticle(3);
    s.ps.DestroyParticle(7);  // no such particle
    EXPECT_EQ(s.ps.GetParticleCount(), 5);
    s.Run(1);
    ASSERT_EQ(s.ps.GetParticleCount(), 3);
    EXPECT_EQ(s.ps.UserData(0), 10);
    EXPECT_EQ(s.ps.UserData(1), 12);
    EXPECT_EQ(s.ps.UserData(2), 14);

    // A group emptied by removal is freed, and the listener hears of it.
    ParticleGroup* g = s.BoxGroup(b2Vec2(10, 0), 0.2f, 0.2f);
    std::vector<ParticleGroup*> freed;
    s.ps.SetGroupListener([](void* c, ParticleGroup* gone) { static_cast<std::vector<ParticleGroup*>*>(c)->push_back(gone); },
                          &freed);
    b2CircleShape around;
    around.m_radius = 1;
    EXPECT_EQ(s.ps.DestroyParticlesInShape(around, b2Transform(b2Vec2(10, 0), b2Rot(0))), g->GetParticleCount());
    s.Run(1);
    EXPECT_EQ(s.ps.GetParticleCount(), 3);
    EXPECT_EQ(freed, std::vector<ParticleGroup*>{g});
    EXPECT_TRUE(s.ps.Groups().empty());
}

TEST(ParticleSolver, JoiningKeepsTheMergedGroupContiguousAndTheOthersIntact) {
    Scene s;
    s.world.SetGravity(b2Vec2(0, 0));
    ParticleGroup* a = s.BoxGroup(b2Vec2(0, 0), 0.2f, 0.2f);
    ParticleGroup* between = s.BoxGroup(b2Vec2(5, 0), 0.1f, 0.1f);
    ParticleGroup* b = s.BoxGroup(b2Vec2(10, 0), 0.3f, 0.3f);
    const int32_t na = a->GetParticleCount(), nm = between->GetParticleCount(), nb = b->GetParticleCount();
    s.ps.JoinParticleGroups(a, b);
    EXPECT_EQ(a->GetParticleCount(), na + nb);
    EXPECT_EQ(between->GetParticleCount(), nm);
    ASSERT_EQ(s.ps.Groups().size(), 2u);
    for (int32_t i = a->GetBufferIndex(); i < a->GetBufferIndex() + a->GetParticleCount(); ++i) EXPECT_EQ(s.ps.GroupOf(i), a);
    for (int32_t i = between->GetBufferIndex(); i < between->GetBufferIndex() + nm; ++i) {
        EXPECT_EQ(s.ps.GroupOf(i), between);
        EXPECT_NEAR(s.ps.Position(i).x, 5, 0.1f);
    }
    // Removing part of the joined group leaves it contiguous.
    b2CircleShape left;
    left.m_radius = 1;
    s.ps.DestroyParticlesInShape(left, b2Transform(b2Vec2(0, 0), b2Rot(0)));
    s.Run(1);
    EXPECT_EQ(a->GetParticleCount(), nb);
    for (int32_t i = a->GetBufferIndex(); i < a->GetBufferIndex() + nb; ++i) EXPECT_NEAR(s.ps.Position(i).x, 10, 0.31f);
}

TEST(ParticleSolver, MaximumCountDropsTheOldestAndParametersThatWouldBreakTheStepAreIgnored) {
    Scene s;
    s.ps.SetMaxParticleCount(2);
    EXPECT_EQ(s.Particle(b2Vec2(0, 0)), 0);
    EXPECT_EQ(s.Particle(b2Vec2(1, 0)), 1);
    EXPECT_EQ(s.Particle(b2Vec2(2, 0)), 1);
    EXPECT_EQ(s.ps.GetParticleCount(), 2);
    EXPECT_EQ(s.ps.Position(0).x, 1);
    // A group keeps its newest particles, the other particles going first; its triads join only
    // particles that stay. Past twice the count the fill drops its own oldest as it goes.
    s.ps.SetMaxParticleCount(12);
    ParticleGroup* g = s.BoxGroup(b2Vec2(0, 0), 0.5f, 0.5f, kParticleElastic);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->GetParticleCount(), 12);
    EXPECT_EQ(s.ps.GetParticleCount(), 12);
    EXPECT_NEAR(s.ps.Position(11).x, 0.45f, 1e-5f);
    EXPECT_NEAR(s.ps.Position(11).y, 0.45f, 1e-5f);
    s.Run(3);
    EXPECT_EQ(s.ps.GetParticleCount(), 12);
    for (float bad : {0.0f, -1.0f, NAN, INFINITY}) {
        s.ps.SetRadius(bad);
        s.ps.SetDensity(bad);
        if (bad != 0) s.ps.SetDamping(bad);  // 0 is a damping
        if (!std::isfinite(bad)) s.ps.SetGravityScale(bad);
    }
    EXPECT_EQ(s.ps.GetRadius(), 0.1f);
    EXPECT_EQ(s.ps.GetDensity(), 1.0f);
    EXPECT_EQ(s.ps.GetDamping(), 1.0f);
    EXPECT_EQ(s.ps.GetGravityScale(), 1.0f);
    // A particle that is not finite is not made.
    s.ps.SetMaxParticleCount(0);
    EXPECT_EQ(s.Particle(b2Vec2(NAN, 0)), -1);
    EXPECT_EQ(s.Particle(b2Vec2(0, 0), 0, b2Vec2(0, INFINITY)), -1);
    // Without a maximum count, a group that could pass the system's limit is refused whole.
    const int32_t before = s.ps.GetParticleCount();
    b2PolygonShape huge;
    huge.SetAsBox(1e4f, 1e4f);
    EXPECT_TRUE(s.ps.FillMayPassLimit(huge));
    EXPECT_EQ(s.Group(huge, b2Vec2(0, 0)), nullptr);
    EXPECT_EQ(s.ps.GetParticleCount(), before);
    EXPECT_EQ(s.ps.Groups().size(), 1u);
    s.Run(10);
    EXPECT_TRUE(std::isfinite(s.ps.Position(0).y));
}

TEST(ParticleSolver, WaterPouredOnAStaticBoxSettlesOnItAndSpreads) {
    Scene s;
    s.Box(b2_staticBody, b2Vec2(0, 5), 4, 0.5f);  // top at y = 4.5
    ParticleGroup* g = s.BoxGroup(b2Vec2(0, 3.5f), 0.4f, 0.4f);
    const float startWidth = s.Width(0, g->GetParticleCount());
    s.Run(180);
    ASSERT_EQ(s.ps.GetParticleCount(), g->GetParticleCount());
    EXPECT_LT(s.MaxY(), 4.5f);
    EXPECT_GT(s.Width(0, s.ps.GetParticleCount()), startWidth * 1.5f);
    // Settled: slow.
    EXPECT_LT(g->GetLinearVelocity().Length(), 0.2f);
}

TEST(ParticleSolver, WallParticlesHoldStillAndHoldWaterUp) {
    Scene s;
    ParticleGroup* wall = s.BoxGroup(b2Vec2(0, 2), 1.0f, 0.1f, kParticleWall);
    std::vector<b2Vec2> before;
    for (int32_t i = 0; i < wall->GetParticleCount(); ++i) before.push_back(s.ps.Position(i));
    s.Particle(b2Vec2(0, 1));
    s.Run(120);
    for (int32_t i = 0; i < wall->GetParticleCount(); ++i) {
        EXPECT_EQ(s.ps.Position(i).x, before[size_t(i)].x);
        EXPECT_EQ(s.ps.Position(i).y, before[size_t(i)].y);
    }
    EXPECT_LT(s.ps.Position(wall->GetParticleCount()).y, 2.0f);
}

TEST(ParticleSolver, RigidGroupKeepsItsShapeWhileItFallsAndTurns) {
    Scene s;
    ParticleGroup* g = s.BoxGroup(b2Vec2(0, 0), 0.4f, 0.2f, 0, kParticleGroupRigid, 2.0f);
    const int32_t n = g->GetParticleCount();
    auto distances = [&] {
        std::vector<float> d;
        for (int32_t i = 0; i < n; ++i)
            for (int32_t j = i + 1; j < n; ++j) d.push_back((s.ps.Position(i) - s.ps.Position(j)).Length());
        return d;
    };
    const std::vector<float> rest = distances();
    s.Run(60);
    const std::vector<float> now = distances();
    for (size_t k = 0; k < rest.size(); ++k) EXPECT_NEAR(now[k], rest[k], rest[k] * 0.01f);
    EXPECT_GT(g->GetCenter().y, 4.0f);          // fell about g t^2 / 2 = 5
    EXPECT_NEAR(g->GetAngle(), 2.0f, 0.05f);    // turned 2 rad in 1 s
    EXPECT_NEAR(g->GetAngularVelocity(), 2.0f, 0.05f);
    // The centre and velocities are those the last step measured before its move, as the
    // library's; the placement is after it.
    EXPECT_NEAR(g->GetPosition().y, g->GetCenter().y + kDt * g->GetLinearVelocity().y, 0.05f);
}

TEST(ParticleSolver, ParticlesFallingOnADynamicBodyPushIt) {
    Scene s;
    s.world.SetGravity(b2Vec2(0, 0));
    b2Body* body = s.Box(b2_dynamicBody, b2Vec2(0, 2), 0.5f, 0.5f);
    // Thrown down at the body.
    s.BoxGroup(b2Vec2(0, 0.5f), 0.3f, 0.3f);
    for (int32_t i = 0; i < s.ps.GetParticleCount(); ++i) s.ps.SetVelocity(i, b2Vec2(0, 5));
    s.Run(30);
    EXPECT_GT(body->GetLinearVelocity().y, 0.01f);
    // The particles did not pass through it.
    const float top = body->GetPosition().y - 0.5f;
    EXPECT_GT(top, 1.5f);
    for (int32_t i = 0; i < s.ps.GetParticleCount(); ++i) EXPECT_LT(s.ps.Position(i).y, top);
}

TEST(ParticleSolver, ParticlesStayOutOfRotatedBoxesCirclesAndEdges) {
    Scene s;
    b2Fixture* tilted = s.Box(b2_staticBody, b2Vec2(0, 4), 1, 0.2f, 0.3f)->GetFixtureList();
    b2BodyDef def;
    b2Body* ground = s.world.CreateBody(&def);
    b2CircleShape circle;
    circle.m_p = b2Vec2(3, 3);
    circle.m_radius = 0.5f;
    ground->CreateFixture(&circle, 0);
    b2EdgeShape edge;
    // Wide enough that water sliding along it without friction stays on it.
    edge.SetTwoSided(b2Vec2(-40, 6), b2Vec2(40, 6));
    ground->CreateFixture(&edge, 0);
    s.BoxGroup(b2Vec2(0, 3), 0.3f, 0.3f);
    s.BoxGroup(b2Vec2(3, 2), 0.2f, 0.2f);
    s.Run(240);
    for (int32_t i = 0; i < s.ps.GetParticleCount(); ++i) {
        const b2Vec2 p = s.ps.Position(i);
        EXPECT_LT(p.y, 6.0f);
        EXPECT_GT((p - b2Vec2(3, 3)).Length(), 0.5f);
        EXPECT_FALSE(tilted->TestPoint(p));
    }
}

TEST(ParticleSolver, FastParticlesDoNotPassThinEdgesAndPushesKeepMomentum) {
    // Fired at 500 m/s at a two-sided edge and at a chain: every particle stays on its side.
    Scene s;
    s.world.SetGravity(b2Vec2(0, 0));
    b2BodyDef def;
    b2Body* ground = s.world.CreateBody(&def);
    b2EdgeShape edge;
    edge.SetTwoSided(b2Vec2(-2, 0), b2Vec2(2, 0));
    ground->CreateFixture(&edge, 0);
    const b2Vec2 links[3] = {b2Vec2(3, -2), b2Vec2(4, 0), b2Vec2(5, -2)};
    b2ChainShape chain;
    chain.CreateChain(links, 3, links[0], links[2]);
    ground->CreateFixture(&chain, 0);
    for (int i = 0; i < 20; ++i) {
        s.Particle(b2Vec2(-1.5f + 0.15f * float(i), -0.5f), 0, b2Vec2(0, 500));
        s.Particle(b2Vec2(3.5f + 0.05f * float(i), 0.5f), 0, b2Vec2(0, -500));
    }
    s.Run(60);
    for (int32_t i = 0; i < s.ps.GetParticleCount(); ++i) {
        if (i % 2 == 0) {
            EXPECT_LT(s.ps.Position(i).y, 0.0f) << i;
        } else if (std::fabs(s.ps.Position(i).x - 4) < 0.9f) {
            EXPECT_GT(s.ps.Position(i).y, -2 * std::fabs(s.ps.Position(i).x - 4)) << i;
        }
    }

    // Water thrown at a free box: what the particles lose the box gains.
    Scene t;
    t.world.SetGravity(b2Vec2(0, 0));
    b2Body* box = t.Box(b2_dynamicBody, b2Vec2(0, 2), 0.5f, 0.5f);
    t.BoxGroup(b2Vec2(0, 0.5f), 0.3f, 0.3f);
    for (int32_t i = 0; i < t.ps.GetParticleCount(); ++i) t.ps.SetVelocity(i, b2Vec2(0.5f, 5));
    auto momentum = [&] {
        b2Vec2 p = box->GetMass() * box->GetLinearVelocity();
        for (int32_t i = 0; i < t.ps.GetParticleCount(); ++i) p += t.ps.ParticleMass() * t.ps.Velocity(i);
        return p;
    };
    const b2Vec2 before = momentum();
    t.Run(60);
    EXPECT_GT(box->GetLinearVelocity().y, 0.1f);
    const b2Vec2 after = momentum();
    EXPECT_NEAR(after.x, before.x, 0.01f * before.Length());
    EXPECT_NEAR(after.y, before.y, 0.01f * before.Length());
}

// Each flag's effect is measured against the same scene without it.
TEST(ParticleSolver, ViscousParticlesShareTheirMotion) {
    // Two rows within reach of each other but apart, one sliding past the other: water slides
    // freely, viscous particles drag each other along.
    auto slip = [](uint32_t flags) {
        Scene s;
        s.world.SetGravity(b2Vec2(0, 0));
        for (int i = 0; i < 8; ++i) {
            s.Particle(b2Vec2(0.15f * float(i), 0), flags, b2Vec2(1, 0));
            s.Particle(b2Vec2(0.15f * float(i), 0.165f), flags);
        }
        s.Run(40);
        float moving = 0, resting = 0;
        for (int32_t i = 0; i < s.ps.GetParticleCount(); ++i) (i % 2 ? resting : moving) += s.ps.Velocity(i).x;
        return (moving - resting) / 8;
    };
    const float water = slip(0);
    EXPECT_GT(water, 0.9f);
    EXPECT_LT(slip(kParticleViscous), 0.6f * water);
}

TEST(ParticleSolver, TensileParticlesPullTheirSurfaceTogether) {
    // A line of water at rest: surface tension draws its ends in.
    auto width = [](uint32_t flags, int steps) {
        Scene s;
        s.world.SetGravity(b2Vec2(0, 0));
        s.BoxGroup(b2Vec2(0, 0), 1.0f, 0.05f, flags);
        s.Run(steps);
        return s.Width(0, s.ps.GetParticleCount());
    };
    const float start = width(0, 0);
    EXPECT_GE(width(0, 120), start * 0.95f);
    EXPECT_LT(width(kParticleTensile, 120), start * 0.8f);
}

TEST(ParticleSolver, SpringAndElasticGroupsHoldTogetherWhenPulledApart) {
    // Half the group thrown away from the other half: springs and triads hold the two halves.
    auto separation = [](uint32_t flags) {
        Scene s;
        s.world.SetGravity(b2Vec2(0, 0));
        ParticleGroup* g = s.BoxGroup(b2Vec2(0, 0), 0.3f, 0.3f, flags);
        for (int32_t i = 0; i < g->GetParticleCount(); ++i)
            s.ps.SetVelocity(i, b2Vec2(s.ps.Position(i).x > 0 ? 3.0f : -3.0f, 0));
        s.Run(60);
        return s.Width(0, g->GetParticleCount());
    };
    const float water = separation(0);
    EXPECT_LT(separation(kParticleSpring), water * 0.5f);
    EXPECT_LT(separation(kParticleElastic), water * 0.5f);
}

// A negative strength would push each spring and triad further from its rest shape every step:
// within a step of a fine rigid elastic group, positions were no longer numbers. Such a group is
// refused; strength 0 (no pull back) is a group like any other.
TEST(ParticleSolver, GroupsOfNegativeStrengthAreRefusedAndNoPositionStopsBeingANumber) {
    Scene s;
    s.ps.SetRadius(0.01f);
    b2PolygonShape box;
    box.SetAsBox(0.5f, 0.25f);
    ParticleGroupDef def;
    def.shape = &box;
    def.flags = kParticleElastic | kParticleSpring | kParticlePowder;
    def.groupFlags = kParticleGroupRigid | kParticleGroupSolid;
    def.linearVelocity = b2Vec2(-25, -25);
    def.angularVelocity = -12.6f;
    for (float strength : {-12.6f, -1e-3f, -0.0f, 0.0f, 1000.0f}) {
        SCOPED_TRACE(strength);
        def.strength = strength;
        const int32_t before = s.ps.GetParticleCount();
        ParticleGroup* g = s.ps.CreateParticleGroup(def);
        EXPECT_EQ(g != nullptr, !(strength < 0));
        if (!g) {
            EXPECT_EQ(s.ps.GetParticleCount(), before);
        }
        s.Run(3);
        for (int32_t i = 0; i < s.ps.GetParticleCount(); ++i)
            ASSERT_TRUE(std::isfinite(s.ps.Position(i).x) && std::isfinite(s.ps.Velocity(i).y)) << i;
    }
}

// A shape whose points lie near the float limit (or are not numbers) made a fill whose lattice row
// count no longer changed when stepped: the group's creation never returned. Such shapes are
// refused at once; one far out but within what the row count can step is filled as usual.
TEST(ParticleSolver, ShapesTooFarOutToFillAreRefusedAtOnce) {
    Scene s;
    s.ps.SetRadius(0.05f);
    const float limit = std::numeric_limits<float>::max();
    b2PolygonShape box;
    for (b2Vec2 centre : {b2Vec2(0, -limit), b2Vec2(limit, 0), b2Vec2(0, -1e30f)}) {
        box.SetAsBox(1.0f, 0.5f, centre, 0);
        EXPECT_EQ(s.Group(box, b2Vec2(0, 0)), nullptr) << centre.x << ", " << centre.y;
    }
    b2CircleShape circle;
    circle.m_radius = NAN;
    EXPECT_EQ(s.Group(circle, b2Vec2(0, 0)), nullptr);
    EXPECT_EQ(s.ps.GetParticleCount(), 0);
    box.SetAsBox(1.0f, 0.5f, b2Vec2(0, -1e6f), 0);
    ParticleGroup* far = s.Group(box, b2Vec2(0, 1e6f));
    ASSERT_NE(far, nullptr);
    EXPECT_GT(far->GetParticleCount(), 0);
}

// A step too short for its inverse to be a float (a denormal dt) made every velocity the solve
// divides by it NaN; it moves nothing, as a step of 0 does, and ordinary steps go on after it.
TEST(ParticleSolver, StepsTooShortToInvertMoveNothing) {
    Scene s;
    s.Box(b2_staticBody, b2Vec2(0, 2), 4, 0.5f);
    s.BoxGroup(b2Vec2(0, 0), 0.5f, 0.5f);
    s.Run(17);
    const std::vector<uint8_t> before = s.Bytes();
    for (float tiny : {std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::min() / 8})
        s.ps.Step(tiny);
    EXPECT_EQ(s.Bytes(), before);
    s.Run(10);
    for (int32_t i = 0; i < s.ps.GetParticleCount(); ++i)
        ASSERT_TRUE(std::isfinite(s.ps.Position(i).y) && std::isfinite(s.ps.Velocity(i).y)) << i;
}

TEST(ParticleSolver, ColourMixingAveragesTouchingColours) {
    auto colours = [](uint32_t flags) {
        Scene s;
        s.world.SetGravity(b2Vec2(0, 0));
        ParticleDef def;
        def.flags = flags;
        def.colour = {255, 0, 0, 255};
        def.position = b2Vec2(0, 0);
        s.ps.CreateParticle(def);
        def.colour = {0, 0, 255, 255};
        def.position = b2Vec2(0.15f, 0);
        s.ps.CreateParticle(def);
        s.Run(30);
        return std::make_pair(s.ps.Colour(0), s.ps.Colour(1));
    };
    const auto [a, b] = colours(kParticleColourMixing);
    EXPECT_NEAR(a.r, 128, 4);
    EXPECT_NEAR(b.r, 128, 4);
    EXPECT_NEAR(a.b, 128, 4);
    const auto [c, d] = colours(0);
    EXPECT_EQ(c.r, 255);
    EXPECT_EQ(d.b, 255);
}

TEST(ParticleSolver, TheSameSceneGivesTheSameBytes) {
    auto run = [] {
        Scene s;
        s.Box(b2_staticBody, b2Vec2(0, 5), 3, 0.5f);
        s.Box(b2_dynamicBody, b2Vec2(0.3f, 3.8f), 0.3f, 0.3f, 0.4f);
        s.BoxGroup(b2Vec2(0, 2), 0.6f, 0.4f, kParticleViscous | kParticleTensile);
        s.BoxGroup(b2Vec2(1, 1), 0.2f, 0.2f, 0, kParticleGroupRigid, 1);
        s.Run(90);
        return s.Bytes();
    };
    const std::vector<uint8_t> a = run(), b = run();
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, b);
}

}  // namespace
}  // namespace VH_UNITY_ID
