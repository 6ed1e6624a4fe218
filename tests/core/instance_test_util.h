#pragma once
// Shared set-up of the instance and collision tests: a small object table, the stand-in sprite
// and path tables, and instances that are deleted at the end of each test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "runner/core/builtin_variable_table.h"
#include "runner/core/gc_globals.h"
#include "runner/core/instance.h"
#include "runner/core/instance_lists.h"
#include "runner/core/buffers/ibuffer.h"
#include "tests/support/memory_buffer.h"
#include "tests/support/path_test_util.h"
#include "tests/support/sprite_facts_table.h"
#include "runner/core/runtime_errors.h"
#include "runner/shell/game_options.h"
#include "runner/core/object_table.h"
#include "tests/support/reported.h"
#include "runner/core/core_state.h"

namespace insttest {

// A 32 x 32 sprite with box 0..31 and origin (16, 16).
inline TestSprite Square32(int32_t kind = 0) {
    TestSprite s;
    s.width = s.height = 32;
    s.xOrigin = s.yOrigin = 16;
    s.bbox.left = s.bbox.top = 0;
    s.bbox.right = s.bbox.bottom = 31;
    s.collisionKind = kind;
    return s;
}

using vhtest::MemoryBuffer;

// Objects: 0 plain (sprite 0), 1 solid (sprite 0, depth 5), 2 child of 0 (no sprite).
class InstanceFixture : public ::testing::Test {
protected:
    void SetUp() override {
        GC_InitGlobals();
        Core_State().options.game.collisionOption = false;
        Core_State().errors.suppressed = false;
        SpriteFacts_Clear();
        Path_FreeAll();
        SpriteFacts_Set(0, Square32());
        std::vector<std::optional<ObjectRecord>> records(3);
        records[0].emplace();
        records[0]->name = "obj_plain";
        records[0]->spriteIndex = 0;
        records[1].emplace();
        records[1]->name = "obj_solid";
        records[1]->spriteIndex = 0;
        records[1]->solid = true;
        records[1]->depth = 5;
        records[2].emplace();
        records[2]->name = "obj_child";
        records[2]->parentIndex = 0;
        ObjectTable_Create();
        Object_LoadFromRecords(records);
    }
    void TearDown() override {
        for (CInstance* i : made) delete i;
        Object_FreeAll();
        SpriteFacts_Clear();
        Path_FreeAll();
        Core_State().options.game.collisionOption = false;
    }
    CInstance* Make(float x, float y, int32_t object = 0, int32_t id = 0) {
        auto* i = new CInstance(x, y, id ? id : 100000 + static_cast<int32_t>(made.size()), object, true);
        made.push_back(i);
        return i;
    }
    // The message of the report fn delivered without throwing ("" when none).
    template <class Fn>
    std::string Reported(Fn&& fn) { return vhtest::Reported(fn); }
    std::vector<CInstance*> made;
};

}  // namespace insttest
