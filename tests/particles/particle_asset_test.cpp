// Particle system assets from a tool-written data file: instantiation, bursts at a point, their
// description, the built-ins' asset checks and room layer elements naming an asset.
#include <cmath>

#include "runner/assets/resource_builtins.h"
#include "runner/core/struct_members.h"
#include "tests/particles/particle_fixture.h"

namespace VH_UNITY_ID {

namespace particletest {
using namespace ::particletest;  // the shared fixtures
namespace {

// Loads four particle system assets from a JSON text and drives them through the built-ins,
// checking the emitters, particles and info structs that come out. StartAssets has to run first in
// each test. Assets are then named by references of this kind and live systems by kSystemRef, so
// index 0 can mean either, depending on the kind. The expected counts follow from when emitters
// fire: a burst without delay at creation, a stream or a delayed burst during later steps.
constexpr uint32_t kAssetRef = 0x100000b;

// Emitters: A, B, C (C bursts 3 at once in a 10 x 20 region centred on (5, 10)), "later" (burst after
// 2 steps), "tinted" (colour word with alpha 128). Systems: 0 "ps_sparks" = A, B, C; 1 "ps_later";
// 2 "ps_tinted"; 3 "ps_bad" naming an emitter that is not there.
const char* kAssets = R"(
  "particle_emitters": [
    {"name": "A", "mode": 0, "number": 2.5},
    {"name": "B", "enabled": false},
    {"name": "C", "mode": 1, "number": 3, "x": 5, "y": 10, "width": 10, "height": 20, "life_min": 7, "life_max": 7},
    {"name": "later", "mode": 1, "number": 4, "delay_min": 2, "delay_max": 2, "delay_unit": 1},
    {"name": "tinted", "mode": 1, "number": 1, "colour1": "0x80FF0000"}],
  "particle_systems": [
    {"name": "ps_sparks", "x": 4, "y": 6, "draw_order": 1, "emitters": ["A", "B", "C"]},
    {"name": "ps_later", "emitters": ["later"]},
    {"name": "ps_tinted", "emitters": ["tinted"]},
    {"name": "ps_bad", "emitters": [9, "C"]}],)";

// Room 0 holds an assets layer whose particle-system element names asset 0.
const char* kAssetRooms = R"([
  {"name": "rm_a", "record_version": 2, "instances": [{"object": "obj", "id": 100001}],
   "layers": [{"name": "Instances", "id": 3, "type": "instances", "depth": 100, "instances": [100001]},
              {"name": "Sparks", "id": 5, "type": "assets", "depth": 40,
               "assets": {"particle_systems": [{"name": "placed", "asset": 0}]}}]}])";

// The fixture does not load the assets by itself, so a test that skips StartAssets has none of
// these names or indices. System turns the reference a built-in returned into the live system, to
// look at emitters that the built-ins do not expose.
struct ParticleAssets : Particles {
    void StartAssets() { StartRooms({}, kAssets, kAssetRooms); }
    RValue Asset(int32_t index) { return Ref(kAssetRef, index); }
    CParticleSystem* System(const Called& c) { return ParticleSystem_Get(c.RefIndex()); }
};

std::string Text(QBObjectBase* o, const char* member) {
    const RValue* v = Struct_GetMember(o, member);
    return v && RValue_Kind(v) == KIND_STRING ? RValueString_Text(v->str) : "<none>";
}

