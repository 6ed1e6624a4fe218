// Drives the particle solver inside a physics world as the physics area does (a world step, then the
// particles' step with the same dt), in any order: particles and groups of every shape and flag,
// destroys by index, shape and group, joins, the maximum count, the system's settings, bodies that
// the particles meet, and steps by any dt. Memory stays bounded, every group's range and every
// particle's group agree after each step, and while every value the input gave was one a game would
// pass, no position or velocity stops being finite.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include <box2d/box2d.h>

#include "platform/particle_solver/particle_system.h"
#include "tests/support/fuzz/fuzz_bytes.h"

namespace {

constexpr uint32_t kFlagBits[] = {kParticleWall, kParticleSpring, kParticleElastic, kParticleViscous,
                                  kParticlePowder, kParticleTensile, kParticleColourMixing,
                                  kParticleDestructionListener, kParticleZombie};

struct Run {
    fuzzbytes::Reader in;
    // Before the system, which tells the listener about its groups as it goes.
    std::vector<ParticleGroup*> groups;  // alive: the listener takes out the freed ones
    b2World world{b2Vec2(0, 10)};
    ParticleSystem ps{&world};
    bool wild = false;                   // a value no game would pass was given (a huge dt, ...)

    Run(const uint8_t* data, size_t size) : in(data, size) {
        ps.SetRadius(0.25f);
        ps.SetGroupListener(
            [](void* self, ParticleGroup* g) {
                auto& live = static_cast<Run*>(self)->groups;
                live.erase(std::remove(live.begin(), live.end(), g), live.end());
            },
            this);
    }

    uint32_t Flags() {
        // Mostly one or two behaviours, sometimes every bit the input holds.
        const uint8_t b = in.U8();
        if (b >= 0xF0) return in.U32();
        uint32_t f = 0;
        for (int i = 0; i < 2; ++i)
            if (b >> (4 * i) & 8) f |= kFlagBits[(b >> (4 * i) & 7) + (b >> 7 & 1)];
        return f;
    }
    b2Vec2 Vec(float scale) {
        const float x = in.Float(scale);
        return b2Vec2(x, in.Float(scale));
    }
    ParticleColour Colour() { return {in.U8(), in.U8(), in.U8(), in.U8()}; }
    ParticleGroup* Group() {
        if (groups.empty()) return nullptr;
        return groups[in.U8() % groups.size()];
    }

    void MakeParticle() {
        ParticleDef def;
        def.flags = Flags() & ~uint32_t(kParticleZombie);
        def.position = Vec(4);
        def.velocity = Vec(4);
        def.colour = Colour();
        def.userData = in.U8();
        ps.CreateParticle(def);
    }

    void MakeGroup() {
        b2CircleShape circle;
        b2PolygonShape polygon;
        ParticleGroupDef def;
        switch (in.U8() % 4) {
            case 0:
                circle.m_p = Vec(1);
                circle.m_radius = in.Float(2);
                def.shape = &circle;
                break;
            case 1: {
                const float hw = in.Float(2), hh = in.Float(2);
                const b2Vec2 centre = Vec(1);
                polygon.SetAsBox(hw, hh, centre, in.Float());
                def.shape = &polygon;
                break;
            }
            case 2: {
                // Points whose hull may be thin or a sliver, within the places the physics area lets
                // through; a hull of fewer than three points or huge ones is left out (the library
                // asserts on them, and the physics area refuses them first).
                b2Vec2 points[b2_maxPolygonVertices];
                const int count = 3 + in.U8() % (b2_maxPolygonVertices - 2);
                bool finite = true;
                for (int i = 0; i < count; ++i) {
                    points[i] = Vec(2);
                    finite = finite && std::fabs(points[i].x) <= 100 && std::fabs(points[i].y) <= 100;
                }
                if (!finite || !HullOfThree(points, count)) return;
                polygon.Set(points, count);
                def.shape = &polygon;
                break;
            }
            default:
                break;  // no shape: refused
        }
        def.flags = Flags() & ~uint32_t(kParticleZombie);
        def.groupFlags = in.U8() % 4;
        def.position = Vec(4);
        def.angle = in.Float();
        def.linearVelocity = Vec(2);
        def.angularVelocity = in.Float();
        def.colour = Colour();
        def.strength = in.Float();
        def.destroyAutomatically = in.U8() % 4 != 0;
        def.userData = in.U8();
        // The physics area lets strengths from 0 to a thousand through.
        if (!(def.strength >= 0 && def.strength <= 1000)) wild = true;
        // Fills of up to the system's limit are allowed, but a few of them take a run past the
        // fuzzer's time-out: groups are kept to what a kitchen's pot holds.
        if (def.shape && ps.FillBound(*def.shape) > 4000) return;
        if (ParticleGroup* g = ps.CreateParticleGroup(def)) groups.push_back(g);
    }

