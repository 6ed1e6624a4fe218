// A tilemap made and filled by the layer built-ins answers the collision built-ins: what the game
// writes through tilemap_set is what collision_point, place_meeting and tilemap masks read.
#include "runner/layers/layer_builtins.h"
#include "runner/layers/tile_data.h"
#include "tests/builtins/collision_test_world.h"

namespace VH_UNITY_ID {

namespace {
using namespace collisiontest;

class TilemapBuiltinsCollision : public CollisionWorld {
protected:
    void SetUp() override {
        CollisionWorld::SetUp();
        RoomLayerManager::RegisterBuiltins();
    }
    // Through the call gate, as compiled code calls it.
    static LocalValue Gate(const char* name, std::vector<RValue> args, QBObjectBase* self = nullptr) {
        int id = -1;
        EXPECT_TRUE(Function_ResolveName(name, &id)) << name;
        std::vector<RValue*> pointers;
        for (RValue& a : args) pointers.push_back(&a);
        RValue result{};
        result.kind = KIND_UNDEFINED;
        Builtin_CallByIndex(self, self, &result, int(args.size()), id, pointers.data());
        LocalValue out(result);
        RValue_Destroy(&result);
        return out;
    }
};

TEST_F(TilemapBuiltinsCollision, CellsWrittenByTilemapSetAreSolid) {
    // Tileset 0: 8 x 8 tiles from sprite 1 (a box sprite: every set tile is solid).
    LocalValue layer = Gate("layer_create", {Num(0), Num(0)});
    LocalValue tm = Gate("layer_tilemap_create", {*layer.get(), Num(200), Num(100), Num(0), Num(4), Num(4)});
    ASSERT_EQ(RValue_Kind(tm.get()), uint32_t(KIND_REF));
    const RValue map = *tm.get();
    EXPECT_EQ(Gate("collision_point", {Num(220), Num(110), map, Num(0), Num(0)})->real, -4);  // empty cells
    EXPECT_EQ(Gate("tilemap_set", {map, Num(3), Num(2), Num(1)})->real, 1);                  // cell (2, 1): x 216..224
    LocalValue hit = Gate("collision_point", {Num(220), Num(110), map, Num(0), Num(0)});
    ASSERT_EQ(RValue_Kind(hit.get()), uint32_t(KIND_REF));
    EXPECT_EQ(hit->i64, map.i64);
    CInstance* self = Make(0, 0, 0);  // a 32 x 32 box around its origin
    EXPECT_EQ(Gate("place_meeting", {Num(210), Num(110), map}, self)->real, 1);
    EXPECT_EQ(Gate("place_meeting", {Num(150), Num(100), map}, self)->real, 0);
    // Masks act on what the test reads: the map's own, then the global one.
    Gate("tilemap_set_mask", {map, Num(~0x7FFFF & 0x7FFFFFFF)});
    EXPECT_EQ(Gate("place_meeting", {Num(210), Num(110), map}, self)->real, 0);
    Gate("tilemap_set_mask", {map, Num(0x7FFFFFFF)});
    Gate("tilemap_set_global_mask", {Num(0)});
    EXPECT_EQ(Gate("place_meeting", {Num(210), Num(110), map}, self)->real, 0);
    TilemapGlobalMask = 0x7FFFFFFF;
    // Moving the layer moves what the cells cover.
    Gate("layer_x", {*layer.get(), Num(100)});
    EXPECT_EQ(Gate("collision_point", {Num(320), Num(110), map, Num(0), Num(0)})->i64, map.i64);
}

}  // namespace
}  // namespace VH_UNITY_ID
