// Saved frames: the listener's save and load over managed instances made by the instance built-ins
// in a running room, with shared objects, instance references, methods and curves.
#include <gtest/gtest.h>

#include <cstring>

#include "runner/builtins/array_storage.h"
#include "runner/core/base/random.h"
#include "runner/core/buffers/ibuffer.h"
#include "runner/core/collision_trees.h"
#include "runner/core/method.h"
#include "runner/core/object_pool.h"
#include "runner/rollback/state_reader.h"
#include "runner/sequences/anim_curve.h"
#include "runner/sequences/anim_curve_manager.h"
#include "runner/shell/room_run.h"
#include "tests/rollback/rollback_fixture.h"
#include "tests/support/console_capture.h"

namespace VH_UNITY_ID {

namespace {
using namespace rollbacktest;

// Object indices in the test game. Instances of kPlayer and kBall are written to a saved state,
// those of kScenery are not.
constexpr int32_t kPlayer = 0, kBall = 1, kScenery = 2, kKeeper = 3;

// Wraps the pointer without copying the object, so two calls with one pointer give two values that
// share it.
RValue Object(QBObjectBase* o) {
    RValue v{};
    RValue_InitObject(&v, o);
    return v;
}
// Goes into the upper 32 bits of a reference value, with the instance id in the lower 32.
constexpr uint64_t kInstanceRefTypeForTests = 0x4000001;
RValue InstanceRef(const CInstance* i) { return Ref(uint32_t(kInstanceRefTypeForTests), i->id); }

// Takes the value by copy and destroys that copy once the member is stored, so callers can pass a
// temporary and forget it.
void Set(QBObjectBase* o, const char* name, RValue v) {
    o->SetMemberValue(name, &v, 0);
    RValue_Destroy(&v);
}
// A missing member fails the test but still yields a readable undefined value, so the checks that
// follow do not dereference null.
const RValue* Get(QBObjectBase* o, const char* name) {
    const RValue* v = o->FindMember(name);
    EXPECT_NE(v, nullptr) << name;
    static RValue missing = layertest::Undefined();
    return v ? v : &missing;
}

using FrameState = RollbackRoom;

TEST_F(FrameState, ARoomWithoutManagedInstancesSavesItsHeaderInputsAndRandomState) {
    Rollback_DefineDefaultInput();
    Rollback_SetupPlayerInputs(2);
    Rollback_PreviousInputs().bytes = {1, 2, 3, 4};
    Rollback_Config().currentFrame = 5;
    Create(kScenery);
    Saved s;
    Save(&s);
    // The first 8 bytes start with the frame number, 5, lowest byte first. Two 4-byte fields
    // follow, both zero here, then two players with two input bytes each, then 72 bytes of random
    // state: 92 in all.
    ASSERT_EQ(s.size, 8 + 4 + 4 + 4 + 72);
    const std::vector<uint8_t> b = s.Bytes();
    EXPECT_EQ(std::vector<uint8_t>(b.begin(), b.begin() + 20),
              (std::vector<uint8_t>{5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4}));
    // The id list starts with the number of managed instances. The scenery instance created above
    // does not count, so the list is a lone zero.
    EXPECT_EQ(s.Ids(), (std::vector<int32_t>{0}));
}

TEST_F(FrameState, ManagedInstancesAreSavedInActiveOrderAndComeBackInPlace) {
    CInstance* player = Create(kPlayer);
    // Created between the two managed instances to show that it is skipped without disturbing
    // their order.
    Create(kScenery);
    CInstance* ball = Create(kBall);
    player->x = 12.5f;
    player->alarms[3] = 40;
    player->imageBlend = 0x123456;
    player->PathState().speed = 3;
    ball->y = -7;
    Saved s;
    Save(&s);
    EXPECT_EQ(s.Ids(), (std::vector<int32_t>{2, player->id, ball->id}));
    // Every saved field is overwritten first, so the old values can only come from the load. The
    // pointers stay usable afterwards because instances that still exist are filled in place, not
    // remade.
    player->x = 0;
    player->alarms[3] = -1;
    player->imageBlend = 0;
    player->PathState().speed = 0;
    ball->y = 0;
    EXPECT_EQ(Load(s), "");
    EXPECT_EQ(ManagedIds(), (std::vector<int32_t>{player->id, ball->id}));
    EXPECT_EQ(player->x, 12.5f);
    EXPECT_EQ(player->alarms[3], 40);
    EXPECT_EQ(player->imageBlend, 0x123456u);
    EXPECT_EQ(player->pathState->speed, 3);
    EXPECT_EQ(ball->y, -7);
}

TEST_F(FrameState, AnInstanceInTheCollisionTreeIsStillKnownThereAfterALoad) {
    CInstance* player = Create(kPlayer);
    CollisionTrees_InsertCurrent(player);
    // Guards the test itself: if the insertion had not set the flag, the check after the load
    // would prove nothing.
    ASSERT_TRUE(player->instanceFlags & INSTANCE_FLAG_IN_TREE);
    Saved s;
    Save(&s);
    EXPECT_EQ(Load(s), "");
    EXPECT_TRUE(player->instanceFlags & INSTANCE_FLAG_IN_TREE);
}

TEST_F(FrameState, AStructOrArrayHeldTwiceIsWrittenOnceAndSharedAfterLoading) {
    CInstance* player = Create(kPlayer);
    QBObjectBase* shared = ObjectPool_NewStruct();
    Set(player, "first", Object(shared));
    Set(player, "second", Object(shared));
    RValue list{};
    list.kind = KIND_ARRAY;
    list.arr = RValueArray::Create();
    Array_Resize(list.arr, 2);
    Set(player, "third", list);
    Set(player, "fourth", list);
    Saved s;
    Save(&s);
    // Kind word 6, not null, plain struct, then reference kind 0 with id 0 and no members; the
    // second member refers back to id 0. The array takes id 1 and its two elements follow once.
    const std::vector<uint8_t> firstStruct = Bytes().Text("first").I32(6).I32(0).I32(0).U8(0).I32(0).I32(0).v;
    const std::vector<uint8_t> secondStruct = Bytes().Text("second").I32(6).I32(0).I32(0).U8(1).I32(0).v;
    const std::vector<uint8_t> thirdArray = Bytes().Text("third").I32(2).U8(0).I32(1).I32(2).v;
    // The second mention of the array is only the kind word, the back-reference mark 1 and id 1.
    // The length is not repeated, unlike in the first.
    const std::vector<uint8_t> fourthArray = Bytes().Text("fourth").I32(2).U8(1).I32(1).v;
    for (const auto& pattern : {firstStruct, secondStruct, thirdArray, fourthArray})
        EXPECT_GE(Find(s.Bytes(), pattern), 0);

    // Breaks the sharing before the load, so that finding it again afterwards must be the work of
    // the ids in the saved bytes.
    Set(player, "second", N(0));
    Set(player, "fourth", N(0));
    EXPECT_EQ(Load(s), "");
    ASSERT_EQ(RValue_Kind(Get(player, "second")), KIND_OBJECT);
    EXPECT_EQ(Get(player, "first")->obj, Get(player, "second")->obj);
    // Sharing is rebuilt among the loaded values, but the struct itself is a new one. Code that
    // keeps a raw struct pointer across a load no longer points at what the member holds.
    EXPECT_NE(Get(player, "first")->obj, shared);
    ASSERT_EQ(RValue_Kind(Get(player, "fourth")), KIND_ARRAY);
    EXPECT_EQ(Get(player, "third")->arr, Get(player, "fourth")->arr);
    EXPECT_EQ(Get(player, "fourth")->arr->length, 2);
}

TEST_F(FrameState, InstanceReferencesKeepManagedInstancesOnly) {
    CInstance* player = Create(kPlayer);
    CInstance* ball = Create(kBall);
    CInstance* scenery = Create(kScenery);
    Set(player, "me", Object(player));
    Set(player, "ball", InstanceRef(ball));
    Set(player, "ball_object", Object(ball));
    Set(player, "scenery", InstanceRef(scenery));
    Saved s;
    Save(&s);
    // An instance held as an object is written as a reference, not by contents: here -1 where an
    // instance id would go, then the object index. Loading turns it back into the same player.
    EXPECT_GE(Find(s.Bytes(), Bytes().Text("me").I32(6).I32(0).I32(1).I32(-1).I32(kPlayer).v), 0);
    // The reference to an unmanaged instance is written as kind word 5 and comes back as
    // undefined, losing its id.
    EXPECT_GE(Find(s.Bytes(), Bytes().Text("scenery").I32(5).v), 0);
    for (const char* name : {"me", "ball", "ball_object", "scenery"}) Set(player, name, N(0));
    EXPECT_EQ(Load(s), "");
    EXPECT_EQ(Get(player, "me")->obj, player);
    EXPECT_EQ(Get(player, "ball")->kind, KIND_REF);
    EXPECT_EQ(uint64_t(Get(player, "ball")->i64), (kInstanceRefTypeForTests << 32) | uint32_t(ball->id));
    EXPECT_EQ(Get(player, "ball_object")->obj, ball);
    EXPECT_EQ(Get(player, "scenery")->kind, KIND_UNDEFINED);
}

TEST_F(FrameState, TheReferenceCheckWarnsAboutPersistentInstancesOnly) {
    CInstance* keeper = Create(kKeeper);
    CInstance* player = Create(kPlayer);
    CInstance* scenery = Create(kScenery);
    CInstance* ball = Create(kBall);
    // The warning depends on this flag, so the test stops here if the object was not set up as
    // persistent.
    ASSERT_TRUE(keeper->instanceFlags & INSTANCE_FLAG_PERSISTENT);
    QBObjectBase* inner = ObjectPool_NewStruct();
    Set(inner, "lamp", InstanceRef(scenery));
    // The same struct hangs from two members, yet the expected text has the warning once. The
    // reference to the ball, a managed instance, and the player's own reference to the scenery add
    // nothing.
    Set(keeper, "holder", Object(inner));
    Set(keeper, "again", Object(inner));
    Set(keeper, "ball", InstanceRef(ball));
    Set(player, "scenery", InstanceRef(scenery));
    vhtest::ConsoleCapture console;
    Rollback_CheckReferences();
    EXPECT_EQ(console.Text(),
              "Warning! Object referenced in variable 'lamp' does not exist in the current room. Likely caused by "
              "creating the object in a different room. This reference will be replaced with 'undefined' in "
              "Rollback state.\n");
}

TEST_F(FrameState, AValueThatCannotBeSavedRaises) {
    CInstance* player = Create(kPlayer);
    RValue vec{};
    vec.kind = KIND_VEC3;
    player->SetMemberValue("dir", &vec, 0);
    Saved s;
    // The kind is rejected while saving, so the error surfaces there and not at a later load.
    EXPECT_EQ(vhtest::Reported([&] { Save(&s); }), "Can't serialize RValue with kind=4 (vec3).");
}

TEST_F(FrameState, LoadingWithIdsRemakesLostInstancesAndDropsNewerOnes) {
    CInstance* player = Create(kPlayer);
    CInstance* ball = Create(kBall);
    const int32_t ballId = ball->id;
    Set(ball, "bounces", N(4));
    Set(player, "ball", InstanceRef(ball));
    Random_SetSeed(77);
    Saved s;
    Save(&s);
    // Drawn after the save, so the generator has moved on. The last check of this test draws again
    // and must get the same number, which shows that the load put the random state back.
    const uint32_t next = Random_Next();

    Call("instance_destroy", {Ref(uint32_t(kInstanceRefTypeForTests), ballId)});
    // Destroying alone is not relied on to remove the instance; this sweep takes it out, so that
    // the load finds its saved id gone.
    Room_Current()->RemoveDeadInstances();
    ASSERT_EQ(Instance_FindById(ballId), nullptr);
    CInstance* later = Create(kPlayer);
    const int32_t laterId = later->id;
    // Added after the save and still there after the load: loading writes the members it has saved
    // and leaves others on a surviving instance alone.
    Set(player, "late", N(9));
    roomgame::Trace().clear();

    EXPECT_EQ(Load(s), "");
    // The one entry belongs to the newer player, which the load dropped. Remaking the ball adds
    // none.
    EXPECT_EQ(roomgame::Trace(), (std::vector<std::string>{"obj_player:12,0"}));
    // Dropping only marks the instance; it can still be looked up by id right after the load.
    EXPECT_TRUE(Instance_FindById(laterId)->instanceFlags & INSTANCE_FLAG_MARKED);
    const std::vector<int32_t> ids = ManagedIds();
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_EQ(ids[0], player->id);
    EXPECT_NE(ids[1], ballId);
    CInstance* remade = Instance_FindById(ids[1]);
    EXPECT_EQ(remade->objectIndex, kBall);
    EXPECT_EQ(Get(remade, "bounces")->real, 4);
    // The remade ball has a new id, and the player's saved reference was moved over to it instead
    // of keeping the old number.
    EXPECT_EQ(int32_t(uint32_t(Get(player, "ball")->i64)), remade->id);
    EXPECT_EQ(Get(player, "late")->real, 9);
    EXPECT_EQ(Random_Next(), next);
}

TEST_F(FrameState, LoadingWithoutIdsRemakesEveryManagedInstanceInTheSavedRoom) {
    CInstance* player = Create(kPlayer);
    Create(kBall);
    Set(player, "hp", N(3));
    const std::vector<int32_t> before = ManagedIds();
    Saved s;
    Save(&s);
    roomgame::Trace().clear();
    EXPECT_EQ(Load(s, false), "");
    // One entry for each old instance being dropped, though the same two objects were also remade.
    EXPECT_EQ(roomgame::Trace(), (std::vector<std::string>{"obj_player:12,0", "obj_ball:12,0"}));
    std::vector<int32_t> after = ManagedIds();
    ASSERT_EQ(after.size(), 2u);
    EXPECT_NE(after, before);
    EXPECT_EQ(Instance_FindById(after[0])->objectIndex, kPlayer);
    EXPECT_EQ(Get(Instance_FindById(after[0]), "hp")->real, 3);

    // The state was saved in room 0. Loading it from room 1 has to switch back before the
    // instances are made again.
    Run_SwitchRoom(1);
    ASSERT_EQ(Room_CurrentIndex(), 1);
    EXPECT_EQ(Load(s, false), "");
    EXPECT_EQ(Room_CurrentIndex(), 0);
    after = ManagedIds();
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(Instance_FindById(after[1])->objectIndex, kBall);
}

TEST_F(FrameState, MethodsAndCurvesComeBackAsNewObjectsWithTheirContents) {
    CInstance* player = Create(kPlayer);
    int function = -1;
    ASSERT_TRUE(Function_ResolveName("instance_exists", &function));
    QBObjectBase* target = ObjectPool_NewStruct();
    RValue fn = N(function), bound{}, unbound{};
    Method_Create(&bound, &fn, target);
    Method_Create(&unbound, &fn, nullptr);
    // Sets the missing self to unset by hand, so that the check below can tell it from undefined:
    // the load must give back exactly this kind.
    RValue_InitUnset(&static_cast<CScriptRef*>(unbound.obj)->boundSelf);
    Set(player, "target", Object(target));
    Set(player, "bound", bound);
    Set(player, "unbound", unbound);
    CAnimCurve* curve = AnimCurveManager::CreateCurve();
    curve->name.Set("ease");
    // The channel and its point are handed to the curve through its lists, and the test does not
    // delete them itself.
    auto* channel = new CAnimCurveChannel();
    channel->name.Set("x");
    channel->type = 2;
    auto* point = new CCurvePoint();
    point->posx = 0.5f;
    point->outDy = -2;
    channel->points.push_back(point);
    curve->channels.push_back(channel);
    Set(player, "curve", Object(curve));
    Saved s;
    Save(&s);
    EXPECT_EQ(Load(s), "");

    auto* m = static_cast<CScriptRef*>(Get(player, "bound")->obj);
    ASSERT_TRUE(Method_IsCallable(Get(player, "bound")));
    EXPECT_EQ(m->functionId, function);
    // The method's self goes through the same reference ids as ordinary members, so it is the very
    // struct that "target" now holds and not a second copy.
    EXPECT_EQ(m->boundSelf.obj, Get(player, "target")->obj);
    EXPECT_EQ(RValue_Kind(&static_cast<CScriptRef*>(Get(player, "unbound")->obj)->boundSelf), KIND_UNSET);
    auto* loaded = Sequence_As<CAnimCurve>(Get(player, "curve")->obj);
    ASSERT_NE(loaded, nullptr);
    EXPECT_NE(loaded, curve);
    EXPECT_STREQ(loaded->name.Get(), "ease");
    ASSERT_EQ(loaded->channels.size(), 1u);
    EXPECT_STREQ(loaded->channels[0]->name.Get(), "x");
    EXPECT_EQ(loaded->channels[0]->type, 2);
    ASSERT_EQ(loaded->channels[0]->points.size(), 1u);
    EXPECT_EQ(loaded->channels[0]->points[0]->posx, 0.5f);
    EXPECT_EQ(loaded->channels[0]->points[0]->outDy, -2);
}

TEST_F(FrameState, MalformedValuesRaiseAndLeaveTheSlotEmpty) {
    const struct {
        // Hand-written bytes in the saved format, one broken spot in each case: a back-reference
        // to an id never defined, an unknown reference mark, an unknown object kind, a value kind
        // that is never saved, and an instance that does not exist.
        std::vector<uint8_t> bytes;
        const char* error;
    } cases[] = {
        {Bytes().I32(6).I32(0).I32(0).U8(1).I32(7).v, "RefID 7 has no object (malformed input?)."},
        {Bytes().I32(6).I32(0).I32(0).U8(9).v, "Invalid ReferenceKind 9 (malformed input?)."},
        {Bytes().I32(6).I32(0).I32(8).U8(0).I32(0).v, "No idea how to create OBJECT_KIND=8."},
        {Bytes().I32(4).v, "Invalid RValue in deserialisation."},
        {Bytes().I32(6).I32(0).I32(1).I32(123456).I32(0).v,
         "Couldn't find instance 123456 of object 0 (obj_player) referenced in rollback data."},
    };
    for (const auto& c : cases) {
        IBuffer b;
        b.WriteBytes(c.bytes.data(), int64_t(c.bytes.size()), 1);
        // Writing leaves the position at the end; without this the reader would start past the
        // data.
        b.Rewind();
        RValue v{};
        StateReader reader;
        EXPECT_EQ(vhtest::Reported([&] {
                      reader.ReadValue(&b, &v, nullptr, nullptr);
                      // Instance references are settled in a second pass, so both calls run inside
                      // Reported and an error from either one is caught.
                      reader.ResolveInstanceRefs();
                  }),
                  c.error);
        // The kind may already say object when reading fails. The pointer must then be null, so
        // that nobody follows a half-made object.
        if (RValue_Kind(&v) == KIND_OBJECT) {
            EXPECT_EQ(v.obj, nullptr);
        }
    }
}

TEST_F(FrameState, ACutStateFailsToLoadWithoutReadingPastIt) {
    CInstance* player = Create(kPlayer);
    Set(player, "name", layertest::LayerBuiltins::S("runner"));
    Create(kBall);
    Saved s;
    Save(&s);
    // Cuts from nothing at all to a single missing byte; 11 falls inside the second header field,
    // which covers bytes 8 to 11.
    for (int32_t cut : {0, 11, 20, s.size / 2, s.size - 1}) {
        EXPECT_FALSE(listener.LoadState(s.bytes, cut, s.ids)) << cut;
    }
    // The whole state still loads after all the failed attempts, so the failures came from the cut
    // and did no lasting harm to the listener.
    EXPECT_TRUE(listener.LoadState(s.bytes, s.size, s.ids));
}

TEST_F(FrameState, DumpAndCompression) {
    // At 16 bytes to a line, 33 bytes fill two lines and leave one byte, hex 20, on a third, which
    // covers the unfinished last line.
    std::vector<uint8_t> bytes(33);
    for (size_t k = 0; k < bytes.size(); ++k) bytes[k] = uint8_t(k);
    vhtest::ConsoleCapture console;
    EXPECT_FALSE(listener.DumpState("state.log", bytes.data(), 33));
    const std::string text = console.Text();
    EXPECT_EQ(text.rfind("--------------------------\n** state summary **\ncurrent frame: ", 0), 0u) << text;
    EXPECT_NE(text.find("1e 1f \n20 \n--------------------------\n"), std::string::npos) << text;

    uint8_t* out = nullptr;
    uint32_t outSize = 0;
    // Empty input is refused and the output pointer left null, so there is nothing to free.
    EXPECT_FALSE(listener.CompressState(bytes.data(), 0, &out, &outSize));
    EXPECT_EQ(out, nullptr);
    Create(kPlayer);
    Saved s;
    Save(&s);
    ASSERT_TRUE(listener.CompressState(s.bytes, uint32_t(s.size), &out, &outSize));
    uint8_t* back = nullptr;
    uint32_t backSize = 0;
    ASSERT_TRUE(listener.DecompressState(out, outSize, &back, &backSize));
    EXPECT_EQ(std::vector<uint8_t>(back, back + backSize), s.Bytes());
    // Both buffers were allocated by the listener and go back through it, not through free or
    // delete.
    listener.FreeBuffer(out);
    listener.FreeBuffer(back);
}

}  // namespace
}  // namespace VH_UNITY_ID
