/*
 * Drives the variable read and write entry points against the fake instance world of the shared
 * fixture. Each test checks some mix of the returned bool, the destination or stored cell, and the
 * exact text reported. A target is a number (instance id, object index or negative special value)
 * or an object value. A true result does not prove that a value was found or stored, so many reads
 * start from a recognisable number in the destination. The managed-check state, the script context
 * and the global slot count outlive a test, so the tests that change them reset them at their end.
 */
#include "runner/core/variable_access.h"

#include "runner/core/script_context.h"
#include "runner/core/object_property.h"
#include "runner/core/rvalue_array.h"
#include "runner/core/rvalue_local.h"
#include "tests/core/variable_test_util.h"
#include "runner/core/core_state.h"

namespace VH_UNITY_ID {

using namespace vartest;

namespace {
class VariableAccess : public VariableFixture {};

// The -999 start value makes a read that returns true without filling the destination show up as a
// wrong number. Only real is returned and the kind is not checked, so use it for members that hold
// numbers.
double ReadNumber(QBObjectBase* o, int32_t id, int32_t index = ARRAY_INDEX_WHOLE) {
    RValue out = Num(-999);
    EXPECT_TRUE(Variable_GetFromObject(o, id, index, &out));
    return out.real;
}
}  // namespace

TEST_F(VariableAccess, DestroyedInstanceReadLeavesDestinationButInterpreterReadReports) {
    RValue target = Num(100005);  // no instance has this id
    RValue out = Num(42);
    // True here means there is nothing to report, not that a value was found; the 42 left in out
    // is the only sign that the read did nothing.
    std::string text = Reported([&] { EXPECT_TRUE(Variable_GetFromTarget(&target, Member("hp"), ARRAY_INDEX_WHOLE, &out)); });
    EXPECT_EQ(text, "");
    EXPECT_EQ(out.kind, KIND_NUMBER);
    EXPECT_EQ(out.real, 42.0);

    // A marked instance is rejected by id the same way; a deactivated one is still reached.
    QBObjectBase* marked = NewInstance(100006, 1, INSTANCE_FLAG_MARKED);
    QBObjectBase* off = NewInstance(100007, 1, INSTANCE_FLAG_DEACTIVATED);
    RValue seven = Num(7);
    // Both cells are filled directly, past the write functions, so the two reads below can differ
    // only because of the instance flag.
    marked->GetOrAddMemberById(Member("hp"))[0] = seven;
    off->GetOrAddMemberById(Member("hp"))[0] = seven;
    // out still holds 42 from the first read, so seeing 42 again proves that the 7 stored in the
    // marked instance was not fetched.
    EXPECT_TRUE(Variable_GetById(100006, Member("hp"), ARRAY_INDEX_WHOLE, &out));
    EXPECT_EQ(out.real, 42.0);
    EXPECT_TRUE(Variable_GetById(100007, Member("hp"), ARRAY_INDEX_WHOLE, &out));
    EXPECT_EQ(out.real, 7.0);

    // The same missing id goes through the reporting form, which returns false and also raises the
    // noInstance flag. The fake world has no object name for 100005 and returns null, shown as
    // (null) in the text.
    text = Reported([&] { EXPECT_FALSE(Variable_ReportReadFailure(100005, Member("hp"), ARRAY_INDEX_WHOLE, &out)); });
    EXPECT_EQ(text, "Unable to find any instance for object index '100005' name '(null)'");
    EXPECT_TRUE(Core_State().variables.noInstance);
}

TEST_F(VariableAccess, WriteThroughObjectIndexWithoutInstancesReportsTheObjectName) {
    world.objectNames[3] = "obj_enemy";
    RValue v = Num(1);
    // 3 is no instance id here, so it is taken as an object index. The world knows a name for it,
    // which appears in the text, while 77 below has none.
    std::string text = Reported([&] { EXPECT_FALSE(Variable_SetById(3, Member("hp"), ARRAY_INDEX_WHOLE, &v)); });
    EXPECT_EQ(text, "Unable to find any instance for object index '3' name 'obj_enemy'");
    text = Reported([&] { Variable_SetById(77, Member("hp"), ARRAY_INDEX_WHOLE, &v); });
    EXPECT_EQ(text, "Unable to find any instance for object index '77' name '(null)'");

    // Only a skipped instance of the object's own list: still nothing found.
    NewInstance(100010, 3, INSTANCE_FLAG_DEACTIVATED);
    text = Reported([&] { Variable_SetById(3, Member("hp"), ARRAY_INDEX_WHOLE, &v); });
    EXPECT_EQ(text, "Unable to find any instance for object index '3' name 'obj_enemy'");

    // The quiet form neither writes nor reports.
    RValue target = Num(3);
    text = Reported([&] { EXPECT_TRUE(Variable_SetOnTargetQuiet(&target, Member("hp"), ARRAY_INDEX_WHOLE, &v)); });
    EXPECT_EQ(text, "");
    // The fake FindById does not look at flags, so the deactivated instance can still be fetched
    // here to prove that no member was added to it.
    EXPECT_EQ(world.FindById(100010)->FindHashedMember(Member("hp")), nullptr);
}

// The child is reachable only through the pending activation list: its own object is 4, and the
// fake lists instances by exact object index. It is written because the parent step from 4 leads
// to 3, the index being written.
TEST_F(VariableAccess, ObjectIndexWritesEveryUsableInstanceIncludingPendingDescendants) {
    world.objectNames[3] = "obj_enemy";
    world.parents[4] = 3;
    QBObjectBase* a = NewInstance(100020, 3);
    QBObjectBase* b = NewInstance(100021, 3, INSTANCE_FLAG_DEACTIVATED);
    QBObjectBase* child = NewInstance(100022, 4);
    world.pendingActivation.push_back(child);
    RValue v = Num(5);
    EXPECT_TRUE(Variable_SetById(3, Member("hp"), ARRAY_INDEX_WHOLE, &v));
    EXPECT_EQ(ReadNumber(a, Member("hp")), 5.0);
    EXPECT_EQ(b->FindHashedMember(Member("hp")), nullptr);
    EXPECT_EQ(ReadNumber(child, Member("hp")), 5.0);

    // A skipped instance of the pending lists counts as found: no report.
    world.instances.erase(a);
    world.instances[child].flags = INSTANCE_FLAG_DEACTIVATED;
    std::string text = Reported([&] { Variable_SetById(3, Member("hp"), ARRAY_INDEX_WHOLE, &v); });
    EXPECT_EQ(text, "");

    // Reading through the index takes the first usable instance; none leaves the destination.
    RValue out = Num(-1);
    // Object 9 has no instances at all, yet the read returns true and the -1 stays.
    EXPECT_TRUE(Variable_GetFromObjectIndex(9, Member("hp"), ARRAY_INDEX_WHOLE, &out));
    EXPECT_EQ(out.real, -1.0);
}

TEST_F(VariableAccess, QuietWritesStoreBuiltinIdsAsPlainMembers) {
    QBObjectBase* inst = NewInstance(100030, 2);
    int32_t bbox = BuiltinVar_FindByName("bbox_left");
    RValue v = Num(12);
    RValue target = Num(100030);
    // An ordinary write of this read-only row to an instance fails with a report, as the next test
    // shows. The quiet write stores the value in the instance's hashed members under the row id
    // instead.
    std::string text = Reported([&] { EXPECT_TRUE(Variable_SetOnTargetQuiet(&target, bbox, ARRAY_INDEX_WHOLE, &v)); });
    EXPECT_EQ(text, "");
    ASSERT_NE(inst->FindHashedMember(bbox), nullptr);
    EXPECT_EQ(inst->FindHashedMember(bbox)->real, 12.0);
    // -1 is TARGET_SELF. The quiet form still returns false for it, unlike the quiet write through
    // object index 3 in an earlier test, which returns true although it stores nothing.
    EXPECT_FALSE(Variable_SetByIdQuiet(-1, bbox, ARRAY_INDEX_WHOLE, &v));
}

TEST_F(VariableAccess, ReadOnlyBuiltinOnInstanceReportsButIsAMemberOnStructs) {
    QBObjectBase* inst = NewInstance(100040, 2);
    QBObjectBase* s = NewStruct();
    int32_t bbox = BuiltinVar_FindByName("bbox_left");
    // The rest needs a real table row; with a negative id the writes below would not exercise the
    // read-only rule.
    ASSERT_GE(bbox, 0);
    RValue v = Num(3);
    std::string text = Reported([&] { EXPECT_FALSE(Variable_SetOnObject(inst, bbox, ARRAY_INDEX_WHOLE, &v)); });
    EXPECT_EQ(text, "unable to set built in variable bbox_left\n");
    // The same id on a struct is an ordinary member, so the write succeeds and the value can be
    // read back.
    text = Reported([&] { EXPECT_TRUE(Variable_SetOnObject(s, bbox, ARRAY_INDEX_WHOLE, &v)); });
    EXPECT_EQ(text, "");
    EXPECT_EQ(ReadNumber(s, bbox), 3.0);

    // Instance rows dispatch to the row on instances only.
    int32_t idRow = BuiltinVar_FindByName("id");
    RValue out = Num(0);
    ASSERT_TRUE(Variable_GetFromObject(inst, idRow, ARRAY_INDEX_WHOLE, &out));
    EXPECT_EQ(out.kind, KIND_REF);
    // The low 32 bits of a ref carry the instance id, so the upper half is masked off before
    // comparing.
    EXPECT_EQ(out.i64 & 0xFFFFFFFF, 100040);
    // A row whose subsystem is missing fails clearly.
    int32_t mass = BuiltinVar_FindByName("phy_mass");
    text = Reported([&] { EXPECT_FALSE(Variable_GetFromObject(inst, mass, ARRAY_INDEX_WHOLE, &out)); });
    EXPECT_EQ(text, "built in variable phy_mass is not available yet\n");
}

TEST_F(VariableAccess, SpecialTargets) {
    RValue out = Num(8);
    // -4: undefined.
    EXPECT_TRUE(Variable_GetById(TARGET_NOONE, Member("hp"), ARRAY_INDEX_WHOLE, &out));
    // Unlike a missing instance, which leaves the destination alone, this target overwrites the
    // earlier 8.
    EXPECT_EQ(out.kind, KIND_UNDEFINED);
    // -3 without a room: false, no report, for reads and writes.
    RValue v = Num(1);
    // The bare id calls receive no self or other object, and these targets fail silently instead
    // of reporting a missing instance.
    std::string text = Reported([&] {
        EXPECT_FALSE(Variable_GetById(TARGET_ALL, Member("hp"), ARRAY_INDEX_WHOLE, &out));
        EXPECT_FALSE(Variable_SetById(TARGET_ALL, Member("hp"), ARRAY_INDEX_WHOLE, &v));
        EXPECT_FALSE(Variable_SetById(TARGET_SELF, Member("hp"), ARRAY_INDEX_WHOLE, &v));
        EXPECT_FALSE(Variable_SetById(TARGET_OTHER, Member("hp"), ARRAY_INDEX_WHOLE, &v));
    });
    EXPECT_EQ(text, "");
    // -5: the global object.
    Variable_GlobalObject()->GetOrAddMemberById(Member("g_level"))[0] = Num(4);
    EXPECT_TRUE(Variable_GetById(TARGET_GLOBAL, Member("g_level"), ARRAY_INDEX_WHOLE, &out));
    EXPECT_EQ(out.real, 4.0);
    // -3 with a room: first usable instance; all usable instances are written.
    world.room = true;
    // NewInstance appends to the room's active list, so the order is a, b, c. The deactivated a
    // comes first on purpose: the read below must pass over it and stop at b.
    QBObjectBase* a = NewInstance(100050, 1, INSTANCE_FLAG_DEACTIVATED);
    QBObjectBase* b = NewInstance(100051, 1);
    QBObjectBase* c = NewInstance(100052, 1);
    EXPECT_TRUE(Variable_SetById(TARGET_ALL, Member("hp"), ARRAY_INDEX_WHOLE, &v));
    EXPECT_EQ(a->FindHashedMember(Member("hp")), nullptr);
    EXPECT_EQ(ReadNumber(b, Member("hp")), 1.0);
    EXPECT_EQ(ReadNumber(c, Member("hp")), 1.0);
    // b gets 6 while c keeps 1, so the value read through TARGET_ALL tells which instance was
    // chosen.
    b->GetOrAddMemberById(Member("hp"))[0] = Num(6);
    EXPECT_TRUE(Variable_GetById(TARGET_ALL, Member("hp"), ARRAY_INDEX_WHOLE, &out));
    EXPECT_EQ(out.real, 6.0);
    // -1 through a read by id is a failure with the running instance's id.
    text = Reported([&] { EXPECT_FALSE(Variable_GetById(TARGET_SELF, Member("hp"), 2, &out)); });
    // The text holds the target, then the member id and the element index in brackets.
    EXPECT_EQ(text, "Variable Get -1 (" + std::to_string(Member("hp")) + ", 2)");
}

TEST_F(VariableAccess, ObjectReadFailuresAndCreate) {
    QBObjectBase* s = NewStruct();
    RValue target;
    RValue_InitObject(&target, s);
    RValue out = Num(0);
    char expect[128];
    // The text contains the object's address, which differs between runs, so the expected string
    // is formatted from the same pointer.
    std::snprintf(expect, sizeof expect, "Unable to get variable nothing_here from object %p\n", static_cast<void*>(s));
    std::string text = Reported([&] { EXPECT_FALSE(Variable_GetFromTarget(&target, Member("nothing_here"), ARRAY_INDEX_WHOLE, &out)); });
    EXPECT_EQ(text, expect);
    // A missing member on an existing object clears the destination to unset, where a missing
    // instance would have kept the 0.
    EXPECT_EQ(out.kind, KIND_UNSET);

    // Out of range element: the index record is reported.
    LocalValue arr;
    // Writing element 1 of an empty value makes an array of length 2. The element stored is the
    // unset out, since only the length matters for the range check.
    RValue_SetArrayElement(arr.get(), &out, nullptr, 1);  // length 2
    RValue_SetArrayElement(s->GetOrAddMemberById(Member("list")), arr.get(), s, ARRAY_INDEX_WHOLE);
    text = Reported([&] { EXPECT_FALSE(Variable_GetFromTarget(&target, Member("list"), 5, &out)); });
    char range[128];
    // With index 5 and length 2 the text starts with [5] out of range [2]; the member id appears
    // twice, before and inside the brackets.
    std::snprintf(range, sizeof range, "Variable Index [5] out of range [2] - -1.%d(%d,5)", Member("list"), Member("list"));
    EXPECT_EQ(text, range);

    // A read with create leaves an empty array in the object.
    RValue made = Num(0);
    // The member does not exist beforehand, so the array found afterwards can only come from this
    // read.
    Variable_GetFromObject(s, Member("made"), 0, &made, true, true);
    RValue* cell = s->FindHashedMember(Member("made"));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->kind, KIND_ARRAY);
    // made is a plain RValue and not a LocalValue, so whatever the read put in it must be released
    // by hand.
    RValue_Destroy(&made);
}

