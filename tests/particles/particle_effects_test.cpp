// The ready-made effects through the call gate, on the test rooms of the particle fixture.
#include <cmath>

#include "runner/layers/layer_manager.h"
#include "runner/layers/layer_records.h"
#include "runner/particles/particle_effects.h"
#include "runner/particles/particle_types.h"
#include "runner/shell/game_clock.h"
#include "runner/shell/room.h"
#include "tests/particles/particle_fixture.h"

namespace VH_UNITY_ID {

namespace particletest {
using namespace ::particletest;  // the shared fixtures
namespace {

// Effects are made through the built-ins or Effect_Create, and the tests then read the resulting
// particles directly from the first emitter of the system concerned. A speed factor, 1 up to
// thirty frames a second and smaller above, stretches lives and slows movement so that an effect
// looks alike at higher speeds. Tests that set the clock to 30 therefore see unscaled values.
// StartRooms has to run first, since it loads the room and registers the built-ins.
TEST(ParticleEffectSpeed, ScalesOnlyAboveThirtyByTheSlowerOfSpeedAndRate) {
    // The factor is 30 over the slower figure: 60 at a rate of 40 gives 30 / 40 = 0.75. A rate of
    // 55 still counts as the full 60, giving 0.5 and not 30 / 55.
    const struct {
        double speed, rate, e;
    } cases[] = {
        {30, 60, 1}, {60, 30, 1}, {60, 60, 0.5}, {60, 55, 0.5}, {60.9, 60, 0.5}, {60, 40, 0.75}, {120, 60, 0.5},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(Effect_SpeedFactor(c.speed, c.rate), c.e) << c.speed << " " << c.rate;
}

struct Effects : Particles {
    // Gives null for a missing system and for one without emitters, so callers can assert on the
    // result before reading particles.
    const CParticleEmitter* FirstEmitter(int32_t system) {
        const CParticleSystem* s = ParticleSystem_Get(system);
        return s && !s->emitters.empty() ? s->emitters[0] : nullptr;
    }
};

TEST_F(Effects, AnExplosionAtHalfSpeedFactorLivesTwiceAsLongAndMovesHalfAsFast) {
    StartRooms();
    Effect_Create(Effect_AboveSystem(), 0, 100, 100, 0, 0x00FF00, 0.5);
    const CParticleEmitter* e = FirstEmitter(Effect_AboveSystem());
    ASSERT_NE(e, nullptr);
    ASSERT_EQ(e->count, 21);
    // The first 20 particles carry the requested colour. At factor 1 they would live 10 to 15
    // steps at speed 2; the factor 0.5 doubles the one and halves the other.
    for (int32_t i = 0; i < 20; ++i) {
        const CParticle* p = e->particles[size_t(i)];
        EXPECT_GE(p->life, 20);
        EXPECT_LE(p->life, 30);
        EXPECT_FLOAT_EQ(p->speed, 1);
        EXPECT_EQ(p->colourParams[0], 0x00FF00);
    }
    // The last particle has a fixed life and stays black whatever colour was asked for.
    EXPECT_EQ(e->particles[20]->life, 30);
    EXPECT_EQ(e->particles[20]->colourParams[0], 0);
}

TEST_F(Effects, TheBuiltinsUseTheirSystemsAndEffectClearLeavesTheLayerOnes) {
    StartRooms();
    GameClock::SetFPS(30);
    Call("effect_create_above", {N(0), N(10), N(10), N(1), N(255)});
    Call("effect_create_below", {N(6), N(10), N(10), N(1), N(255)});
    EXPECT_EQ(ParticleSystem_ParticleCount(Effect_AboveSystem()), 21);
    EXPECT_EQ(ParticleSystem_ParticleCount(Effect_BelowSystem()), 1);
    EXPECT_EQ(FirstEmitter(Effect_AboveSystem())->particles[0]->life >= 12, true) << "medium lives 12 to 17 at e 1";

    Call("effect_create_depth", {N(100), N(1), N(0), N(0), N(0), N(0)});
    Call("effect_create_depth", {N(100), N(2), N(0), N(0), N(0), N(0)});
    // The room's own "Instances" layer also lies at depth 100, so the lookup has to ask for the
    // dynamic layer the effect made.
    CRoomLayer* dynamic = RoomLayerManager::GetLayerAtDepth(RoomLayerManager::CurrentRoom(), 100, true);
    ASSERT_NE(dynamic, nullptr);
    EXPECT_EQ(ParticleSystem_ParticleCount(dynamic->effectSystem), 2) << "one layer, one system";
    Call("effect_create_layer", {S("Effects"), N(12), N(0), N(0), N(0), N(0)});
    Call("effect_create_layer", {S("Effects"), N(9), N(0), N(0), N(0), N(0)});
    CRoomLayer* effects = RoomLayerManager::GetLayerAtDepth(RoomLayerManager::CurrentRoom(), 50, false);
    ASSERT_NE(effects, nullptr);
    EXPECT_EQ(ParticleSystem_ParticleCount(effects->effectSystem), 1) << "kind 12 makes nothing";

    Call("effect_clear");
    EXPECT_EQ(ParticleSystem_ParticleCount(Effect_AboveSystem()), 0);
    EXPECT_EQ(ParticleSystem_ParticleCount(Effect_BelowSystem()), 0);
    EXPECT_EQ(ParticleSystem_ParticleCount(dynamic->effectSystem), 2);
    EXPECT_EQ(ParticleSystem_ParticleCount(effects->effectSystem), 1);

    const Called missing = Call("effect_create_layer", {S("nope"), N(0), N(0), N(0), N(1), N(0)});
    EXPECT_EQ(missing.error, "effect_create_layer invalid argument 1 layer name (nope) does not exist");
}

TEST_F(Effects, ScatteredKindsDrawDyBeforeDx) {
    StartRooms();
    GameClock::SetFPS(30);
    const struct {
        int32_t size, r, count;
    } sizes[] = {{0, 10, 6}, {1, 30, 11}, {2, 60, 16}};
    for (const auto& c : sizes) {
        Call("effect_create_above", {N(12), N(0), N(0), N(0), N(0)});  // makes the systems and types first
        Call("effect_clear");
        // Seeding after the warm-up call keeps any random draws made during set-up out of the
        // sequence under test.
        Random_SetSeed(77);
        Call("effect_create_above", {N(4), N(200), N(300), N(c.size), N(0)});
        // The same seed again makes the next two draws repeat the effect's first two. They are
        // taken dy first, so an effect that drew dx first would fail.
        Random_SetSeed(77);
        const CParticleEmitter* e = FirstEmitter(Effect_AboveSystem());
        ASSERT_EQ(e->count, c.count);
        // The first placement; later ones follow the particles' own draws.
        const double dy = Random_Int(c.r), dx = Random_Int(c.r);
        // The square is centred on the requested point: with r 10, x is 200 - 5 + dx.
        EXPECT_FLOAT_EQ(e->particles[0]->x, float(200 - c.r / 2 + dx)) << c.size;
        EXPECT_FLOAT_EQ(e->particles[0]->y, float(300 - c.r / 2 + dy)) << c.size;
    }
}

TEST_F(Effects, RainAndSnowStartAcrossTheRoomAboveItsTopEdge) {
    StartRooms();
    GameClock::SetFPS(30);
    const CRoom* room = Room_Current();
    ASSERT_NE(room, nullptr);
    const struct {
        int32_t kind, count;
        double shift, lifeShare;
    } cases[] = {{10, 9, 0, 0.2}, {11, 7, 60, 0.5}};
    for (const auto& c : cases) {
        Call("effect_clear");
        // The point (500, 500) must have no influence: the particles are spread by the room's
        // width and start 10 to 30 above its top.
        Call("effect_create_below", {N(c.kind), N(500), N(500), N(2), N(0)});
        const CParticleEmitter* e = FirstEmitter(Effect_BelowSystem());
        ASSERT_EQ(e->count, c.count) << c.kind;
        for (int32_t i = 0; i < e->count; ++i) {
            const CParticle* p = e->particles[size_t(i)];
            EXPECT_GE(p->x, -c.shift);
            EXPECT_LE(p->x, room->width * 1.2 - c.shift);
            EXPECT_GE(p->y, -30);
            EXPECT_LE(p->y, -10);
            // nearbyint rounds halves to even by default: at a share of 0.5, a height of 25 would
            // give 12.5 and so a life of 12.
            EXPECT_EQ(p->life, int32_t(std::nearbyint(room->height * c.lifeShare))) << c.kind;
        }
    }
}

TEST_F(Effects, PrivateTypesAreMadeAgainAfterEveryTypeWasFreed) {
    StartRooms();
    GameClock::SetFPS(30);
    Call("effect_create_above", {N(6), N(0), N(0), N(0), N(0)});
    // The system and its first particle outlive their type, so the second effect's particle is at
    // index 1.
    ParticleType_FreeAll();
    Call("effect_create_above", {N(6), N(0), N(0), N(0), N(0)});
    const CParticleEmitter* e = FirstEmitter(Effect_AboveSystem());
    ASSERT_EQ(e->count, 2);
    EXPECT_TRUE(ParticleType_Exists(e->particles[1]->type));
    // The size range shows that the remade type was also set up again, not just created with
    // default values.
    EXPECT_GE(e->particles[1]->xsize, 0.3f);
    EXPECT_LE(e->particles[1]->xsize, 0.4f);
}

TEST_F(Effects, AfterAResetTheEffectsNeverUseASystemTheGameMadeInTheirSlot) {
    StartRooms();
    GameClock::SetFPS(30);
    Call("effect_create_above", {N(6), N(0), N(0), N(0), N(0)});
    const int32_t before = Effect_AboveSystem();
    ParticleSystem_ResetAll();  // as a game restart does
    const int32_t game = ParticleSystem_CreateOnLayer(-1, true);
    // Without this reuse of the slot the test would prove nothing, as a remembered index could not
    // point at the game's system.
    ASSERT_EQ(game, before) << "the freed slot is taken again";
    Call("effect_create_above", {N(6), N(0), N(0), N(0), N(0)});
    EXPECT_NE(Effect_AboveSystem(), game);
    EXPECT_EQ(ParticleSystem_ParticleCount(game), 0);
}

}  // namespace
}  // namespace particletest
}  // namespace VH_UNITY_ID
