// The object table from OBJT records: gaps, the internal object, names, inheritance, collision
// event propagation, version rules and the parent-cycle check.
#include <gtest/gtest.h>

#include <memory>

#include "runner/core/gamedata/gamedata_error.h"
#include "runner/shell/object_event_lists.h"
#include "runner/core/object_table.h"
#include "tests/shell/gamedata_test_support.h"

namespace VH_UNITY_ID {

using namespace gdtest;

namespace {
using Records = std::vector<std::optional<ObjectRecord>>;

ObjectRecord Obj(const char* name, int32_t parent = -1, std::vector<ObjectEventRecord> events = {}) {
    ObjectRecord r;
    r.name = name;
    r.parentIndex = parent;
    r.events = std::move(events);
    return r;
}

class ObjectTable : public ::testing::Test {
protected:
    void SetUp() override { ObjectTable_Create(); }
    void TearDown() override {
        Object_FreeEventLists();
        Object_FreeAll();
    }
    // Writes the records with the tool and loads them through the OBJT handler.
    void LoadThroughFile(const Records& records, uint32_t version) {
        GameDataWriter w;
        GameData_WriteObjects(w.Add(GameData_Tag("OBJT")), records, version);
        file = std::make_unique<GameDataFile>(GameDataFile::FromBytes(w.Finish()));
        ASSERT_TRUE(GameData_LoadObjects(*file, *file->Find(GameData_Tag("OBJT")), version));
    }
    std::unique_ptr<GameDataFile> file;  // the records' texts point into it
};

TEST_F(ObjectTable, GapsTheInternalObjectAndNames) {
    ConsoleCapture console;
    LoadThroughFile({Obj("obj_a"), std::nullopt, Obj("obj_c")}, 17);
    EXPECT_TRUE(Object_Exists(0));
    EXPECT_FALSE(Object_Exists(1));
    EXPECT_TRUE(Object_Exists(2));
    EXPECT_EQ(Object_Count(), 4);
    EXPECT_EQ(Object_InternalIndex(), 3);
    EXPECT_STREQ(Object_GetName(3), "__QBInternalObject__3");
    EXPECT_STREQ(Object_GetName(1), "<undefined>");
    EXPECT_STREQ(Object_GetName(99), "<undefined>");
    EXPECT_EQ(Object_FindByName("obj_c"), 2);
    EXPECT_EQ(Object_FindByName("OBJ_C"), -1);  // case-sensitive
    std::vector<int32_t> user;
    Object_ListUserObjects(user);
    EXPECT_EQ(user, (std::vector<int32_t>{0, 2}));
    bool timed = false;
    for (const std::string& line : console.Taken()) timed |= line.rfind("Collision Event time(microsecs)=", 0) == 0;
    EXPECT_TRUE(timed);
}

TEST_F(ObjectTable, Version8ObjectsGetTheDefaultPhysicsSettings) {
    ObjectRecord r = Obj("obj_p");
    r.usesPhysics = true;
    r.friction = 0.9f;  // not written below version 9
    r.awake = false;
    r.kinematic = true;
    LoadThroughFile({r}, 8);
    CObject* o = Object_FindByIndex(0);
    EXPECT_FLOAT_EQ(o->friction, 0.2f);
    EXPECT_TRUE(o->awake);
    EXPECT_FALSE(o->kinematic);
    EXPECT_TRUE(o->usesPhysics);
}

TEST_F(ObjectTable, EventsAreInheritedFromTheNearestAncestor) {
    const ObjectEventRecord grandStep{3, 0, 10}, parentDraw{8, 0, 11}, grandDraw{8, 0, 12}, childStep{3, 0, 13};
    Object_LoadFromRecords({Obj("grand", -1, {grandStep, grandDraw}), Obj("parent", 0, {parentDraw}),
                            Obj("child", 1), Obj("own", 1, {childStep})});
    CObject* child = Object_FindByIndex(2);
    ASSERT_NE(child->FindEvent(3, 0), nullptr);
    EXPECT_EQ(child->FindEvent(3, 0)->codeIndex, 10);  // the grandparent's Step
    EXPECT_EQ(child->FindEvent(3, 0)->owner, 0);
    EXPECT_EQ(child->FindEvent(8, 0)->codeIndex, 11);  // the parent's Draw wins
    EXPECT_EQ(Object_FindByIndex(3)->FindEvent(3, 0)->codeIndex, 13);
    EXPECT_EQ(child->FindEvent(3, 0), Object_FindByIndex(0)->FindEvent(3, 0));  // shared
    EXPECT_TRUE(Object_HasAncestor(child, 0));
    EXPECT_FALSE(Object_HasAncestor(child, 2));
}

TEST_F(ObjectTable, CollisionEventsSpreadOverTheTargetsDescendants) {
    // 0 = A (collides with B = 1, and with C = 2 by its own event); C and D children of B; E child of C.
    Object_LoadFromRecords({Obj("A", -1, {{4, 1, 20}, {4, 2, 21}}), Obj("B"), Obj("C", 1), Obj("D", 1), Obj("E", 2),
                            Obj("F", -1, {{4, 1, 22}})});
    CObject* a = Object_FindByIndex(0);
    EXPECT_EQ(a->FindEvent(4, 1)->codeIndex, 20);
    EXPECT_EQ(a->FindEvent(4, 2)->codeIndex, 21);  // A's own C event stays
    EXPECT_EQ(a->FindEvent(4, 3)->codeIndex, 20);
    EXPECT_EQ(a->FindEvent(4, 4)->codeIndex, 21);  // E follows A's own C event, not the B one
    CObject* f = Object_FindByIndex(5);
    for (int32_t target : {1, 2, 3, 4}) {
        ASSERT_NE(f->FindEvent(4, target), nullptr) << target;
        EXPECT_EQ(f->FindEvent(4, target)->codeIndex, 22) << target;
    }
    Object_BuildEventLists();
    EXPECT_TRUE(a->flags & COBJECT_COLLISION_EVENTS);
    EXPECT_TRUE(Object_FindByIndex(4)->flags & COBJECT_COLLISION_EVENTS);
    EXPECT_TRUE(Object_FindByIndex(1)->flags & COBJECT_COLLISION_EVENTS);  // a target
    EXPECT_FALSE(Object_FindByIndex(2)->flags & COBJECT_QUERIED);
}

TEST_F(ObjectTable, EventListsHoldObjectsWithCodeAndAlarmsWithout) {
    Object_LoadFromRecords({Obj("a", -1, {{0, 0, 1}, {2, 3, -1}}), Obj("b", -1, {{0, 0, -1}, {3, 0, 2}}),
                            Obj("c", 1)});
    Object_BuildEventLists();
    EXPECT_EQ(Object_EventList(0, 0), (std::vector<int32_t>{0}));  // b's Create has no code
    EXPECT_EQ(Object_EventList(2, 3), (std::vector<int32_t>{0}));  // alarms count without code
    EXPECT_EQ(Object_EventList(3, 0), (std::vector<int32_t>{1, 2}));  // c inherits b's Step
}

TEST_F(ObjectTable, ParentCycleIsRejectedAtLoad) {
    struct Case {
        std::vector<int32_t> parents;
        bool cycle;
    };
    const Case cases[] = {
        {{0}, true},             // its own parent
        {{1, 0}, true},          // two-object loop
        {{-1, 0, 1, 2}, false},  // a chain
        {{2, 0, 1}, true},       // three-object loop
        {{7, -1}, false},        // a parent that does not exist
    };
    for (const Case& c : cases) {
        Records records;
        for (int32_t p : c.parents) records.push_back(Obj("o", p));
        if (c.cycle) {
            EXPECT_THROW(Object_LoadFromRecords(records), GameDataError);
            EXPECT_EQ(Object_Count(), 0);
        } else {
            EXPECT_NO_THROW(Object_LoadFromRecords(records));
        }
        Object_FreeAll();
        ObjectTable_Create();
    }
}
}  // namespace
}  // namespace VH_UNITY_ID
