#pragma once
// A small world for the iterator, collision and command tests: objects with collision events,
// a current room whose active list the test fills, and a log of the events performed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runner/core/collision_trees.h"
#include "runner/core/gc_globals.h"
#include "runner/core/instance.h"
#include "runner/core/instance_lists.h"
#include "runner/core/standins/error_context.h"
#include "runner/shell/event_dispatch.h"
#include "runner/shell/room_instances.h"
#include "tests/support/sprite_facts_table.h"
#include "runner/core/runtime_errors.h"
#include "runner/shell/game_options.h"
#include "runner/shell/object_event_lists.h"
#include "runner/core/object_table.h"
#include "tests/support/reported.h"
#include "runner/core/core_state.h"

namespace worldtest {

struct PerformedEvent {
    int32_t self, other, type, number;
};
inline std::vector<PerformedEvent>& Performed() {
    static std::vector<PerformedEvent> log;
    return log;
}

// Sprite 0: 32 x 32 with its origin (16, 16) in the middle.
inline void UseBoxSprite() {
    TestSprite s;
    s.width = s.height = 32;
    s.xOrigin = s.yOrigin = 16;
    s.bbox.right = s.bbox.bottom = 31;
    s.numFrames = 1;
    SpriteFacts_Set(0, s);
}

// Objects: 0 "a" (collides with 1), 1 "b" (collides with 0), 2 "wall" (solid), 3 "plain",
// 4 "child" of 3, 5 "ender" (Destroy, Clean Up, Create, PreCreate). All use a 32 x 32 sprite
// with origin (16, 16).
class WorldFixture : public ::testing::Test {
protected:
    void SetUp() override {
        GC_InitGlobals();
        Core_State().options.game.collisionOption = false;
        Core_State().errors.suppressed = false;
        Core_State().errors.occurred = false;
        SpriteFacts_Clear();
        UseBoxSprite();
        std::vector<std::optional<ObjectRecord>> records(6);
        const char* names[] = {"a", "b", "wall", "plain", "child", "ender"};
        for (int i = 0; i < 6; ++i) {
            records[size_t(i)].emplace();
            records[size_t(i)]->name = names[i];
            records[size_t(i)]->spriteIndex = 0;
        }
        records[0]->events = {{kEventCollision, 1, 7}};
        records[1]->events = {{kEventCollision, 0, 7}};
        records[2]->solid = true;
        records[4]->parentIndex = 3;
        records[5]->events = {{0, 0, 7}, {1, 0, 7}, {12, 0, 7}, {14, 0, 7}};
        ObjectTable_Create();
        Object_LoadFromRecords(records);
        Object_BuildEventLists();
        Collision_ResetTrees();
        CollisionTrees_SetAllInTrees(false);
        room.index = 0;
        RoomInstances_SetCurrent(&room);
        RoomInstances_SetOrder({0, 1, 2});
        RoomInstances_SetNextInstanceId(100000);
        Room_SetPendingChange(-1);
        Performed().clear();
        Event_SetPerformHook([](CInstance* self, CInstance* other, int32_t type, int32_t number) {
            Performed().push_back({self->id, other ? other->id : -1, type, number});
        });
    }
    void TearDown() override {
        Event_SetPerformHook(nullptr);
        Instance_ActivationList().clear();
        Instance_ChangeList().clear();
        RoomInstances_DeleteCreated();
        for (CInstance* i : made) delete i;
        RoomInstances_SetCurrent(nullptr);
        Collision_FreeTrees();
        CollisionTrees_SetAllInTrees(false);
        Object_FreeEventLists();
        Object_FreeAll();
        SpriteFacts_Clear();
        Room_SetPendingChange(-1);
    }
    // An instance in the room's active list (or deactivated list) with the next id.
    CInstance* Make(float x, float y, int32_t object, bool deactivated = false) {
        auto* i = new CInstance(x, y, nextId++, object, true);
        Instance_AddToIdMap(i);
        made.push_back(i);
        if (deactivated) {
            i->instanceFlags |= INSTANCE_FLAG_DEACTIVATED;
            room.deactivated.push_back(i);
        } else {
            room.active.push_back(i);
        }
        return i;
    }
    // The message of the report fn delivered without throwing ("" when none).
    template <class Fn>
    std::string Reported(Fn&& fn) { return vhtest::Reported(fn); }
    int CountEvents(int32_t type) const {
        int n = 0;
        for (const auto& e : Performed()) n += e.type == type;
        return n;
    }

    RoomInstances room;
    std::vector<CInstance*> made;
    int32_t nextId = 200000;
};

}  // namespace worldtest
