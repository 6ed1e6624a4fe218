// What each particle flag does to a small scene, as a game sees it: groups and particles made
// through the built-ins in a physics room, the frame loop stepping them, the shape read back
// through a buffer. And the values the built-ins refuse before the solver sees them.
#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>

#include "tests/physics/particle_game.h"

namespace VH_UNITY_ID {

using namespace phystest;

namespace {

constexpr double kPixelsPerMetre = 10;  // the room's 0.1 metres per pixel

class PhysicsParticleBehaviourTest : public ParticleGame {
protected:
    // Settled water's area over the area its particles were made with: the cup's width times the
    // water's height (from the floor to the middle of its surface, plus half a spacing for the
    // surface particles' own cells), over the particle count times a fill cell. A particle keeps a
    // radius from the cup's floor and sides, where its fill cell reaches only half a spacing: that
    // standoff is no water, and is taken off the width and the height.
    double SettledArea(double width, double spacing, double radius) {
        const std::vector<Motion> m = Motions();
        std::vector<float> tops;
        for (double x = -width / 2; x < width / 2; x += spacing) {
            float top = 1e9f;
            for (const Motion& p : m)
                if (p.x >= x && p.x < x + spacing) top = std::min(top, p.y);
            if (top < 1e8f) tops.push_back(top);
        }
        std::nth_element(tops.begin(), tops.begin() + tops.size() / 2, tops.end());
        const double standoff = radius - spacing / 2;
        const double height = -tops[tops.size() / 2] + spacing / 2 - standoff;
        return (width - 2 * standoff) * height / (double(m.size()) * spacing * spacing);
    }
    static double MeanSpeed(const std::vector<Motion>& m) {
        double sum = 0;
        for (const Motion& p : m) sum += std::hypot(p.vx, p.vy);
        return m.empty() ? 0 : sum / double(m.size()) / kPixelsPerMetre;
    }
    // The particles fall into one connected piece, neighbours closer than reach.
    static bool OneComponent(const std::vector<Motion>& m, double reach) {
        std::vector<size_t> parent(m.size());
        std::iota(parent.begin(), parent.end(), size_t(0));
        auto root = [&](size_t i) {
            while (parent[i] != i) i = parent[i] = parent[parent[i]];
            return i;
        };
        for (size_t i = 0; i < m.size(); ++i)
            for (size_t j = i + 1; j < m.size(); ++j)
                if (std::hypot(m[i].x - m[j].x, m[i].y - m[j].y) < reach) parent[root(i)] = root(j);
        for (size_t i = 0; i < m.size(); ++i)
            if (root(i) != root(0)) return false;
        return true;
    }
    // How round the outline is: the convex hull's closest edge to the centre over its farthest
    // corner (a square gives 0.71, a circle 1).
    static double OutlineRatio(const std::vector<Motion>& m) {
        std::vector<b2Vec2> p;
        b2Vec2 centre(0, 0);
        for (const Motion& q : m) p.emplace_back(q.x, q.y), centre += p.back();
        centre *= 1.0f / float(p.size());
        std::sort(p.begin(), p.end(), [](const b2Vec2& a, const b2Vec2& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
        std::vector<b2Vec2> hull(2 * p.size());
        size_t k = 0;
        auto turn = [](const b2Vec2& o, const b2Vec2& a, const b2Vec2& b) { return b2Cross(a - o, b - o); };
        for (size_t i = 0; i < p.size(); ++i) {
            while (k >= 2 && turn(hull[k - 2], hull[k - 1], p[i]) <= 0) --k;
            hull[k++] = p[i];
        }
        for (size_t i = p.size() - 1, t = k + 1; i-- > 0;) {
            while (k >= t && turn(hull[k - 2], hull[k - 1], p[i]) <= 0) --k;
            hull[k++] = p[i];
        }
        double inner = 1e9, outer = 0;
        for (size_t i = 0; i + 1 < k; ++i) {
            const b2Vec2 edge = hull[i + 1] - hull[i];
            inner = std::min(inner, double(std::fabs(b2Cross(edge, centre - hull[i])) / edge.Length()));
            outer = std::max(outer, double((hull[i] - centre).Length()));
        }
        return inner / outer;
    }
};

TEST_F(PhysicsParticleBehaviourTest, WaterKeepsItsVolumeAtEveryRadiusAndDepthAndADeepPoolComesToRest) {
    struct Case {
        double radius, depth, width;  // metres
        int frames;
        int restFrames;  // then this many more, after which the pool lies still (0: not checked)
    };
    for (const Case& c : {Case{0.05, 1, 1, 300, 0}, Case{0.1, 2, 2, 300, 0}, Case{0.2, 2, 3, 300, 0},
                          Case{0.2, 4, 6, 300, 0}, Case{0.1, 7, 2, 600, 1200}, Case{0.2, 7, 3, 600, 1200},
                          Case{0.05, 7, 1.5, 600, 0}}) {
        Restart();
        Room();
        const double r = c.radius * kPixelsPerMetre, depth = c.depth * kPixelsPerMetre, width = c.width * kPixelsPerMetre;
        P("physics_particle_set_radius", {r});
        Cup(width, depth * 1.5 + 10);
        ASSERT_GE(GroupBox(0, -depth / 2 - r, width / 2 - r, depth / 2), 0);
        Frames(c.frames);
        const double area = SettledArea(width, 1.5 * r, r);
        EXPECT_GE(area, 0.95) << "radius " << c.radius << " depth " << c.depth;
        EXPECT_LE(area, 1.05) << "radius " << c.radius << " depth " << c.depth;
        if (c.restFrames == 0) continue;
        // A deep pool in a chain cup: each wall and floor contact pushes once, so the warm start
        // does not throw the pool up step after step.
        Frames(c.restFrames);
        EXPECT_LT(MeanSpeed(Motions()), 0.1) << "radius " << c.radius << " depth " << c.depth;
    }
}

TEST_F(PhysicsParticleBehaviourTest, TensileSquarePullsIntoOneRoundDropAndStandsAsABead) {
    Room(0);
    P("physics_particle_set_radius", {1});  // 0.1 m
    GroupBox(0, 0, 6, 6, 0x80);  // 1.2 m square
    Frames(180);
    const std::vector<Motion> drop = Motions();
    EXPECT_TRUE(OneComponent(drop, 2.0));
    EXPECT_GE(OutlineRatio(drop), 0.8);

    // On a floor: a bead, where the same water spreads out.
    auto width = [&](double flags) {
        Restart();
        Room();
        P("physics_particle_set_radius", {1});
        Cup(400, 40);
        GroupBox(0, -7, 6, 6, flags);
        Frames(300);
        float lo = 1e9f, hi = -1e9f;
        for (const Motion& p : Motions()) lo = std::min(lo, p.x), hi = std::max(hi, p.x);
        return hi - lo;
    };
    EXPECT_LT(width(0x80), 0.4 * width(0));
}

TEST_F(PhysicsParticleBehaviourTest, PouredPowderPilesWithASlopeAndComesToRest) {
    Room();
    P("physics_particle_set_radius", {1});
    Cup(400, 40);
    for (int i = 0; i < 600; ++i) {
        // A grain every third frame from 3 m up, a little to either side of the middle.
        if (i % 3 == 0) P("physics_particle_create", {0x40, 0.1 * (i / 3 % 5 - 2), -30, 0, 0, 0xFFFFFF, 1, 0});
        Frames(1);
    }
    Frames(600);
    const std::vector<Motion> pile = Motions();
    float lo = 1e9f, hi = -1e9f, top = 0;
    for (const Motion& p : pile) lo = std::min(lo, p.x), hi = std::max(hi, p.x), top = std::min(top, p.y);
    EXPECT_GE(-top / ((hi - lo) / 2), 0.3) << "height " << -top << " width " << hi - lo;
    EXPECT_LT(MeanSpeed(pile), 0.1);
}

TEST_F(PhysicsParticleBehaviourTest, ACupOfWallParticlesHoldsItsWater) {
    struct Case {
        double radius, depth;  // metres
    };
    for (const Case& c : {Case{0.05, 1}, Case{0.1, 7}}) {
        Restart();
        Room();
        const double r = c.radius * kPixelsPerMetre, depth = c.depth * kPixelsPerMetre, wall = 5 * 1.5 * r;
        P("physics_particle_set_radius", {r});
        // A floor and two sides five particles thick around a space 10 px wide, then the water.
        const double inner = 10, height = depth * 1.2;
        const int floor = GroupBox(0, wall / 2, inner / 2 + wall, wall / 2, 0x4);
        const int left = GroupBox(-inner / 2 - wall / 2, -height / 2, wall / 2, height / 2, 0x4);
        const int right = GroupBox(inner / 2 + wall / 2, -height / 2, wall / 2, height / 2, 0x4);
        const int water = GroupBox(0, -depth / 2 - 2 * r, inner / 2 - r, depth / 2);
        const size_t made = Motions(water).size();
        Frames(300);
        // Inside: above the floor's top row and between the sides' inner columns.
        float top = 1e9f, leftmost = -1e9f, rightmost = 1e9f;
        for (const Motion& p : Motions(floor)) top = std::min(top, p.y);
        for (const Motion& p : Motions(left)) leftmost = std::max(leftmost, p.x);
        for (const Motion& p : Motions(right)) rightmost = std::min(rightmost, p.x);
        const std::vector<Motion> held = Motions(water);
        ASSERT_EQ(held.size(), made);
        int out = 0;
        for (const Motion& p : held) out += !(p.y < top && p.x > leftmost && p.x < rightmost);
        EXPECT_EQ(out, 0) << "radius " << c.radius << " depth " << c.depth;
    }
}

TEST_F(PhysicsParticleBehaviourTest, SolidGroupsDoNotInterleave) {
    // One group dropped on another in a cup: the share of particles whose nearest neighbour is of
    // the other group.
    auto interleaved = [&](double groupFlags) {
        Restart();
        Room();
        P("physics_particle_set_radius", {1});
        Cup(30, 60);
        const int below = GroupBox(0, -6, 14, 5, 0, groupFlags);
        const int above = GroupBox(0, -30, 10, 5, 0, groupFlags);
        Frames(300);
        const std::vector<Motion> a = Motions(below), b = Motions(above);
        int mixed = 0;
        for (int pass = 0; pass < 2; ++pass) {
            const std::vector<Motion>& own = pass ? b : a;
            const std::vector<Motion>& other = pass ? a : b;
            for (size_t i = 0; i < own.size(); ++i) {
                double nearestOwn = 1e9, nearestOther = 1e9;
                for (size_t j = 0; j < own.size(); ++j)
                    if (j != i) nearestOwn = std::min(nearestOwn, double(std::hypot(own[i].x - own[j].x, own[i].y - own[j].y)));
                for (const Motion& o : other) nearestOther = std::min(nearestOther, double(std::hypot(own[i].x - o.x, own[i].y - o.y)));
                mixed += nearestOther < nearestOwn;
            }
        }
        return double(mixed) / double(a.size() + b.size());
    };
    const double water = interleaved(0), solid = interleaved(1);
    EXPECT_LE(solid, 0.02);
    EXPECT_LT(solid, water);
}

TEST_F(PhysicsParticleBehaviourTest, BoxesFloatOrSinkByTheirDensity) {
    // Water 2 m deep in a cup 3 m wide; a box 0.8 m square dropped on it: how much of it is under
    // the surface (half a fill spacing above the top particles, as the settled area counts it).
    auto drop = [&](double density) {
        Restart();
        CInstance* self = Room(10, 2);
        P("physics_particle_set_radius", {1});
        Cup(30, 40);
        GroupBox(0, -11, 14, 10);
        Frames(120);
        CInstance* box = Instance(100002);
        Call(self, "physics_fixture_bind", {Box(self, 4, 4, density), 100002});
        box->physicsObject->SetPosition(0, -2.6f);
        return box;
    };
    auto submerged = [&](double density) {
        CInstance* box = drop(density);
        // It bobs as the water settles round it: the mean over the last four seconds.
        Frames(360);
        double sum = 0;
        for (int sample = 0; sample < 24; ++sample) {
            Frames(10);
            const std::vector<Motion> water = Motions();
            std::vector<float> tops;
            for (float x = -14.5f; x < 14.5f; x += 1) {
                if (std::fabs(x) < 7) continue;
                float top = 0;
                for (const Motion& p : water)
                    if (std::fabs(p.x - x) < 0.5f) top = std::min(top, p.y);
                tops.push_back(top);
            }
            std::nth_element(tops.begin(), tops.begin() + tops.size() / 2, tops.end());
            const float surface = tops[tops.size() / 2] - 0.75f;
            sum += (box->y + 4 - surface) / 8;
        }
        return sum / 24;
    };
    const double light = submerged(0.25), half = submerged(0.5), heavy = submerged(2);
    EXPECT_GT(light, 0.1);
    EXPECT_LT(light, half);
    EXPECT_GT(half, 0.4);
    EXPECT_LT(half, 0.6);
    EXPECT_GT(heavy, 1.5) << "sunk well under";
    // Twice as dense as water, it sinks as a stone does: through the 2 m of water to the floor
    // (its bottom within a particle radius of it) in a few seconds, not at the pace the water
    // under it is worn away. Nothing but the water stands in its way.
    CInstance* stone = drop(2);
    int frames = 0;
    do Frames(10), frames += 10;
    while (frames < 300 && stone->y + 4 < -1);
    EXPECT_LT(frames, 300) << "still " << -(stone->y + 4) / kPixelsPerMetre << " m above the floor after 5 s";
}

TEST_F(PhysicsParticleBehaviourTest, AHeavyBodyAndTheWaterItMovesThroughKeepTheirMomentumTogether) {
    // A block of water 3 m square and a box four times as dense fall freely with nothing else
    // near: whatever the two do to each other, their momentum together changes by gravity's pull
    // alone, which a lone particle far off measures. The box drops into the water from above
    // (sinking, so the water under it is pushed aside), or is shot sideways through it.
    struct Case {
        const char* name;
        float x, y, vx, vy;  // the box's start, metres, and speed, metres per second
    };
    for (const Case& c : {Case{"sinking", 0, -1.9f, 0, 3}, Case{"sideways", -2.2f, 0, 4, 0}}) {
        Restart();
        CInstance* self = Room(10, 2);
        P("physics_particle_set_radius", {1});
        GroupBox(0, 0, 15, 15);
        const int lone = int(P("physics_particle_count").Real());
        P("physics_particle_create", {0, 500, 0, 0, 0, 0xFFFFFF, 1, 0});
        CInstance* box = Instance(100002);
        Call(self, "physics_fixture_bind", {Box(self, 4, 4, 4), 100002});
        box->physicsObject->SetPosition(c.x, c.y);
        const b2Body* body = box->physicsObject->body;
        const double bodyMass = body->GetMass();
        Call(box, "physics_apply_impulse", {c.x * kPixelsPerMetre, c.y * kPixelsPerMetre, bodyMass * c.vx, bodyMass * c.vy});
        // A particle's mass: the density over the square of the fill's spacing, 0.15 m.
        const double particleMass = P("physics_particle_get_density").Real() * 0.15 * 0.15;
        struct State {
            double px, py, reference;  // momentum, kilogram metres per second; the lone particle's fall, m/s
        };
        auto state = [&] {
            const std::vector<Motion> m = Motions();
            State s{bodyMass * body->GetLinearVelocity().x, bodyMass * body->GetLinearVelocity().y, 0};
            for (const Motion& p : m) s.px += particleMass * p.vx / kPixelsPerMetre, s.py += particleMass * p.vy / kPixelsPerMetre;
            s.reference = m[size_t(lone)].vy / kPixelsPerMetre;
            return s;
        };
        const double totalMass = bodyMass + particleMass * P("physics_particle_count").Real();
        const State before = state();
        Frames(30);
        const State after = state();
        const double pulled = totalMass * (after.reference - before.reference);
        ASSERT_GT(pulled, 0) << c.name;
        // The box has met the water: it moves well off the path it would have fallen on alone.
        const double fell = after.reference - before.reference;
        EXPECT_GT(std::hypot(body->GetLinearVelocity().x - c.vx, body->GetLinearVelocity().y - c.vy - fell), 0.1 * std::hypot(c.vx, c.vy))
            << c.name;
        const double bound = 0.02 * bodyMass * std::hypot(c.vx, c.vy);
        EXPECT_NEAR(after.px, before.px, bound) << c.name;
        EXPECT_NEAR(after.py, before.py + pulled, bound) << c.name;
    }
}

TEST_F(PhysicsParticleBehaviourTest, BadValuesAreRefusedBeforeTheSolverSeesThem) {
    CInstance* self = Room(10, 2);
    Call(self, "physics_fixture_bind", {Box(self, 4, 4, 1), 100002});
    Instance(100002)->physicsObject->SetPosition(0, 1);
    P("physics_particle_set_radius", {1});
    GroupBox(0, -2, 5, 2);
    const double made = P("physics_particle_count").Real();
    struct Case {
        const char* name;
        std::vector<double> args;
        const char* error;  // the start of the runtime error
    };
    const double nan = NAN, inf = INFINITY;
    const Case cases[] = {
        {"physics_particle_create", {0, nan, 0, 0, 0, 0, 1, 0}, "physics_particle_create() x nan "},
        {"physics_particle_create", {0, 0, -inf, 0, 0, 0, 1, 0}, "physics_particle_create() y -inf "},
        {"physics_particle_create", {0, 1e30, 0, 0, 0, 0, 1, 0}, "physics_particle_create() x 1e+30 "},
        {"physics_particle_create", {0, 0, 0, inf, 0, 0, 1, 0}, "physics_particle_create() x velocity inf "},
        {"physics_particle_create", {0, 0, 0, 0, nan, 0, 1, 0}, "physics_particle_create() y velocity nan "},
        {"physics_particle_group_begin", {0, 0, nan, 0, 0, 0, 0, 0, 0, 1, 1, 0}, "physics_particle_group_begin() x nan "},
        {"physics_particle_group_begin", {0, 0, 0, 0, 0, inf, 0, 0, 0, 1, 1, 0},
         "physics_particle_group_begin() x velocity inf "},
        {"physics_particle_group_begin", {0, 0, 0, 0, 0, 0, 0, inf, 0, 1, 1, 0},
         "physics_particle_group_begin() angular velocity inf "},
        {"physics_particle_group_begin", {0x8, 0, 0, 0, 0, 0, 0, 0, 0, 1, nan, 0}, "physics_particle_group_begin() strength nan "},
        {"physics_particle_group_circle", {nan}, "physics_particle_group_circle() radius nan "},
        {"physics_particle_group_add_point", {inf, 0}, "physics_particle_group_add_point() x inf "},
        {"physics_particle_set_radius", {nan}, "physics_particle_set_radius() radius nan "},
        {"physics_particle_set_radius", {-1}, "physics_particle_set_radius() radius -1 "},
        {"physics_particle_set_radius", {0}, "physics_particle_set_radius() radius 0 "},
        {"physics_particle_set_radius", {1e30}, "physics_particle_set_radius() radius 1e+30 "},
        {"physics_particle_set_density", {nan}, "physics_particle_set_density() density nan "},
        {"physics_particle_set_density", {-1}, "physics_particle_set_density() density -1 "},
        {"physics_particle_set_density", {1e30}, "physics_particle_set_density() density 1e+30 "},
        {"physics_particle_set_damping", {nan}, "physics_particle_set_damping() damping nan "},
        {"physics_particle_set_damping", {1e6}, "physics_particle_set_damping() damping 1e+06 "},
        {"physics_particle_set_damping", {-1}, "physics_particle_set_damping() damping -1 "},
        {"physics_particle_set_gravity_scale", {nan}, "physics_particle_set_gravity_scale() gravity scale nan "},
        {"physics_particle_set_gravity_scale", {-inf}, "physics_particle_set_gravity_scale() gravity scale -inf "},
    };
    for (const Case& c : cases) {
        Called r = P(c.name, c.args);
        EXPECT_EQ(r.error.rfind(c.error, 0), 0u) << c.name << ": " << r.error;
    }
    // Nothing was taken: the parameters read back as they were, no particle or group was made.
    EXPECT_FLOAT_EQ(P("physics_particle_get_radius").Real(), 1);
    EXPECT_FLOAT_EQ(P("physics_particle_get_density").Real(), 1);
    EXPECT_FLOAT_EQ(P("physics_particle_get_damping").Real(), 1);
    EXPECT_FLOAT_EQ(P("physics_particle_get_gravity_scale").Real(), 1);
    EXPECT_EQ(P("physics_particle_count").Real(), made);

    // A group of tens of millions of particles is refused whole, before any is made.
    Begin(0, 0);
    P("physics_particle_group_box", {1e5, 1e5});
    Called huge = P("physics_particle_group_end");
    EXPECT_EQ(huge.Real(), -1);
    EXPECT_EQ(huge.error.rfind("physics_particle_group_end() the group would hold up to ", 0), 0u) << huge.error;
    EXPECT_EQ(P("physics_particle_count").Real(), made);

    Frames(120);
    for (const Motion& p : Motions()) ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.vx));
    const b2Body* body = Instance(100002)->physicsObject->body;
    EXPECT_TRUE(std::isfinite(body->GetPosition().x) && std::isfinite(body->GetPosition().y));
    EXPECT_TRUE(std::isfinite(body->GetLinearVelocity().x) && std::isfinite(body->GetAngularVelocity()));
}

}  // namespace
}  // namespace VH_UNITY_ID