TEST_F(VariableAccess, PrototypeChainReadsAndPropertyWrites) {
    QBObjectBase* proto = NewStruct();
    QBObjectBase* s = NewStruct();
    s->prototype = proto;
    proto->GetOrAddMemberById(Member("speed_p"))[0] = Num(4);
    EXPECT_EQ(ReadNumber(s, Member("speed_p")), 4.0);
    // A write makes the own member; the prototype keeps its value.
    RValue v = Num(9);
    // The own member hides the prototype's from now on: s reads 9 while proto still reads 4.
    Variable_SetOnObject(s, Member("speed_p"), ARRAY_INDEX_WHOLE, &v);
    EXPECT_EQ(ReadNumber(s, Member("speed_p")), 9.0);
    EXPECT_EQ(ReadNumber(proto, Member("speed_p")), 4.0);

    // A property on the prototype receives the write: its setter runs with the writing object.
    static QBObjectBase* setOn;
    static double setValue;
    // A static keeps its value between runs in one process, so it is cleared to keep an earlier
    // call from passing for a new one.
    setOn = nullptr;
    // The lambda captures nothing and hands its results out through the statics. A setValue of -1
    // would mean that the setter ran without an argument.
    auto set = [](RValue*, QBObjectBase* self, QBObjectBase*, int argc, RValue* args) {
        setOn = self;
        setValue = argc > 0 ? args[0].real : -1;
    };
    RValue prop;
    RValue_InitObject(&prop, Property_Create(nullptr, nullptr, set));
    RValue_SetArrayElement(proto->GetOrAddMemberById(Member("level_p")), &prop, proto, ARRAY_INDEX_WHOLE);
    RValue w = Num(3);
    Variable_SetOnObject(s, Member("level_p"), ARRAY_INDEX_WHOLE, &w);
    // self is the object written to, not the prototype that holds the property. No own member
    // appears on s, in contrast to the plain member speed_p above.
    EXPECT_EQ(setOn, s);
    EXPECT_EQ(setValue, 3.0);
    EXPECT_EQ(s->FindHashedMember(Member("level_p")), nullptr);

    // Without a prototype the running code's statics are asked.
    struct Statics : ScriptContext {
        QBObjectBase* statics;
        QBObjectBase* CurrentStatics() override { return statics; }
    } context;
    context.statics = NewStruct();
    context.statics->GetOrAddMemberById(Member("counter"))[0] = Num(11);
    ScriptContext_Set(&context);
    QBObjectBase* bare = NewStruct();
    // The prototype is cleared explicitly, so the 11 can only come from the context's statics.
    bare->prototype = nullptr;
    EXPECT_EQ(ReadNumber(bare, Member("counter")), 11.0);
    // The context lives on this function's stack, so it must be unset before the function returns.
    ScriptContext_Set(nullptr);
}

