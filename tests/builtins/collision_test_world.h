/*
 * Builds the world the collision tests run in and gives them short ways to make arguments and read
 * answers. SetUp clears the tables, registers the built-ins and places the tilemap; a test then
 * adds its own instances and runs a built-in by name through Call. References made by Ref serve
 * both as targets and as expected results, which Same compares. List queries leave their hits in a
 * ds list, and Items copies those out in order.
 */
#pragma once
// The collision built-ins through their "Game.." rows, in the small world of the shell tests plus
// one tilemap (id 5, origin (100, 50), 8 x 8 cells, cell (1, 1) solid: x 108..116, y 58..66) and
// fresh ds tables.
#include <utility>
#include <vector>

#include "runner/core/ds/ds_destroy_all.h"
#include "runner/core/ds/ds_list.h"
#include "runner/core/ds/ds_list_engine.h"
#include "runner/builtins/game_builtins.h"
#include "runner/core/builtin_table.h"
#include "runner/core/rvalue_array.h"
#include "runner/core/rvalue_local.h"
#include "tests/builtins/game_test_util.h"
#include "tests/builtins/tilemap_test_world.h"
#include "tests/shell/world_fixture.h"

namespace collisiontest {

using gametest::Num;
constexpr int32_t kMap = 5;
constexpr uint32_t kInstanceType = 0x4000001, kTilemapType = 0x100000C, kListType = 0x2000001;

inline RValue Ref(uint32_t type, int32_t index) {
    RValue r{};
    // The type fills the upper 32 bits and the index the lower. The index goes through uint32_t
    // first, because a negative one would otherwise spread its sign over the type.
    r.i64 = int64_t((uint64_t(type) << 32) | uint32_t(index));
    r.kind = KIND_REF;
    return r;
}
inline RValue InstanceRef(const CInstance* i) { return Ref(kInstanceType, i->id); }
inline RValue TilemapRef() { return Ref(kTilemapType, kMap); }

// A script array of the values, in order.
inline LocalValue Array(const std::vector<RValue>& values) {
    LocalValue a;
    for (size_t i = 0; i < values.size(); ++i) RValue_SetArrayElement(a.get(), &values[i], nullptr, int32_t(i));
    return a;
}

// The same value: kind and bits.
inline bool Same(const RValue& a, const RValue& b) {
    if (RValue_Kind(&a) != RValue_Kind(&b)) return false;
    // Numbers compare by value, so 0 equals -0; other kinds must agree in all 64 bits.
    return RValue_Kind(&a) == KIND_NUMBER ? a.real == b.real : a.i64 == b.i64;
}

class CollisionWorld : public worldtest::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        Ds_FreeTables();
        Builtin_FreeTable();
        // Registers the rows again after the table was freed, because Call finds built-ins by
        // name.
        GameFunctions_Init();
        TestSprite tiles;
        tiles.width = 32;
        tiles.height = 8;
        SpriteFacts_Set(1, tiles);
        tilemaps.AddTileset(0, 8, 8, 4, 1);
        // The map's own x of 90 and the layer offset of 10 make up the origin of 100.
        tilemaps.AddMap(kMap, 0, 90, 50, 4, 3, 10);
        tilemaps.SetCell(kMap, 1, 1, 3);
    }
    void TearDown() override {
        Ds_FreeTables();
        Builtin_FreeTable();
        WorldFixture::TearDown();
    }
    static RValue Call(const char* name, std::vector<RValue> args, QBObjectBase* self = nullptr) {
        return gametest::Call(name, std::move(args), self);
    }
    static std::vector<RValue> Items(int32_t list) {
        std::vector<RValue> out;
        CDS_List* l = DsList_Lookup(list);
        // A list that does not exist gives an empty result.
        for (int32_t i = 0; l && i < l->Size(); ++i) out.push_back(*l->GetItem(i));
        return out;
    }

    tiletest::World tilemaps;
};

}  // namespace collisiontest
