// The particle solver's step: a tank of water settling in a box of static walls, and a deep pool
// of 20,000 particles.
#include <benchmark/benchmark.h>

#include "platform/particle_solver/particle_system.h"

namespace {


void BM_ParticleStepWaterTank(benchmark::State& state) {
    b2World world(b2Vec2(0, 10));
    ParticleSystem ps(&world);
    ps.SetRadius(0.05f);
    b2BodyDef def;
    b2Body* tank = world.CreateBody(&def);
    b2PolygonShape side;
    side.SetAsBox(2.5f, 0.1f, b2Vec2(0, 3), 0);
    tank->CreateFixture(&side, 0);
    side.SetAsBox(0.1f, 3, b2Vec2(-2.5f, 0), 0);
    tank->CreateFixture(&side, 0);
    side.SetAsBox(0.1f, 3, b2Vec2(2.5f, 0), 0);
    tank->CreateFixture(&side, 0);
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
// of a resting pool, every particle in contact.
void BM_ParticleStepDeepPool(benchmark::State& state) {
    b2World world(b2Vec2(0, 10));
    ParticleSystem ps(&world);
    ps.SetRadius(0.05f);
    b2BodyDef def;
    b2Body* tank = world.CreateBody(&def);
    b2PolygonShape side;
    side.SetAsBox(8.5f, 0.5f, b2Vec2(0, 0.5f), 0);
    tank->CreateFixture(&side, 0);
    side.SetAsBox(0.5f, 6, b2Vec2(-8, -5), 0);
    tank->CreateFixture(&side, 0);
    side.SetAsBox(0.5f, 6, b2Vec2(8, -5), 0);
    tank->CreateFixture(&side, 0);
    b2PolygonShape water;
    water.SetAsBox(7.45f, 3.75f);
    ParticleGroupDef group;
    group.shape = &water;
    group.position = b2Vec2(0, -3.8f);
    ps.CreateParticleGroup(group);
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
BENCHMARK(BM_ParticleStepDeepPool)->Unit(benchmark::kMillisecond);

}  // namespace