TEST_F(VariableAccess, ManagedChecks) {
    world.objectNames[5] = "obj_player";
    world.objectNames[6] = "obj_wall";
    world.managedObjects.push_back(5);
    QBObjectBase* player = NewInstance(100060, 5, INSTANCE_FLAG_MANAGED);
    NewInstance(100061, 6);
    Core_State().variables.managedChecks = true;
    Core_State().variables.managedLock.count = 1;
    Core_State().variables.managedLock.reason = "Rolling back";
    RValue v = Num(1);
    // With a lock count of 1 the write is reported and dropped, yet the call returns true; only
    // the missing member shows that nothing was stored. The lock's reason ends the message.
    std::string text = Reported([&] { EXPECT_TRUE(Variable_SetOnObject(player, Member("hp"), ARRAY_INDEX_WHOLE, &v)); });
    EXPECT_EQ(text, "Writing to variable 'hp' in managed object 'obj_player' which is read-only. Rolling back");
    EXPECT_EQ(player->FindHashedMember(Member("hp")), nullptr);
    // With the lock lifted, plain values may be written again and the remaining check concerns
    // references.
    Core_State().variables.managedLock.count = 0;
    RValue ref;
    // The id in the low half, 100061, belongs to an instance of object 6, which was created
    // without the managed flag and is not in managedObjects.
    ref.i64 = (int64_t(0x4000001) << 32) | 100061;
    ref.kind = KIND_REF;
    text = Reported([&] { EXPECT_TRUE(Variable_SetOnObject(player, Member("target"), ARRAY_INDEX_WHOLE, &ref)); });
    EXPECT_EQ(text, "Writing reference to unmanaged object 'obj_wall' to variable 'target' in managed object 'obj_player'.");
    text = Reported([&] { EXPECT_TRUE(Variable_SetOnObject(player, Member("hp"), ARRAY_INDEX_WHOLE, &v)); });
    EXPECT_EQ(text, "");
    EXPECT_EQ(ReadNumber(player, Member("hp")), 1.0);
    // Core_State outlives the test and the fixture does not reset these fields, so later tests
    // would run with the checks still on.
    Core_State().variables.managedChecks = false;
    Core_State().variables.managedLock.reason = "No error";
}