    // The library's hull needs three points that are not in one line and far enough apart.
    static bool HullOfThree(const b2Vec2* p, int count) {
        for (int i = 0; i < count; ++i)
            for (int j = 0; j < count; ++j)
                for (int k = 0; k < count; ++k)
                    if (std::fabs(b2Cross(p[j] - p[i], p[k] - p[i])) > 0.1f && b2DistanceSquared(p[i], p[j]) > 0.01f &&
                        b2DistanceSquared(p[i], p[k]) > 0.01f && b2DistanceSquared(p[j], p[k]) > 0.01f)
                        return true;
        return false;
    }

    void MakeBody() {
        b2BodyDef def;
        def.type = in.Bit() ? b2_dynamicBody : b2_staticBody;
        def.position = Vec(4);
        const float hw = std::clamp(std::fabs(in.Float()) + 0.1f, 0.1f, 8.0f);
        const float hh = std::clamp(std::fabs(in.Float()) + 0.1f, 0.1f, 8.0f);
        // The physics area refuses what the library asserts on (a NaN size among it).
        if (!std::isfinite(def.position.x) || !std::isfinite(def.position.y) || !(hw == hw && hh == hh) ||
            world.GetBodyCount() > 16)
            return;
        b2PolygonShape box;
        box.SetAsBox(hw, hh);
        world.CreateBody(&def)->CreateFixture(&box, 1.0f);
    }

    void Setting() {
        const uint8_t which = in.U8() % 5;
        float v = in.Float();
        switch (which) {
            case 0:
                // Radii far below the shapes' sizes make fills of a million particles: allowed, but
                // too slow to fuzz through, so small radii are raised to a twentieth of a metre.
                if (std::isfinite(v) && v > 0 && v < 0.05f) v = 0.05f;
                ps.SetRadius(v);
                break;
            case 1: ps.SetDensity(v); break;
            case 2: ps.SetDamping(v); break;
            case 3: ps.SetGravityScale(v); break;
            default: ps.SetMaxParticleCount(int32_t(in.U16()) - 16); return;
        }
        // What the physics area lets through: radii and densities from tiny to large and positive,
        // damping from 0 and gravity scales either way, within a thousand.
        const bool positive = which < 2, share = which >= 2;
        if (!std::isfinite(v) || (positive && !(v > 0)) || (share && std::fabs(v) > 1000) || (which == 2 && v < 0))
            wild = true;
    }

    void Step() {
        static const float kSteps[] = {1.0f / 60, 1.0f / 30, 0.1f, 0};
        const uint8_t b = in.U8();
        float dt = kSteps[b % 4];
        if (b >= 0xF0) {
            dt = in.Float();
            if (!(dt >= 0 && dt <= 0.1f)) wild = true;
        }
        world.Step(dt, 8, 3);
        ps.Step(dt);
        Check();
    }

    void Check() {
        const int32_t n = ps.GetParticleCount();
        if (n > ParticleSystem::kCountLimit) std::abort();
        for (ParticleGroup* g : ps.Groups()) {
            const int32_t first = g->GetBufferIndex(), end = first + g->GetParticleCount();
            if (first < 0 || end < first || end > n) std::abort();
            for (int32_t i = first; i < end; ++i)
                if (ps.GroupOf(i) != g) std::abort();
        }
        if (wild || in.SawOdd()) return;
        for (int32_t i = 0; i < n; ++i) {
            const b2Vec2 p = ps.Position(i), v = ps.Velocity(i);
            if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(v.x) || !std::isfinite(v.y)) std::abort();
        }
    }

    void Go() {
        for (int op = 0; op < 512 && !in.Empty(); ++op) {
            const int32_t n = ps.GetParticleCount();
            switch (in.U8() % 14) {
                case 0: MakeParticle(); break;
                case 1:
                case 2: MakeGroup(); break;
                case 3: ps.DestroyParticle(int32_t(in.U16()) - 8); break;
                case 4: {
                    b2CircleShape circle;
                    circle.m_radius = in.Float(2);
                    const b2Vec2 at = Vec(4);
                    ps.DestroyParticlesInShape(circle, b2Transform(at, b2Rot(in.Float())));
                    break;
                }
                case 5: {
                    ParticleGroup* into = Group();
                    ps.JoinParticleGroups(into, Group());
                    break;
                }
                case 6:
                    if (ParticleGroup* g = Group()) ps.DestroyParticlesInGroup(g);
                    break;
                case 7: Setting(); break;
                case 8: MakeBody(); break;
                case 9:
                    if (n > 0) {
                        const int32_t i = in.U16() % n;
                        const b2Vec2 v = Vec(4);
                        if (std::isfinite(v.x) && std::isfinite(v.y)) ps.SetVelocity(i, v);
                    }
                    break;
                case 10:
                    if (n > 0) {
                        const int32_t i = in.U16() % n;
                        ps.SetFlags(i, Flags());
                    }
                    break;
                case 11:
                    if (ParticleGroup* g = Group()) {
                        g->Measure();
                        g->SetGroupFlags(in.U8() % 4);
                    }
                    break;
                default: Step(); break;
            }
        }
        Step();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Run run(data, size);
    run.Go();
    return 0;
}
