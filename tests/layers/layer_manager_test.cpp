// The layer manager on a running room: element order, layer order and names, instances placed by
// depth and moved when their depth changes, removal, and the target room.
#include <cmath>
#include <cstdint>
#include <limits>

#include "runner/layers/layer_pools.h"
#include "runner/shell/event_passes.h"
#include "runner/shell/room_instances.h"
#include "tests/layers/layer_world.h"
#include "tests/support/console_capture.h"
#include "tests/support/fresh_process.h"

namespace VH_UNITY_ID {

namespace {
using namespace layertest;
using namespace RoomLayerManager;

const char* kRooms = R"([
  {"name": "rm_a", "record_version": 2, "layers": [
    {"name": "Ground", "id": 2, "type": "assets", "depth": 0},
    {"name": "Foo", "id": 5, "type": "assets", "depth": 100},
    {"name": "Bar", "id": 6, "type": "assets", "depth": 100},
    {"name": "FOO", "id": 4, "type": "assets", "depth": 50},
    {"name": "Named99", "id": 7, "type": "instances", "depth": 99}]},
  {"name": "rm_b", "record_version": 2, "layers": [{"name": "Other", "id": 42, "type": "assets", "depth": 1}]}])";

CInstance* Create(float depth, int32_t layer = -1) {
    return RoomInstances_CreateInstance(0, 0, 0, depth, layer);
}

int32_t AddSprite(CRoomLayer* layer) {
    return AddNewElement(Current(), layer, ElementPool_Take(eLayerElement_Sprite), false);
}

struct Manager : ::testing::Test {
    void SetUp() override {
        w.Load(Manifest(kRooms));
        w.AddObject("obj", -1, {{1, 0}});
        w.LoadObjects();
        w.Start(0);
    }
    World w;
};

TEST_F(Manager, ElementsKeepTheOrderRule) {
    CRoomLayer* ground = Named("Ground");
    // [sprite, deactivated A] + B gives [B, sprite, A].
    const int32_t sprite = AddSprite(ground);
    CInstance* a = Create(0, ground->id);
    a->Deactivate();
    Run_ProcessPendingInstances();
    EXPECT_EQ(Kinds(ground), (std::vector<int32_t>{eLayerElement_Sprite, eLayerElement_Instance}));
    CInstance* b = Create(0, ground->id);
    EXPECT_EQ(InstanceIds(ground), (std::vector<int32_t>{b->id, a->id}));
    EXPECT_EQ(Ids(ground)[1], sprite);

    // A sprite added to [active, active, tilemap] goes before the tilemap.
    CRoomLayer* foo = GetLayerFromID(Current(), 5);
    const int32_t tilemap = AddNewElement(Current(), foo, ElementPool_Take(eLayerElement_Tilemap), false);
    CInstance* c = Create(0, foo->id);
    CInstance* d = Create(0, foo->id);
    const int32_t second = AddSprite(foo);
    EXPECT_EQ(Kinds(foo), (std::vector<int32_t>{eLayerElement_Instance, eLayerElement_Instance, eLayerElement_Sprite,
                                                eLayerElement_Tilemap}));
    EXPECT_EQ(InstanceIds(foo), (std::vector<int32_t>{d->id, c->id}));
    EXPECT_EQ(Ids(foo)[2], second);
    EXPECT_EQ(Ids(foo)[3], tilemap);
    EXPECT_EQ(c->depth, 100.0f);  // placed at the layer's depth

    // A sprite goes to the front of a list that starts with a deactivated instance.
    CRoomLayer* bar = Named("Bar");
    CInstance* e = Create(0, bar->id);
    e->Deactivate();
    Run_ProcessPendingInstances();
    AddSprite(bar);
    EXPECT_EQ(Kinds(bar), (std::vector<int32_t>{eLayerElement_Sprite, eLayerElement_Instance}));
}

