// The particle built-ins through the call gate, with the frame update ageing the particles.
#include <cmath>

#include "tests/particles/particle_fixture.h"
#include "runner/core/struct_members.h"
#include "tests/support/builtin_rows.h"
#include "runner/core/core_state.h"

namespace VH_UNITY_ID {

namespace particletest {
using namespace ::particletest;  // the shared fixtures
namespace {

// Checks the registered names and argument counts first, then how the built-ins behave when called
// through the gate. The behaviour tests start the rooms, make a system and usually a type, and
// pass both on as references. Results are read through Count and the info structs, or directly
// from the particle records. Steps runs the frame update that ages, moves and emits, so each
// expected number depends on how many steps lie between the calls.
TEST(ParticleTable, RegistersTheSeventyEightNamesInOrder) {
    Builtin_FreeTable();
    ParticleFunctions_Init();
    // The number beside a name is its argument count. The value -1 stands for a varying one:
    // part_system_create is called without arguments as well as with an asset.
    static constexpr vhtest::BuiltinRow kTable[] = {
        {"part_type_create", 0}, {"part_type_destroy", 1}, {"part_type_exists", 1}, {"part_type_clear", 1},
        {"part_type_shape", 2}, {"part_type_sprite", 5}, {"part_type_subimage", 2}, {"part_type_size", 5},
        {"part_type_size_x", 5}, {"part_type_size_y", 5}, {"part_type_scale", 3}, {"part_type_life", 3},
        {"part_type_step", 3}, {"part_type_death", 3}, {"part_type_speed", 5}, {"part_type_direction", 5},
        {"part_type_orientation", 6}, {"part_type_gravity", 3}, {"part_type_color_mix", 3},
        {"part_type_color_rgb", 7}, {"part_type_color_hsv", 7}, {"part_type_color1", 2}, {"part_type_color2", 3},
        {"part_type_color3", 4}, {"part_type_colour_mix", 3}, {"part_type_colour_rgb", 7},
        {"part_type_colour_hsv", 7}, {"part_type_colour1", 2}, {"part_type_colour2", 3}, {"part_type_colour3", 4},
        {"part_type_alpha1", 2}, {"part_type_alpha2", 3}, {"part_type_alpha3", 4}, {"part_type_blend", 2},
        {"particle_get_info", 1}, {"particle_exists", 1}, {"part_system_create", -1}, {"part_system_destroy", 1},
        {"part_system_exists", 1}, {"part_system_clear", 1}, {"part_system_draw_order", 2}, {"part_system_depth", 2},
        {"part_system_color", 3}, {"part_system_colour", 3}, {"part_system_position", 3}, {"part_system_angle", 2},
        {"part_system_automatic_update", 2}, {"part_system_automatic_draw", 2}, {"part_system_update", 1},
        {"part_system_drawit", 1}, {"part_system_create_layer", -1}, {"part_system_get_layer", 1},
        {"part_system_layer", 2}, {"part_system_global_space", 2}, {"part_system_get_info", 1},
        {"part_particles_create", 5}, {"part_particles_create_color", 6}, {"part_particles_create_colour", 6},
        {"part_particles_burst", 4}, {"part_particles_clear", 1}, {"part_particles_count", 1},
        {"part_emitter_create", 1}, {"part_emitter_destroy", 2}, {"part_emitter_destroy_all", 1},
        {"part_emitter_enable", 3}, {"part_emitter_exists", 2}, {"part_emitter_clear", 2}, {"part_emitter_region", 8},
        {"part_emitter_burst", 4}, {"part_emitter_stream", 4}, {"part_emitter_delay", 5},
        {"part_emitter_interval", 5}, {"part_emitter_relative", 3}, {"effect_create_below", 5},
        {"effect_create_above", 5}, {"effect_create_layer", 6}, {"effect_create_depth", 6}, {"effect_clear", 0},
    };
    vhtest::ExpectBuiltinTable(kTable);
    Builtin_FreeTable();
}

TEST_F(Particles, ANewTypeLivesExactlyItsHundredStepsWhereItWasMade) {
    StartRooms();
    RValue ps = NewSystem(), pt = NewType();
    Call("part_particles_create", {ps, N(100), N(100), pt, N(1)});
    Steps(99);
    EXPECT_EQ(Count(ps), 1);
    // The reference carries its kind above the low 32 bits, so the mask leaves the system's index.
    const CParticle* p = ParticleSystem_Get(ps.i64 & 0xFFFFFFFF)->emitters[0]->particles[0];
    EXPECT_EQ(p->x, 100);
    EXPECT_EQ(p->y, 100);
    EXPECT_EQ(p->colour, 0xFFFFFF);
    EXPECT_EQ(p->alpha, 1);
    Steps(1);
    EXPECT_EQ(Count(ps), 0);

    // A life of zero does not kill at creation: the three particles are counted at once and go in
    // the next step.
    Call("part_type_life", {pt, N(0), N(0)});
    Call("part_particles_create", {ps, N(0), N(0), pt, N(3)});
    EXPECT_EQ(Count(ps), 3);
    Steps(1);
    EXPECT_EQ(Count(ps), 0);
}

TEST_F(Particles, BurstNumbersAreTruncatedAndNegativeOnesAreChances) {
    StartRooms();
    RValue ps = NewSystem(), pt = NewType();
    const RValue em = Ref(kEmitterRef, Call("part_emitter_create", {ps}).RefIndex());
    Call("part_emitter_region", {ps, em, N(0), N(100), N(0), N(100), N(0), N(0)});
    Call("part_emitter_burst", {ps, em, pt, N(2.9)});
    EXPECT_EQ(Count(ps), 2);
    // A negative number -n makes one particle with a chance of 1 in n: 4000 bursts of -4 average
    // 1000, and of -3 about 1333. Relative numbers are scaled by the region's area first, so 1
    // over 100 x 100 becomes 0.3, or about 1200 particles. The bounds leave room for random
    // spread.
    struct Case {
        double number;
        bool relative;
        double low, high;  // particles of 4000 bursts; relative -1 over 100 x 100 is -0.3: always one
    } cases[] = {{-4, false, 900, 1100}, {-3, false, 1200, 1467}, {1, true, 1050, 1350}, {-1, true, 4000, 4000}};
    for (const Case& c : cases) {
        // No step runs between the rows, so nothing dies by itself and the previous row's
        // particles would be counted again.
        Call("part_particles_clear", {ps});
        Call("part_emitter_relative", {ps, em, N(c.relative)});
        for (int i = 0; i < 4000; ++i) Call("part_emitter_burst", {ps, em, pt, N(c.number)});
        EXPECT_GE(Count(ps), c.low) << c.number;
        EXPECT_LE(Count(ps), c.high) << c.number;
    }
}

TEST_F(Particles, GravityAddsItsAmountToTheSpeedEveryStep) {
    StartRooms();
    RValue ps = NewSystem(), pt = NewType();
    Call("part_type_gravity", {pt, N(0.5), N(270)});
    Call("part_particles_create", {ps, N(50), N(50), pt, N(1)});
    const CParticle* p = ParticleSystem_Get(int32_t(ps.i64))->emitters[0]->particles[0];
    float y = 50;
    // The speed grows before the particle moves, so the first step already covers 0.5: y goes 50,
    // 50.5, 51.5, 53. Direction 270 therefore points towards larger y.
    for (double speed : {0.5, 1.0, 1.5}) {
        Steps(1);
        EXPECT_NEAR(p->speed, speed, 1e-5);
        EXPECT_NEAR(p->direction, 270, 1e-3);
        EXPECT_NEAR(p->y, y + speed, 1e-4);
        EXPECT_NEAR(p->x, 50, 1e-4);
        // Continues from the stored float position, so rounding in earlier steps does not add up
        // against the tolerance.
        y = p->y;
    }
}

TEST_F(Particles, GravityThatCancelsTheMotionKeepsTheDirection) {
    StartRooms();
    RValue ps = NewSystem(), pt = NewType();
    Call("part_type_speed", {pt, N(2), N(2), N(0), N(0)});
    Call("part_type_direction", {pt, N(0), N(0), N(0), N(0)});
    // Speed 2 towards 0 degrees plus 2 towards 180 degrees sums to zero. A zero vector has no
    // angle, so computing one from it by division would give NaN, which would then spoil later
    // movement.
    Call("part_type_gravity", {pt, N(2), N(180)});
    Call("part_particles_create", {ps, N(0), N(0), pt, N(1)});
    Steps(1);
    const CParticle* p = ParticleSystem_Get(int32_t(ps.i64))->emitters[0]->particles[0];
    EXPECT_NEAR(p->speed, 0, 1e-5);
    EXPECT_FALSE(std::isnan(p->direction));
}

TEST_F(Particles, ADestroyedEmittersParticlesLiveOnAndItsSlotWaitsForThem) {
    StartRooms();
    RValue ps = NewSystem(), pt = NewType();
    Call("part_type_life", {pt, N(3), N(3)});
    Call("part_type_speed", {pt, N(1), N(1), N(0), N(0)});
    const RValue em = Ref(kEmitterRef, Call("part_emitter_create", {ps}).RefIndex());
    Call("part_emitter_burst", {ps, em, pt, N(2)});
    Call("part_emitter_destroy", {ps, em});
    // The emitter is gone for scripts at once, although its particles are still counted and
    // updated.
    EXPECT_EQ(Real("part_emitter_exists", {ps, em}), 0);
    EXPECT_EQ(Call("part_emitter_create", {ps}).RefIndex(), 1);  // slot 0 still holds particles
    Steps(1);
    const CParticle* p = ParticleSystem_Get(int32_t(ps.i64))->emitters[0]->particles[0];
    // The particle still moves by its speed of 1 after its emitter was destroyed.
    EXPECT_NEAR(p->x, 1, 1e-5);
    Steps(2);
    EXPECT_EQ(Count(ps), 0);
    // The third step ends the life of 3 and empties slot 0, which is then handed out again ahead
    // of a new slot.
    EXPECT_EQ(Call("part_emitter_create", {ps}).RefIndex(), 0);
}

TEST_F(Particles, ADisabledEmitterFreezesItsParticlesAndCreationMakesANewEmitter) {
    StartRooms();
    RValue ps = NewSystem(), pt = NewType();
    Call("part_type_speed", {pt, N(1), N(1), N(0), N(0)});
    const RValue em = Ref(kEmitterRef, Call("part_emitter_create", {ps}).RefIndex());
    Call("part_emitter_burst", {ps, em, pt, N(1)});
    Call("part_emitter_enable", {ps, em, N(0)});
    Steps(5);
    const CParticleSystem* s = ParticleSystem_Get(int32_t(ps.i64));
    // Five steps have passed with the emitter disabled, and the particle has not aged at all.
    EXPECT_EQ(s->emitters[0]->particles[0]->age, 0);
    // Particles made without naming an emitter cannot go into the disabled one, where they would
    // be frozen too, so a second emitter appears to hold them.
    Call("part_particles_create", {ps, N(0), N(0), pt, N(2)});
    ASSERT_EQ(s->emitters.size(), 2u);
    EXPECT_EQ(s->emitters[1]->count, 2);
}

TEST_F(Particles, AStreamWithADelayBurstsOnceWhenItEndsThenStreams) {
    StartRooms();
    RValue ps = NewSystem(), pt = NewType();
    const RValue em = Ref(kEmitterRef, Call("part_emitter_create", {ps}).RefIndex());
    Call("part_emitter_stream", {ps, em, pt, N(1)});
    // The delay is set after the stream and still holds it back. Equal limits make it exactly 3,
    // and the last argument counts it in steps.
    Call("part_emitter_delay", {ps, em, N(3), N(3), N(1)});
    std::vector<double> counts;
    for (int i = 0; i < 5; ++i) {
        Steps(1);
        counts.push_back(Count(ps));
    }
    // The first particle comes in the third step itself, not the one after, and then one more in
    // each step.
    EXPECT_EQ(counts, (std::vector<double>{0, 0, 1, 2, 3}));
}

TEST_F(Particles, DyingAndLivingParticlesSpawnWhereTheyAre) {
    StartRooms();
    RValue ps = NewSystem(), dying = NewType(), spark = NewType(), trail = NewType();
    Call("part_type_life", {dying, N(2), N(2)});
    Call("part_type_death", {dying, N(3), spark});
    Call("part_type_step", {dying, N(1), trail});
    Call("part_type_life", {spark, N(50), N(50)});
    Call("part_type_life", {trail, N(50), N(50)});
    Call("part_particles_create", {ps, N(7), N(9), dying, N(1)});
    // All three types keep the default speed of zero, so whatever is spawned must stay at the
    // parent's (7, 9).
    Steps(1);
    EXPECT_EQ(Count(ps), 2);  // the particle and one trail
    Steps(1);
    // No second trail appears, because the particle dies in this step: one old trail plus three
    // sparks makes 4. The lives of 50 keep the spawned particles from ending within the test.
    EXPECT_EQ(Count(ps), 4);  // the trail and three sparks where it died
    const CParticleEmitter* e = ParticleSystem_Get(int32_t(ps.i64))->emitters[0];
    for (int32_t i = 0; i < e->count; ++i) {
        EXPECT_EQ(e->particles[size_t(i)]->x, 7);
        EXPECT_EQ(e->particles[size_t(i)]->y, 9);
    }
}

TEST_F(Particles, ColourAndAlphaChangeOverTheLife) {
    StartRooms();
    RValue ps = NewSystem(), pt = NewType();
    Call("part_type_life", {pt, N(10), N(10)});
    Call("part_type_colour2", {pt, N(0xFFFFFF), N(0)});
    Call("part_type_alpha2", {pt, N(1), N(0)});
    Call("part_particles_create", {ps, N(0), N(0), pt, N(1)});
    Steps(5);
    const CParticle* p = ParticleSystem_Get(int32_t(ps.i64))->emitters[0]->particles[0];
    // At age 5 of 10 each channel is 255 / 2 = 127.5, which rounds up to 128, or 0x80.
    EXPECT_EQ(p->colour, 0x808080);  // half way from white to black, rounded
    EXPECT_FLOAT_EQ(p->alpha, 0.5f);  // the middle alpha is the mean
    Call("part_particles_create_colour", {ps, N(0), N(0), pt, N(0x0000FF), N(1)});
    Steps(1);
    // A colour given at creation is kept over the type's white to black change, even after a step.
    // The new particle is at position 1 because the first, at age 6 of 10, is still alive.
    EXPECT_EQ(ParticleSystem_Get(int32_t(ps.i64))->emitters[0]->particles[1]->colour, 0x0000FF);
}

TEST_F(Particles, GetInfoListsTheEmittersLastFirstWithTheirTypes) {
    StartRooms();
    RValue ps = NewSystem(), pt = NewType();
    Call("part_type_life", {pt, N(5), N(9)});
    const RValue first = Ref(kEmitterRef, Call("part_emitter_create", {ps}).RefIndex());
    Call("part_emitter_create", {ps});
    Call("part_emitter_stream", {ps, first, pt, N(4)});
    Call("part_system_position", {ps, N(3), N(4)});
    const Called info = Call("part_system_get_info", {ps});
    ASSERT_EQ(info.Kind(), KIND_OBJECT);
    QBObjectBase* o = info.value.get()->obj;
    EXPECT_EQ(Struct_GetMember(o, "xorigin")->real, 3);
    const RValue* emitters = Struct_GetMember(o, "emitters");
    ASSERT_EQ(emitters->arr->length, 2);
    // The member "ind" below is the place in this list, so the first emitter, index 0 in the
    // system, is described with 1.
    QBObjectBase* last = emitters->arr->elements[1].obj;  // the first emitter comes last
    EXPECT_EQ(Struct_GetMember(last, "ind")->real, 1);
    EXPECT_EQ(Struct_GetMember(last, "number")->real, 4);
    QBObjectBase* type = Struct_GetMember(last, "parttype")->obj;
    EXPECT_EQ(Struct_GetMember(type, "life_max")->real, 9);
}

TEST_F(Particles, ASequenceBurstsOnlyAnEnabledEmitterOfTheBurstKind) {
    StartRooms();
    RValue ps = NewSystem(), pt = NewType();
    const RValue em = Ref(kEmitterRef, Call("part_emitter_create", {ps}).RefIndex());
    Call("part_emitter_stream", {ps, em, pt, N(1)});
    const int32_t system = int32_t(ps.i64), emitter = int32_t(em.i64);
    // The stream emitter ignores the call, and since no step has run it has made nothing of its
    // own either.
    ParticleSystem_BurstEmitter(system, emitter, 3);
    EXPECT_EQ(Count(ps), 0) << "a script emitter streams";
    // The mode is written directly, because the emitters that scripts make here are streams.
    ParticleEmitter_Get(system, emitter)->mode = 1;  // as a system asset's burst emitter
    ParticleSystem_BurstEmitter(system, emitter, 3);
    EXPECT_EQ(Count(ps), 3);
    Call("part_emitter_enable", {ps, em, N(0)});
    ParticleSystem_BurstEmitter(system, emitter, 3);
    // The count stays at 3: disabling the emitter blocks the new burst but leaves the existing
    // particles.
    EXPECT_EQ(Count(ps), 3);
}

TEST_F(Particles, ArgumentErrorsNameTheFunctionAndTheArgument) {
    StartRooms();
    RValue ps = NewSystem(), pt = NewType();
    const RValue em = Ref(kEmitterRef, Call("part_emitter_create", {ps}).RefIndex());
    EXPECT_EQ(Call("part_emitter_delay", {ps, em, N(1), N(2), N(2)}).error,
              "part_emitter_delay invalid argument 5 expecting a time source unit");
    Call("part_system_destroy", {ps});
    // Asking whether a system exists answers 0 without an error, both for a destroyed system and
    // for a reference of another kind. Counting the particles of the same dead reference is an
    // error.
    const Called gone = Call("part_system_exists", {ps});
    EXPECT_EQ(gone.Real(), 0);
    const Called wrongType = Call("part_system_exists", {pt});
    EXPECT_EQ(wrongType.Real(), 0);
    EXPECT_EQ(wrongType.error, "");
    EXPECT_NE(Call("part_particles_count", {ps}).error.find("invalid reference to (particle_system_instance)"),
              std::string::npos);

    RValue ps2 = NewSystem();
    // The type spawns itself on each step, which is accepted here and becomes an error when a
    // particle of it is updated.
    Call("part_type_step", {pt, N(1), pt});
    Call("part_particles_create", {ps2, N(0), N(0), pt, N(1)});
    // The failed calls above may have left the flag set, so it is cleared to make sure the next
    // check sees the error of this step.
    Core_State().errors.occurred = false;
    Steps(1);
    EXPECT_TRUE(Core_State().errors.occurred);
    EXPECT_STREQ(Error_LastText(), "Error: a particle cannot spawn another of the same type");
    // The error is expected, so the ending flag and any pending room change are reset, or they
    // would carry over into the steps below.
    Core_State().errors.ending = false;
    Room_SetPendingChange(-1);

    // A pass the error ended leaves a dead particle behind: it does not die a second time.
    RValue ps3 = NewSystem(), brief = NewType();
    Call("part_type_life", {brief, N(1), N(1)});
    Call("part_type_death", {brief, N(1), pt});
    Call("part_particles_create", {ps3, N(0), N(0), brief, N(1)});
    // The particle in this system would raise the same error at each update. With it held still,
    // the error in the next steps has to come from the new system.
    Call("part_system_automatic_update", {ps2, N(0)});
    Steps(2);
    Core_State().errors.ending = false;
    Room_SetPendingChange(-1);
    // Had the dead particle died again in the second step, it would have left another one and the
    // count would be 3.
    EXPECT_EQ(Count(ps3), 2);  // the dead one and the one it left
}

TEST_F(Particles, AHugeCountIsRefusedWithAConsoleLine) {
    StartRooms();
    RValue ps = NewSystem(), pt = NewType();
    Call("part_particles_create", {ps, N(0), N(0), pt, N(5)});
    // Five existing particles plus 2147483647 do not fit in a 32-bit signed count. The request is
    // refused as a whole, and the five stay.
    const Called huge = Call("part_particles_create", {ps, N(0), N(0), pt, N(2147483647)});
    EXPECT_NE(huge.console.find("creation refused"), std::string::npos);
    EXPECT_EQ(Count(ps), 5);
}

TEST_F(Particles, PersistentSystemsFollowTheRoomChangeAndLayerSystemsEnd) {
    StartRooms();
    RValue kept = NewSystem();
    // The layer is given by name here, and its id in the first room is 4.
    RValue onLayer = Ref(kSystemRef, Call("part_system_create_layer", {S("Effects")}).RefIndex());
    EXPECT_EQ(Real("part_system_get_layer", {onLayer}), 4);
    Run_SwitchRoom(1);
    EXPECT_EQ(Real("part_system_exists", {kept}), 1);
    EXPECT_EQ(Real("part_system_exists", {onLayer}), 0);
    // The old room's layers are gone after the switch, so the surviving system must have been
    // given a layer of the new room, one at depth 0.
    const double layer = Real("part_system_get_layer", {kept});
    ASSERT_NE(layer, -1);
    EXPECT_EQ(RoomLayerManager::GetLayerFromID(layertest::Current(), int32_t(layer))->depth, 0);
}

TEST_F(Particles, ADepthChangeMovesTheElementAtTheNextPendingPassAndClearMovesItBack) {
    StartRooms();
    RValue ps = NewSystem();
    const double before = Real("part_system_get_layer", {ps});
    Call("part_system_depth", {ps, N(50)});
    // Setting the depth only records the wish: the layer is unchanged until the pending pass below
    // moves the element.
    EXPECT_EQ(Real("part_system_get_layer", {ps}), before);
    Run_ProcessPendingInstances();
    const double after = Real("part_system_get_layer", {ps});
    EXPECT_NE(after, before);
    EXPECT_EQ(RoomLayerManager::GetLayerFromID(layertest::Current(), int32_t(after))->depth, 50);
    Call("part_system_clear", {ps});  // back at depth 0 with the reset depth
    // No pending pass runs after the clear, so unlike a depth change it must move the element
    // immediately.
    const double cleared = Real("part_system_get_layer", {ps});
    EXPECT_EQ(RoomLayerManager::GetLayerFromID(layertest::Current(), int32_t(cleared))->depth, 0);
}

TEST_F(Particles, ParticlesMadeInStepAgeAfterEndStep) {
    static int32_t system = -1;
    static std::vector<int32_t> ages;
    // Static variables outlive the test, so ages from an earlier run in the same process would
    // break the size check.
    ages.clear();
    // The two pairs are the events the object handles: 3,0 is the step, where the particle is
    // made, and 3,2 the end step, where its age is read.
    StartRooms({{3, 0}, {3, 2}});
    system = Call("part_system_create").RefIndex();
    const int32_t type = Call("part_type_create").RefIndex();
    roomgame::Actions()["obj:3,0"] = [type](CInstance*) {
        ParticleSystem_CreateParticlesAt(system, 0, 0, type, 1);
    };
    roomgame::Actions()["obj:3,2"] = [](CInstance*) {
        ages.push_back(ParticleSystem_Get(system)->emitters[0]->particles[0]->age);
    };
    Steps(1);
    ASSERT_EQ(ages.size(), 1u);
    EXPECT_EQ(ages[0], 0);
    // The age is 0 in the end step and 1 once the frame is over, so the particle update runs
    // between those two points.
    EXPECT_EQ(ParticleSystem_Get(system)->emitters[0]->particles[0]->age, 1);
}

}  // namespace
}  // namespace particletest
}  // namespace VH_UNITY_ID
