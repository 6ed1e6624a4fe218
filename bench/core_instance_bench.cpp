#include <benchmark/benchmark.h>

#include <optional>
#include <vector>

#include "runner/core/gc_globals.h"
#include "runner/core/instance.h"
#include "runner/core/sprite_facts.h"
#include "runner/core/object_table.h"

namespace {
// A box sprite of 32 x 32 with its origin in the middle, in a table of its own.
SpriteFacts* BoxSprite(int32_t index) {
    static SpriteFacts s = [] {
        SpriteFacts f;
        f.numFrames = 1;
        f.width = f.height = 32;
        f.xOrigin = f.yOrigin = 16;
        f.bbox = {0, 0, 31, 31};
        f.collisionKind = SPRITE_COLLISION_BOX;
        return f;
    }();
    return index == 0 ? &s : nullptr;
}
int32_t OneSprite() { return 1; }
const SpriteTableSource kBoxTable{BoxSprite, OneSprite};

// One object with a 32 x 32 sprite; the table is built once per benchmark.
void SetUpWorld() {
    GC_InitGlobals();
    SpriteFacts_Install(&kBoxTable);
    std::vector<std::optional<ObjectRecord>> records(1);
    records[0].emplace();
    records[0]->spriteIndex = 0;
    Object_FreeAll();
    ObjectTable_Create();
    Object_LoadFromRecords(records);
}
}  // namespace

// The per-step motion of a moving instance: friction, gravity, then a new position.
static void BM_InstanceMotionStep(benchmark::State& state) {
    SetUpWorld();
    auto* instance = new CInstance(0, 0, 100000, 0, true);
    CInstance& inst = *instance;
    inst.SetSpeed(4);
    inst.friction = 0.01f;
    inst.gravity = 0.2f;
    for (auto _ : state) {
        inst.ApplyFrictionAndGravity();
        inst.SetPosition(inst.x + inst.hspeed, inst.y + inst.vspeed);
        if (inst.y > 1000) inst.vspeed = -10, inst.y = 0;
        benchmark::DoNotOptimize(inst.x);
    }
    delete instance;  // instances go before the objects they point at
    Object_FreeAll();
}
BENCHMARK(BM_InstanceMotionStep);

// A moved instance's box recomputed and tested against another (the collision pass's pair test).
static void BM_InstanceBoxAndCollide(benchmark::State& state) {
    SetUpWorld();
    {
        CInstance a(100, 100, 100000, 0, true);
        CInstance b(120, 110, 100001, 0, true);
        float dx = 0.5f;
        for (auto _ : state) {
            a.SetPosition(a.x + dx, a.y);
            if (a.x > 140 || a.x < 60) dx = -dx;
            benchmark::DoNotOptimize(a.CollideInstance(&b, true));
        }
    }
    Object_FreeAll();
}
BENCHMARK(BM_InstanceBoxAndCollide);