TEST_F(VariableAccess, ScopedTargetsAndClassNames) {
    QBObjectBase* self = NewInstance(100070, 2);
    QBObjectBase* other = NewInstance(100071, 2);
    world.objectNames[2] = "obj_bat";
    // Only other gets the member, so reading 3 proves that TARGET_OTHER was resolved to the object
    // passed in and not to self.
    other->GetOrAddMemberById(Member("hp"))[0] = Num(3);
    RValue target = Num(TARGET_OTHER);
    RValue out = Num(0);
    EXPECT_TRUE(Variable_GetFromScopedTarget(&target, Member("hp"), ARRAY_INDEX_WHOLE, &out, self, other));
    EXPECT_EQ(out.real, 3.0);

    EXPECT_STREQ(Variable_TargetClassName(self, other, TARGET_SELF), "obj_bat");
    QBObjectBase* s = NewStruct();
    // className is what the struct carries and shown is the name expected back. Without its
    // vhl_Script_ prefix, vhl_Script____struct___3 is ___struct___3, which is shown as struct,
    // while Sprite has neither prefix and comes back unchanged.
    struct Case {
        const char* className;
        const char* shown;
    } cases[] = {{"vhl_Script_Enemy", "Enemy"}, {"___struct___12", "struct"}, {"vhl_Script____struct___3", "struct"}, {"Sprite", "Sprite"}};
    for (const Case& c : cases) {
        s->className = c.className;
        EXPECT_STREQ(Variable_TargetClassName(s, nullptr, TARGET_SELF), c.shown) << c.className;
    }
    // Earlier calls may have left the flag raised, so it is lowered first to show that the next
    // call sets it.
    Core_State().variables.noInstance = false;
    EXPECT_STREQ(Variable_TargetClassName(nullptr, nullptr, TARGET_NOONE), "<unknown_object>");
    EXPECT_TRUE(Core_State().variables.noInstance);
}