TEST_F(ParticleAssets, AnAssetMakesItsEmittersLastFirstAndDescribesThemInItsOwnOrder) {
    StartAssets();
    const Called ps = Call("part_system_create", {Asset(0)});
    ASSERT_TRUE(ps.IsRef(kSystemRef)) << ps.error;
    const CParticleSystem* s = System(ps);
    // The disabled emitter B still takes a place, between C at 0 and A at 2.
    ASSERT_EQ(s->emitters.size(), 3u);
    EXPECT_STREQ(s->emitters[0]->name, "C");
    EXPECT_STREQ(s->emitters[2]->name, "A");
    EXPECT_FALSE(s->oldToNew);
    // Only C contributes here: A is a stream and waits for a step, and B is disabled.
    EXPECT_EQ(Count(Ref(kSystemRef, ps.RefIndex())), 3) << "the burst emitter without delay fires at once";

    // The live system holds its emitters reversed, yet its description must match the asset's, so
    // both go through the same checks.
    for (const RValue& v : {Ref(kSystemRef, ps.RefIndex()), Asset(0)}) {
        const Called info = Call("particle_get_info", {v});
        ASSERT_EQ(info.Kind(), KIND_OBJECT) << info.error;
        QBObjectBase* o = info.value.get()->obj;
        EXPECT_EQ(Text(o, "name"), "ps_sparks");
        const RValue* emitters = Struct_GetMember(o, "emitters");
        ASSERT_EQ(emitters->arr->length, 3);
        const char* names[] = {"A", "B", "C"};
        for (int k = 0; k < 3; ++k) {
            QBObjectBase* e = emitters->arr->elements[k].obj;
            EXPECT_EQ(Text(e, "name"), names[k]);
            // The number is the position in this list, not the place in the live system, where C
            // sits at 0 but is described with 2.
            EXPECT_EQ(Struct_GetMember(e, "ind")->real, k);
        }
        QBObjectBase* c = emitters->arr->elements[2].obj;
        // The region is described by its edges, not its centre: x 5 with width 10 starts at 5 - 5
        // = 0, and y 10 with height 20 ends at 10 + 10 = 20.
        EXPECT_EQ(Struct_GetMember(c, "xmin")->real, 0);
        EXPECT_EQ(Struct_GetMember(c, "ymax")->real, 20);
        EXPECT_EQ(Struct_GetMember(Struct_GetMember(c, "parttype")->obj, "life_max")->real, 7);
    }
    // The asset keeps its own origin.
    QBObjectBase* asset = Call("particle_get_info", {Asset(0)}).value.get()->obj;
    EXPECT_EQ(Struct_GetMember(asset, "xorigin")->real, 4);
}

TEST_F(ParticleAssets, StreamsEmitEachStepAndADelayedBurstWaitsForItsDelay) {
    StartAssets();
    const Called sparks = Call("part_system_create", {Asset(0)});
    const RValue ps = Ref(kSystemRef, sparks.RefIndex());
    // Removes the three particles C made at creation, so the next count shows the stream of A
    // alone. It also shows that C does not burst again on the step.
    Call("part_particles_clear", {ps});
    Steps(1);
    const double n = Count(ps);
    EXPECT_TRUE(n == 2 || n == 3) << "a stream of 2.5 makes " << n;

    // The delay is exactly 2 because its minimum and maximum agree: nothing at creation, nothing
    // after one step, all four particles after the second.
    const RValue later = Ref(kSystemRef, Call("part_system_create", {Asset(1)}).RefIndex());
    EXPECT_EQ(Count(later), 0);
    Steps(1);
    EXPECT_EQ(Count(later), 0);
    Steps(1);
    EXPECT_EQ(Count(later), 4);
}

TEST_F(ParticleAssets, BurstingAnAssetTwiceReusesTheEmittersAndMovesTheRegion) {
    StartAssets();
    const RValue ps = NewSystem();
    Call("part_particles_burst", {ps, N(50), N(60), Asset(0)});
    Call("part_particles_burst", {ps, N(50), N(60), Asset(0)});
    // The low 32 bits of a reference are the index and the upper bits its kind, so the narrowing
    // cast leaves just the index.
    const CParticleSystem* s = ParticleSystem_Get(int32_t(ps.i64));
    // Two bursts of a three-emitter asset leave three emitters, not six: the second burst fills
    // the ones the first made.
    ASSERT_EQ(s->emitters.size(), 3u);
    // Position 0 takes C (3 each time), 1 takes B (disabled: none), 2 takes A (2.5: 2 or 3).
    const CParticleEmitter* c = s->emitters[0];
    EXPECT_EQ(c->count, 6);
    for (int32_t i = 0; i < c->count; ++i) {
        // The burst point is added to the region's edges: 50 + 0 to 50 + 10 across and 60 + 0 to
        // 60 + 20 down. The asset's own origin of (4, 6) plays no part.
        EXPECT_GE(c->particles[size_t(i)]->x, 50);
        EXPECT_LE(c->particles[size_t(i)]->x, 60);
        EXPECT_GE(c->particles[size_t(i)]->y, 60);
        EXPECT_LE(c->particles[size_t(i)]->y, 80);
    }
    EXPECT_EQ(s->emitters[1]->count, 0);
    EXPECT_GE(s->emitters[2]->count, 4);
}

