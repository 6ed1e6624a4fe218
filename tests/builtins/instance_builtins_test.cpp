// The instance built-ins through their registered rows, and the functions compiled code calls.
#include "runner/builtins/instance_builtins.h"

#include <cstring>

#include "runner/builtins/game_builtins.h"
#include "runner/core/builtin_table.h"
#include "runner/core/method.h"
#include "runner/core/object.h"
#include "runner/shell/instance_commands.h"
#include "tests/builtins/game_test_util.h"
#include "tests/shell/console_capture.h"
#include "tests/shell/world_fixture.h"

namespace VH_UNITY_ID {

namespace {
using worldtest::Performed;

using gametest::Num;

// Exercises creating, destroying, finding, copying and (de)activating instances, partly through
// the registered rows and partly through the direct functions. It builds on the world fixture,
// whose room and helpers supply instances, captured error reports and recorded events, and adds
// the built-in table on top. Tests that watch events install their own perform hook before
// triggering the call. Results are mostly references, so they are unpacked with RefIndex before
// being looked up or compared.
class InstanceBuiltinsTest : public worldtest::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        Builtin_FreeTable();
        GameFunctions_Init();
    }
    void TearDown() override {
        // Undone in the reverse order of SetUp: the table goes before the world it was added to.
        Builtin_FreeTable();
        WorldFixture::TearDown();
    }
    static RValue Call(const char* name, std::vector<RValue> args, QBObjectBase* self = nullptr) {
        return gametest::Call(name, std::move(args), self);
    }
    // A reference holds its type in the upper 32 bits and its index in the lower 32. Index -1 is
    // stored as 0xFFFFFFFF, and the narrowing through uint32_t back to int32_t recovers it. Failed
    // creations carry the same instance type, so this also reads their -1 and -4.
    static int32_t RefIndex(const RValue& r) {
        EXPECT_EQ(r.kind, KIND_REF);
        EXPECT_EQ(uint32_t(uint64_t(r.i64) >> 32), 0x4000001u);
        return int32_t(uint32_t(r.i64));
    }
};

// Both creators report the same error but fail with different indices, -1 for the depth form and
// -4 for the layer form. Callers still get a reference, not a plain number.
TEST_F(InstanceBuiltinsTest, CreationOfAMissingObjectGivesAFailedReference) {
    RValue r;
    // The result is captured by reference so that it can be checked after the report has been
    // collected.
    EXPECT_EQ(Reported([&] { r = Call("instance_create_depth", {Num(0), Num(0), Num(0), Num(9999)}); }),
              "Creating instance for non-existing object: 9999");
    EXPECT_EQ(RefIndex(r), -1);
    EXPECT_EQ(Reported([&] { r = Call("instance_create_layer", {Num(0), Num(0), Num(1), Num(9999)}); }),
              "Creating instance for non-existing object: 9999");
    EXPECT_EQ(RefIndex(r), -4);
}

TEST_F(InstanceBuiltinsTest, LayerFailures) {
    shelltest::ConsoleCapture console;
    RValue r;
    // A layer given by number that does not exist only writes a console line, hence the empty
    // report; a layer given by name raises an error further down. Neither leaves an instance in
    // the room.
    EXPECT_EQ(Reported([&] { r = Call("instance_create_layer", {Num(0), Num(0), Num(77), Num(5)}); }), "");
    EXPECT_EQ(RefIndex(r), -4);
    EXPECT_TRUE(console.Contains("Specified layer does not exist\n"));
    RValue name;
    RValue_InitString(&name, "Nowhere");
    EXPECT_EQ(Reported([&] { r = Call("instance_create_layer", {Num(0), Num(0), name, Num(5)}); }),
              "instance_create_layer :: specified layer \"Nowhere\" does not exist");
    RValue_Destroy(&name);
    EXPECT_TRUE(room.active.empty());
}

// The struct's values are in place when Create runs.
double g_hpAtCreate = -1;
TEST_F(InstanceBuiltinsTest, StructIsAppliedBetweenPreCreateAndCreate) {
    Event_SetPerformHook([](CInstance* self, CInstance*, int32_t type, int32_t) {
        RValue* hp = self->FindMember("hp");
        // Event type 14 is the pre-create event, where the struct's member must still be absent;
        // type 0 is Create, where it must read 7.
        if (type == 14) {
            EXPECT_EQ(hp, nullptr);
        }
        if (type == 0) g_hpAtCreate = hp ? hp->real : -1;
    });
    // The test owns this struct and deletes it once the call and its checks are done.
    auto* values = new QBObjectBase();
    values->SetMemberReal("hp", 7, 0);
    RValue s{};
    s.obj = values;
    s.kind = KIND_OBJECT;
    RValue r = Call("instance_create_depth", {Num(1), Num(2), Num(0), Num(5), s});
    CInstance* i = Instance_FindById(RefIndex(r));
    ASSERT_NE(i, nullptr);
    EXPECT_EQ(g_hpAtCreate, 7);
    EXPECT_EQ(i->x, 1);
    delete values;
    // A fifth argument that is not a struct is reported, but the instance is created all the same.
    // The message counts arguments from 1.
    EXPECT_EQ(Reported([&] { r = Call("instance_create_depth", {Num(0), Num(0), Num(0), Num(5), Num(3)}); }),
              "argument 5 needs to be a struct");
    EXPECT_NE(Instance_FindById(RefIndex(r)), nullptr);
}