TEST_F(Manager, LayersAreOrderedByDepthAndFoundByNameIgnoringCase) {
    CRoomLayer* added = AddLayer(Current(), 100, "Late");
    EXPECT_EQ(added->previous->id, 6);
    EXPECT_EQ(added->previous->previous->id, 5);
    EXPECT_GT(added->id, 42);  // above every id of the room data
    // "FOO" at depth 50 comes before "Foo" at 100.
    EXPECT_EQ(GetLayerFromName(Current(), "foo")->id, 4);
    EXPECT_EQ(GetLayerFromName(Current(), "fOo")->depth, 50);
    EXPECT_EQ(GetLayerFromName(Current(), "fo"), nullptr);
}

TEST_F(Manager, InstancesSitOnDynamicLayersOfTheirTruncatedDepth) {
    CInstance* a = Create(99.7f);
    CInstance* b = Create(99.2f);
    CRoomLayer* dynamic = GetLayerFromID(Current(), a->layer);
    ASSERT_NE(dynamic, nullptr);
    EXPECT_TRUE(dynamic->dynamic);
    EXPECT_EQ(dynamic->depth, 99);
    EXPECT_EQ(b->layer, a->layer);
    EXPECT_NE(a->layer, 7);  // the named layer of depth 99 is never used for them

    // Alone on dynamic layer 10, depth 25 moves the layer with it.
    CInstance* c = Create(10);
    CRoomLayer* ten = GetLayerFromID(Current(), c->layer);
    const int32_t tenId = ten->id;
    c->depth = 25;
    Instance_DepthChangeList().push_back(c);
    Run_ProcessPendingInstances();
    EXPECT_EQ(c->layer, tenId);
    EXPECT_EQ(ten->depth, 25);
    // Depth 40 is 20 or more away: a new dynamic layer, and the old one goes.
    c->depth = 45;
    Instance_DepthChangeList().push_back(c);
    Run_ProcessPendingInstances();
    EXPECT_NE(c->layer, tenId);
    EXPECT_EQ(GetLayerFromID(Current(), tenId), nullptr);
    EXPECT_EQ(GetLayerFromID(Current(), c->layer)->depth, 45);

    // A lone instance's layer moving onto an existing dynamic layer merges into it.
    const int32_t before = Current()->count;
    c->depth = 99.5f;
    Instance_DepthChangeList().push_back(c);
    Run_ProcessPendingInstances();
    EXPECT_EQ(Current()->count, before - 1);
    EXPECT_EQ(c->layer, a->layer);
    EXPECT_EQ(InstanceIds(dynamic), (std::vector<int32_t>{c->id, b->id, a->id}));
    EXPECT_EQ(dynamic->elementCount, 3);
}

// A depth no int holds (from game code or a damaged save) is placed as the x86 conversion places
// it, on the lowest dynamic layer, when the instance is made and when its depth changes.
TEST_F(Manager, DepthsNoIntHoldsSitOnTheLowestLayer) {
    for (const float depth : {1e20f, -1.7e38f, std::numeric_limits<float>::infinity(), std::nanf("")}) {
        CInstance* made = Create(depth);
        ASSERT_NE(GetLayerFromID(Current(), made->layer), nullptr) << depth;
        EXPECT_EQ(GetLayerFromID(Current(), made->layer)->depth, INT32_MIN) << depth;
        CInstance* moved = Create(10);
        moved->depth = depth;
        Instance_DepthChangeList().push_back(moved);
        Run_ProcessPendingInstances();
        EXPECT_EQ(moved->layer, made->layer) << depth;
    }
}

TEST_F(Manager, AnInstanceIsPlacedOnce) {
    vhtest::ConsoleCapture console;
    CInstance* a = Create(0, Named("Ground")->id);
    a->instanceFlags &= ~INSTANCE_FLAG_ON_LAYER;  // as if it had lost its mark
    AddInstanceToLayer(Current(), Named("Ground"), a);
    EXPECT_EQ(console.Text(), "Attempting to add instance " + std::to_string(a->id) + " multiple times to a layer\n");
    EXPECT_EQ(Named("Ground")->elementCount, 1);
}