TEST_F(ParticleAssets, AColourWordKeepsItsAlphaByteAsTheAlpha) {
    StartAssets();
    QBObjectBase* o = Call("particle_get_info", {Asset(2)}).value.get()->obj;
    QBObjectBase* type = Struct_GetMember(Struct_GetMember(o, "emitters")->arr->elements[0].obj, "parttype")->obj;
    // The whole word is kept, alpha byte included, and read as a signed number: 0x80FF0000 becomes
    // -2130771968, hence the cast through int32_t.
    EXPECT_EQ(Struct_GetMember(type, "color1")->real, double(int32_t(0x80FF0000)));
    EXPECT_FLOAT_EQ(Struct_GetMember(type, "alpha1")->real, 128.0f / 255.0f);
    // The asset gives no second colour, so the alpha that goes with it stays at 1.
    EXPECT_EQ(Struct_GetMember(type, "alpha2")->real, 1);
    const Called ps = Call("part_system_create", {Asset(2)});
    const CParticle* p = System(ps)->emitters[0]->particles[0];
    // The mask drops the top byte, so just the colour itself is compared.
    EXPECT_EQ(p->colour & 0xFFFFFF, 0xFF0000);
}

TEST_F(ParticleAssets, AnEmitterWhoseTypeWasDestroyedDescribesNoType) {
    StartAssets();
    QBObjectBase* before = Call("particle_get_info", {Asset(2)}).value.get()->obj;
    const RValue* type = Struct_GetMember(Struct_GetMember(before, "emitters")->arr->elements[0].obj, "parttype");
    // The type belongs to the asset's emitter and has an ordinary type index, so a script can
    // destroy it while the asset remains.
    const RValue ind = *Struct_GetMember(type->obj, "ind");
    Call("part_type_destroy", {ind});
    QBObjectBase* after = Call("particle_get_info", {Asset(2)}).value.get()->obj;
    const RValue* gone = Struct_GetMember(Struct_GetMember(after, "emitters")->arr->elements[0].obj, "parttype");
    EXPECT_EQ(RValue_Kind(gone), uint32_t(KIND_UNDEFINED));
}

// Creating a system from a missing asset is an error that names the calling function, while asking
// whether it exists just answers 0.
TEST_F(ParticleAssets, MissingAssetsAreErrorsOnlyWhereTheyMustExist) {
    StartAssets();
    EXPECT_EQ(Call("part_system_create", {Asset(7)}).error,
              "part_system_create particle system resource 7 does not exist");
    EXPECT_EQ(Call("part_system_create_layer", {N(3), N(0), Asset(7)}).error,
              "part_system_create_layer particle system resource 7 does not exist");
    const Called missing = Call("particle_exists", {Asset(7)});
    EXPECT_EQ(missing.error, "");
    EXPECT_EQ(missing.Real(), 0);
    EXPECT_EQ(Real("particle_exists", {Asset(3)}), 1);
    // An index outside the emitter table is skipped; the rest of the asset stands.
    const Called bad = Call("part_system_create", {Asset(3)});
    ASSERT_TRUE(bad.IsRef(kSystemRef));
    // The list is 9 and "C" but the table has five emitters, 0 to 4, so 9 is dropped and C alone
    // is made.
    EXPECT_EQ(System(bad)->emitters.size(), 1u);
    // On a layer, the system takes that layer.
    const Called onLayer = Call("part_system_create_layer", {N(3), N(0), Asset(1)});
    ASSERT_TRUE(onLayer.IsRef(kSystemRef)) << onLayer.error;
    EXPECT_EQ(Real("part_system_get_layer", {Ref(kSystemRef, onLayer.RefIndex())}), 3);
}

TEST_F(ParticleAssets, AssetLookupFindsSystemAssetsByNameAsKindEleven) {
    StartAssets();
    ResourceFunctions_Init();
    const Called found = Call("asset_get_index", {S("ps_tinted")});
    EXPECT_TRUE(found.IsRef(kAssetRef));
    EXPECT_EQ(found.RefIndex(), 2);
    EXPECT_EQ(Real("asset_get_type", {S("ps_sparks")}), 11);
    // The list includes ps_bad at 3, since a bad emitter entry does not remove the asset.
    EXPECT_EQ(Call("asset_get_ids", {N(11)}).Items(), (std::vector<double>{0, 1, 2, 3}));
}

TEST_F(ParticleAssets, ARoomElementNamingAnAssetRunsItsSystemFromRoomStart) {
    StartAssets();
    int32_t found = -1;
    // The callback captures nothing and gets the result's address through the void pointer. The -1
    // set before remains if no system came from asset 0.
    ParticleSystem_ForEach(
        [](int32_t index, CParticleSystem* s, void* out) {
            if (s->asset == 0) *static_cast<int32_t*>(out) = index;
        },
        &found);
    ASSERT_NE(found, -1);
    EXPECT_EQ(ParticleSystem_GetLayer(found), 5);
    // The three particles are C's burst, fired without any step having run.
    EXPECT_EQ(Count(Ref(kSystemRef, found)), 3);
}

}  // namespace
}  // namespace particletest
}  // namespace VH_UNITY_ID