// The method starts out bound to the struct. Creating the instance gives it a separate method
// object bound to the instance, and the struct's own method object ends up bound to the instance
// as well.
TEST_F(InstanceBuiltinsTest, MethodsBoundToTheStructAreBoundToTheInstance) {
    auto* values = new QBObjectBase();
    RValue function = Num(0), method{};
    method.kind = KIND_UNDEFINED;
    Method_Create(&method, &function, values);
    values->SetMemberValue("f", &method, 0);
    RValue s{};
    RValue_InitObject(&s, values);
    RValue r = Call("instance_create_depth", {Num(0), Num(0), Num(0), Num(3), s});
    CInstance* i = Instance_FindById(RefIndex(r));
    ASSERT_NE(i, nullptr);
    RValue* onInstance = i->FindMember("f");
    ASSERT_NE(onInstance, nullptr);
    // Must stop the test on failure, because the cast below is only valid for a method value.
    ASSERT_TRUE(Method_IsCallable(onInstance));
    EXPECT_EQ(static_cast<CScriptRef*>(onInstance->obj)->boundSelf.obj, i);
    EXPECT_NE(onInstance->obj, method.obj);
    EXPECT_EQ(static_cast<CScriptRef*>(method.obj)->boundSelf.obj, i);
}

// Starts at -1, which no count can be, so a hook that never ran is noticed.
int g_numberInDestroy = -1;
TEST_F(InstanceBuiltinsTest, DestroyRunsItsEventsOnceAndIsLiveInsideThem) {
    CInstance* i = Make(0, 0, 5);
    Event_SetPerformHook([](CInstance* self, CInstance*, int32_t type, int32_t) {
        // Events are logged here so that CountEvents can tally them by type.
        Performed().push_back({self->id, -1, type, 0});
        // Asks from inside the destroy event: the instance still counts as 1 there and as 0 once
        // the call has returned.
        if (type == 1) g_numberInDestroy = Instance_Number(self, self, -1);
    });
    Call("instance_destroy", {}, i);
    // Repeating the call on the same instance must run neither event again. The pointer is still
    // used here and below, so destroying has to leave the object allocated for now.
    Call("instance_destroy", {}, i);
    EXPECT_EQ(CountEvents(1), 1);
    EXPECT_EQ(CountEvents(12), 1);
    EXPECT_EQ(g_numberInDestroy, 1);
    EXPECT_EQ(Instance_Number(i, i, -1), 0);

    CInstance* j = Make(0, 0, 5);
    // Drops the first instance's events, which would otherwise be counted again.
    Performed().clear();
    // A second argument of 0 skips the destroy event, type 1, while type 12 still runs. The target
    // is named by id, so no calling instance is needed.
    RValue a0 = Num(j->id), a1 = Num(0);
    RValue* argv[] = {&a0, &a1};
    Instance_DestroyFromArgs(nullptr, nullptr, 2, argv);
    EXPECT_EQ(CountEvents(1), 0);
    EXPECT_EQ(CountEvents(12), 1);
    EXPECT_EQ(Command_InstanceNumber(5), 0);
}

