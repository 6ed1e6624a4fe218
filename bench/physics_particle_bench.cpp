// The particle solver's step: a tank of water settling in a box of static walls, and a deep pool
// of 20,000 particles.
#include <benchmark/benchmark.h>

#include "platform/particle_solver/particle_system.h"

namespace {

// A static tank: a floor box and two side boxes (half extents and centres in metres).
void Tank(b2World& world, b2Vec2 floorHalf, b2Vec2 floorAt, b2Vec2 sideHalf, b2Vec2 sideAt) {
    b2BodyDef def;
    b2Body* tank = world.CreateBody(&def);
    b2PolygonShape box;
    box.SetAsBox(floorHalf.x, floorHalf.y, floorAt, 0);
    tank->CreateFixture(&box, 0);
    box.SetAsBox(sideHalf.x, sideHalf.y, b2Vec2(-sideAt.x, sideAt.y), 0);
    tank->CreateFixture(&box, 0);
    box.SetAsBox(sideHalf.x, sideHalf.y, sideAt, 0);
    tank->CreateFixture(&box, 0);
}


void BM_ParticleStepWaterTank(benchmark::State& state) {
    b2World world(b2Vec2(0, 10));
    ParticleSystem ps(&world);
    ps.SetRadius(0.05f);
    Tank(world, b2Vec2(2.5f, 0.1f), b2Vec2(0, 3), b2Vec2(0.1f, 3), b2Vec2(2.5f, 0));
    b2PolygonShape water;
    water.SetAsBox(1.5f, 1.0f);
    ParticleGroupDef group;
    group.shape = &water;
    group.position = b2Vec2(0, 1.5f);
    ps.CreateParticleGroup(group);
    for (int i = 0; i < 30; ++i) ps.Step(1 / 60.0f);  // buffers grown
    for (auto _ : state) ps.Step(1 / 60.0f);
    state.counters["particles"] = ps.GetParticleCount();
}
BENCHMARK(BM_ParticleStepWaterTank)->Unit(benchmark::kMicrosecond);

// Water 7.5 m deep and 15 m wide at a radius of 0.05 m, after two seconds of settling: the step
// of a resting pool, every particle in contact. With a floating box (range 1), the particles'
// pressure is measured each step as well.
void BM_ParticleStepDeepPool(benchmark::State& state) {
    b2World world(b2Vec2(0, 10));
    ParticleSystem ps(&world);
    ps.SetRadius(0.05f);
    Tank(world, b2Vec2(8.5f, 0.5f), b2Vec2(0, 0.5f), b2Vec2(0.5f, 6), b2Vec2(8, -5));
    b2PolygonShape water;
    water.SetAsBox(7.45f, 3.75f);
    ParticleGroupDef group;
    group.shape = &water;
    group.position = b2Vec2(0, -3.8f);
    ps.CreateParticleGroup(group);
    if (state.range(0)) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position = b2Vec2(0, -8);
        b2PolygonShape box;
        box.SetAsBox(0.5f, 0.5f);
        world.CreateBody(&def)->CreateFixture(&box, 0.5f);
    }
    for (int i = 0; i < 120; ++i) {
        world.Step(1 / 60.0f, 10, 10);
        ps.Step(1 / 60.0f);
    }
    for (auto _ : state) {
        world.Step(1 / 60.0f, 10, 10);
        ps.Step(1 / 60.0f);
    }
    state.counters["particles"] = ps.GetParticleCount();
}
BENCHMARK(BM_ParticleStepDeepPool)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