TEST_F(VariableAccess, GlobalSlotsAndFlags) {
    // A count of 4 makes slots 0 to 3 valid, so reading slot 4 below is the first one past the
    // end.
    Variable_SetGlobalCount(4);
    RValue v = Num(2);
    Variable_SetGlobalSlot(1, ARRAY_INDEX_WHOLE, &v);
    RValue out = Num(0);
    EXPECT_TRUE(Variable_GetGlobalSlot(1, ARRAY_INDEX_WHOLE, &out));
    EXPECT_EQ(out.real, 2.0);
    EXPECT_FALSE(Variable_GetGlobalSlot(4, ARRAY_INDEX_WHOLE, &out));  // beyond the slot count
    // Slots and member ids are separate cells.
    EXPECT_EQ(Variable_GlobalObject()->FindHashedMember(1), nullptr);
    // An element write into a slot creates its array.
    Variable_SetGlobalSlot(2, 3, &v);
    EXPECT_TRUE(Variable_GetGlobalSlot(2, 3, &out));
    EXPECT_EQ(out.real, 2.0);

    Variable_Global_Init();
    // Flag ids start at 100000 and the table has 10000 entries, so 99999 and 110000 lie just
    // outside its two ends. They read as 0, the same as a flag that is not set.
    EXPECT_EQ(Variable_GetGlobalFlag(100000), 0);
    EXPECT_EQ(Variable_GetGlobalFlag(99999), 0);
    EXPECT_EQ(Variable_GetGlobalFlag(110000), 0);
    Variable_SetGlobalCount(0);
}
}  // namespace VH_UNITY_ID