TEST_F(InstanceBuiltinsTest, Queries) {
    CInstance* a = Make(10, 0, 3);
    CInstance* b = Make(50, 0, 4);
    // Deactivated and at the origin: it would be the nearest to (0, 0) if inactive instances were
    // searched, and would raise the count of object 3 from 2 to 3.
    Make(0, 0, 3, true);
    EXPECT_EQ(Call("instance_nearest", {Num(0), Num(0), Num(a->id)}).real, -4);
    EXPECT_EQ(RefIndex(Call("instance_nearest", {Num(0), Num(0), Num(3)})), a->id);
    // The furthest match for object 3 is an instance of object 4, so selecting an object also
    // takes in its children.
    EXPECT_EQ(RefIndex(Call("instance_furthest", {Num(0), Num(0), Num(3)})), b->id);
    EXPECT_EQ(Call("instance_id_get", {Num(-1)}).real, -4);
    EXPECT_EQ(Call("instance_id_get", {Num(2)}).real, -4);
    // This row returns a plain number, so real can be read directly. The nearest and find rows
    // return a reference on a hit and a plain -4 on a miss. With two active instances, the valid
    // positions are 0 and 1.
    EXPECT_EQ(Call("instance_id_get", {Num(1)}).real, b->id);
    EXPECT_EQ(RefIndex(Call("instance_find", {Num(3), Num(1)})), b->id);
    EXPECT_EQ(Call("instance_find", {Num(3), Num(2)}).real, -4);
    EXPECT_EQ(Call("instance_find", {Num(3), Num(-1)}).real, -4);
    EXPECT_EQ(Call("instance_exists", {Num(4)}).real, 1);
    EXPECT_EQ(Call("instance_exists", {Num(2)}).real, 0);
    RValue undefined{};
    undefined.kind = KIND_UNDEFINED;
    EXPECT_EQ(Call("instance_exists", {undefined}).real, 0);
    // References: instance and object refs select, a sprite ref with the same index does not.
    auto ref = [](uint32_t type, int32_t index) {
        RValue r{};
        r.kind = KIND_REF;
        // The index goes through uint32_t first, or a negative one would sign-extend over the type
        // in the upper half.
        r.i64 = int64_t((uint64_t(type) << 32) | uint32_t(index));
        return r;
    };
    EXPECT_EQ(Call("instance_exists", {ref(0x1000000, 4)}).real, 1);
    EXPECT_EQ(Call("instance_exists", {ref(0x4000001, a->id)}).real, 1);
    EXPECT_EQ(Call("instance_exists", {ref(0x1000001, 4)}).real, 0);
    EXPECT_EQ(Call("instance_number", {Num(3)}).real, 2);
}

TEST_F(InstanceBuiltinsTest, CopyAndChangeRefuseBadSources) {
    auto* plain = new QBObjectBase();
    // The caller here is a bare object, not an instance, so there is nothing to copy.
    EXPECT_EQ(Reported([&] { Call("instance_copy", {Num(1)}, plain); }), "instance_copy : source is not an instance");
    delete plain;
    CInstance* i = Make(4, 6, 3);
    EXPECT_EQ(Reported([&] { Call("instance_change", {Num(123), Num(1)}, i); }),
              "Asking to change into non-existing object: 123");
    // The copy gets a new id but the same position and object. Its object index of 3 also shows
    // that the refused change above left the source as it was.
    RValue r = Call("instance_copy", {Num(0)}, i);
    CInstance* copy = Instance_FindById(RefIndex(r));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->id, i->id);
    EXPECT_EQ(copy->x, 4);
    EXPECT_EQ(copy->objectIndex, 3);
}

TEST_F(InstanceBuiltinsTest, RegionActivation) {
    // Boxes are 32 x 32 around the position.
    CInstance* inside = Make(50, 50, 3, true);
    CInstance* touching = Make(116, 50, 3, true);  // box left edge on the region's right edge
    CInstance* outside = Make(300, 50, 3, true);
    CInstance* bare = Make(300, 60, 3, true);
    bare->spriteIndex = -1;
    // Runs after the sprite is removed, so that each box matches the sprite the instance ends up
    // with.
    for (CInstance* i : room.deactivated) i->ComputeBoundingBox(false);
    // The last argument, 0, selects what lies outside the region. The touching box starts at 116 -
    // 16 = 100, exactly on the edge, and counts as inside, so it stays deactivated. The instance
    // without a sprite is still activated.
    Call("instance_activate_region", {Num(0), Num(0), Num(100), Num(100), Num(0)});
    EXPECT_TRUE(inside->instanceFlags & INSTANCE_FLAG_DEACTIVATED);
    EXPECT_TRUE(touching->instanceFlags & INSTANCE_FLAG_DEACTIVATED);
    EXPECT_FALSE(outside->instanceFlags & INSTANCE_FLAG_DEACTIVATED);
    EXPECT_FALSE(bare->instanceFlags & INSTANCE_FLAG_DEACTIVATED);
}

TEST_F(InstanceBuiltinsTest, DeactivationKeepsTheCallerWhenAsked) {
    CInstance* me = Make(10, 10, 3);
    CInstance* other = Make(20, 20, 3);
    // The first flag selects instances inside the region and the second spares the caller. Both
    // instances lie inside, so only the other one is deactivated.
    Call("instance_deactivate_region", {Num(0), Num(0), Num(100), Num(100), Num(1), Num(1)}, me);
    EXPECT_FALSE(me->instanceFlags & INSTANCE_FLAG_DEACTIVATED);
    EXPECT_TRUE(other->instanceFlags & INSTANCE_FLAG_DEACTIVATED);
    // Brings the other instance back, so that the later deactivation of everything has something
    // to change.
    Instance_ActivateObject(me, me, 3);
    EXPECT_FALSE(other->instanceFlags & INSTANCE_FLAG_DEACTIVATED);
    Call("instance_deactivate_all", {Num(1)}, me);
    EXPECT_FALSE(me->instanceFlags & INSTANCE_FLAG_DEACTIVATED);
    EXPECT_TRUE(other->instanceFlags & INSTANCE_FLAG_DEACTIVATED);
}

}  // namespace
}  // namespace VH_UNITY_ID