TEST_F(Manager, RemovingALayerDestroysItsInstancesFromASnapshot) {
    CRoomLayer* ground = Named("Ground");
    CInstance* a = Create(0, ground->id);
    CInstance* b = Create(0, ground->id);
    // The list is [b, a, sprite]. b's Destroy event takes a off the layer: the walk must not follow
    // a's recycled element.
    roomgame::Actions()["obj:1,0"] = [&](CInstance* self) {
        if (self == b) RemoveInstance(Current(), a);
    };
    AddSprite(ground);
    RemoveLayer(Current(), ground->id);
    EXPECT_EQ(GetLayerFromName(Current(), "Ground"), nullptr);
    EXPECT_TRUE(b->instanceFlags & INSTANCE_FLAG_MARKED);
    EXPECT_FALSE(a->instanceFlags & INSTANCE_FLAG_MARKED);
    EXPECT_EQ(a->layer, -1);
    int destroys = 0;
    for (const std::string& line : roomgame::Trace()) destroys += line == "obj:1,0";
    EXPECT_EQ(destroys, 1);
}

TEST_F(Manager, TheTargetRoomIsTheDefinitionUnlessARunningRoomIsKept) {
    // Room 1 is neither running nor kept; room 0 runs but is not persistent.
    for (int32_t index : {1, 0}) {
        SetTargetRoomIndex(index);
        RoomLayers* target = GetTargetRoom();
        EXPECT_EQ(target, Room_Get(index)->layers);
        AddLayer(target, 7, "Added");
    }
    SetTargetRoomIndex(-1);
    EXPECT_EQ(GetTargetRoom(), Current());
    EXPECT_EQ(Named("Added"), nullptr);  // not in the running room
    Room_SetPendingChange(1);
    Run_ChangeRoom();
    ASSERT_NE(Named("Added"), nullptr);
    EXPECT_EQ(Named("Added")->depth, 7);
}

TEST(CarriedInstances, KeepTheirNamedLayerInTheNextRoom) {
    World w;
    w.Load(Manifest(R"([
      {"name": "rm_a", "record_version": 2, "instances": [{"object": "obj", "id": 100001}],
       "layers": [{"name": "Keep", "id": 1, "type": "instances", "depth": 30, "instances": [100001]}]},
      {"name": "rm_b", "record_version": 2, "layers": [{"name": "Other", "id": 2, "type": "assets", "depth": 1}]}])"));
    w.AddObject("obj", -1, {}, true);
    w.LoadObjects();
    w.Start(0);
    CInstance* kept = Instance_FindById(100001);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->layer, 1);
    Room_SetPendingChange(1);
    Run_ChangeRoom();
    ASSERT_EQ(Room_CurrentIndex(), 1);
    CRoomLayer* keep = Named("keep");
    ASSERT_NE(keep, nullptr);  // made again by name in the room that lacked it
    EXPECT_FALSE(keep->dynamic);
    EXPECT_EQ(kept->layer, keep->id);
    EXPECT_EQ(InstanceIds(keep), (std::vector<int32_t>{100001}));
    EXPECT_EQ(Depths(Current()), (std::vector<int32_t>{1, 30}));
}

TEST(LayerIdsDeathTest, TheFirstElementIsZeroAndRunTimeLayersFollowTheRoomData) {
    EXPECT_IN_FRESH_PROCESS({
        World w;
        w.Load(Manifest(kRooms));
        EXPECT_EQ(Room_Get(0)->layers->first->id, 2);
        CRoom fresh;
        CRoomLayer* layer = AddLayer(fresh.layers, 0, nullptr);
        EXPECT_EQ(layer->id, 43);  // the highest id of the room data is 42
        EXPECT_EQ(AddNewElement(fresh.layers, layer, ElementPool_Take(eLayerElement_Sprite), false), 0);
    });
}

}  // namespace
}  // namespace VH_UNITY_ID
