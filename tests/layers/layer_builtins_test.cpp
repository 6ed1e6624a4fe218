// The layer built-ins' registration and the whole-layer built-ins, called by name on a started room.
#include <cstdio>

#include "runner/core/instance.h"
#include "runner/core/instance_lists.h"
#include "runner/layers/layer_draw_state.h"
#include "runner/layers/layer_script_instance.h"
#include "runner/shell/instance_commands.h"
#include "runner/shell/room_run.h"
#include "tests/layers/layer_builtins_fixture.h"

namespace VH_UNITY_ID {

namespace {
using namespace layertest;

TEST_F(LayerBuiltins, RegistrationEntersTheNamesInOrderWithTheirCounts) {
    Start();
    ASSERT_EQ(Builtin_Count(), 224 + 66);  // the layer rows, then the flex panel rows
    struct Row {
        int position;
        const char* name;
        int argCount;
    } rows[] = {
        {0, "layer_get_id", 1},           {3, "layer_create", 2},
        {37, "layer_get_forced_depth", 0}, {38, "layer_background_get_id", 1},
        {53, "layer_background_change", 2}, {64, "layer_background_get_speed", 1},
        {65, "layer_sprite_get_id", 2},   {89, "instance_activate_layer", 1},
        {91, "layer_tilemap_get_id", 1},  {100, "tileset_get_texture", 1},
        {103, "tileset_get_info", 1},     {104, "tilemap_get_tileset", 1},
        {119, "draw_tile", 5},            {121, "tilemap_get_global_mask", 0},
        {134, "tile_get_rotate", 1},      {135, "layer_tile_exists", 2},
        {155, "layer_tile_get_visible", 1}, {156, "layer_instance_get_instance", 1},
        {157, "layer_sequence_create", 4}, {183, "sequence_instance_exists", 1},
        {184, "layer_text_get_id", 2},    {222, "layer_text_get_frameh", 1},
        {223, "layer_text_get_wrap", 1},
    };
    for (const Row& r : rows) {
        const BuiltinFunctionEntry* e = Builtin_EntryAt(r.position);
        ASSERT_NE(e, nullptr);
        EXPECT_STREQ(e->name, r.name) << r.position;
        EXPECT_EQ(e->argCount, r.argCount) << r.name;
    }
    // Every row has a handler; only the four tileset rows wait for their subsystems.
    int unavailable = 0;
    for (int i = 0; i < Builtin_Count(); ++i)
        if (Builtin_EntryAt(i)->handler == &Builtin_Unavailable) ++unavailable;
    EXPECT_EQ(unavailable, 4);
    EXPECT_EQ(Call("tileset_get_info", {N(0)}).error, "tileset_get_info() is not available in this runner yet");
    // Two names, one handler, one name in its reports.
    EXPECT_EQ(Builtin_EntryAt(52)->handler, Builtin_EntryAt(53)->handler);
    for (const char* name : {"layer_background_sprite", "layer_background_change"})
        EXPECT_EQ(Call(name, {N(0)}).error, "layer_background_sprite() - wrong number of arguments") << name;
}

TEST_F(LayerBuiltins, CreatedLayersAreNamedPlacedAndFound) {
    Start();
    const Called a = Call("layer_create", {N(100)});
    const Called b = Call("layer_create", {N(100)});
    ASSERT_TRUE(a.IsRef(kLayerRef));
    char expected[32];
    std::snprintf(expected, sizeof expected, "_layer_%x", a.RefIndex());
    EXPECT_EQ(Call("layer_get_name", {Ref(kLayerRef, a.RefIndex())}).Text(), expected);
    EXPECT_EQ(Call("layer_get_id", {S(expected)}).RefIndex(), a.RefIndex());
    // The room-data layer of depth 100 first, then the two in creation order.
    EXPECT_EQ(Call("layer_get_id_at_depth", {N(100)}).Items(), (std::vector<double>{3, double(a.RefIndex()), double(b.RefIndex())}));
    EXPECT_EQ(Call("layer_get_id", {S("BACKGROUND")}).RefIndex(), 5);
    EXPECT_EQ(Call("layer_get_id", {S("nope")}).RefIndex(), -1);

    // Draw space from the name: "gui_gui_layer" anywhere is GUI, "gui_layer" is the view port,
    // capitals count for nothing.
    struct Case {
        const char* name;
        int32_t space;
    } cases[] = {{"my_gui_layer_x", eLayerDrawSpace_ViewPort},
                 {"gui_gui_layer_top", eLayerDrawSpace_GUI},
                 {"GUI_LAYER", eLayerDrawSpace_Room}};
    for (const Case& c : cases) {
        const int32_t id = Call("layer_create", {N(0), S(c.name)}).RefIndex();
        EXPECT_EQ(RoomLayerManager::GetLayerFromID(Current(), id)->drawSpace, c.space) << c.name;
    }

    // A depth only a dynamic layer has gives [-1]; layer_get_all leaves dynamic layers out.
    CInstance* i = Room_Current()->CreateInstanceAtDepth(0, 0, 777, 0);
    ASSERT_NE(i, nullptr);
    EXPECT_EQ(Call("layer_get_id_at_depth", {N(777)}).Items(), std::vector<double>{-1});
    for (double id : Call("layer_get_all").Items()) EXPECT_FALSE(RoomLayerManager::GetLayerFromID(Current(), int32_t(id))->dynamic);
    EXPECT_EQ(Call("layer_create").error, "layer_create() - must have at least 1 argument");
}

TEST_F(LayerBuiltins, TheTargetRoomTakesNewLayersUntilReset) {
    Start();
    Call("layer_set_target_room", {N(1)});
    EXPECT_EQ(Real("layer_get_target_room"), 1);
    const int32_t id = Call("layer_create", {N(0), S("late")}).RefIndex();
    EXPECT_NE(RoomLayerManager::GetLayerFromID(Room_Get(1)->layers, id), nullptr);
    EXPECT_EQ(RoomLayerManager::GetLayerFromID(Current(), id), nullptr);
    Call("layer_reset_target_room");
    EXPECT_EQ(Real("layer_get_target_room"), -1);
    EXPECT_EQ(Real("layer_exists", {S("late")}), 0);
}

TEST_F(LayerBuiltins, SettersAndGettersOfALayer) {
    Start();
    struct Case {
        const char* setter;
        const char* getter;
        double value;
    } cases[] = {{"layer_x", "layer_get_x", 12.5},       {"layer_y", "layer_get_y", -3},
                 {"layer_hspeed", "layer_get_hspeed", 2}, {"layer_vspeed", "layer_get_vspeed", -1.5},
                 {"layer_shader", "layer_get_shader", 7}, {"layer_set_visible", "layer_get_visible", 0},
                 {"layer_depth", "layer_get_depth", 450}};
    for (const Case& c : cases) {
        EXPECT_EQ(Real(c.setter, {S("props"), N(c.value)}), -1) << c.setter;
        EXPECT_EQ(Real(c.getter, {Ref(kLayerRef, 6)}), c.value) << c.getter;
    }
    // Missing layers: silent defaults, or the line the built-in prints.
    EXPECT_EQ(Real("layer_get_x", {N(999)}), 0);
    const Called depth = Call("layer_get_depth", {N(999)});
    EXPECT_EQ(depth.Real(), -1);
    EXPECT_EQ(depth.console, "layer_get_depth() - layer not found in current room\n");
    EXPECT_EQ(Call("layer_get_visible", {N(999)}).console, "layer_get_visible() - could not find specified layer in current room\n");
    EXPECT_EQ(Call("layer_get_x", {N(6), N(1)}).error, "layer_get_x() - wrong number of arguments");
    // A reference of another type is a type error and finds nothing.
    EXPECT_EQ(Call("layer_get_depth", {Ref(kTilemapRef, 6)}).error, "layer_get_depth argument 1 incorrect type (tilemap) expecting a layer");
}

TEST_F(LayerBuiltins, DepthMovesBeforeOrAfterLayersOfTheNewDepth) {
    Start();
    // Depths: -100 hud, 100 Instances, 200 Props, 300 Floor, 400 background.
    Call("layer_depth", {S("background"), N(200)});  // up: before Props
    EXPECT_EQ(Depths(Current()), (std::vector<int32_t>{-100, 100, 200, 200, 300}));
    EXPECT_EQ(Current()->first->next->next->id, 5);
    Call("layer_depth", {S("Instances"), N(300)});  // down: after Floor
    EXPECT_EQ(Current()->last->id, 3);
    // Its instances take the depth and wait in the depth-change list.
    CInstance* i = Instance_FindById(100001);
    EXPECT_EQ(i->depth, 300.0f);
    EXPECT_NE(std::find(Instance_DepthChangeList().begin(), Instance_DepthChangeList().end(), i),
              Instance_DepthChangeList().end());
}

TEST_F(LayerBuiltins, ForcedDepthIsClamped) {
    Start();
    Call("layer_force_draw_depth", {N(1), N(20000)});
    EXPECT_EQ(Real("layer_get_forced_depth"), 16000);
    EXPECT_EQ(Real("layer_is_draw_depth_forced"), 1);
    Call("layer_force_draw_depth", {N(0), N(-5)});
    EXPECT_EQ(Real("layer_is_draw_depth_forced"), 0);
    EXPECT_EQ(Call("layer_force_draw_depth", {N(1)}).error, "layer_force_draw_depth() - takes two parameters");
    Layer_DrawState().depthForced = false;
    Layer_DrawState().forcedDepth = 0;
}

TEST_F(LayerBuiltins, ElementsAndTheInstancesTheyHold) {
    Start();
    CRoomLayer* props = Named("Props");
    const std::vector<int32_t> ids = Ids(props);
    std::vector<double> expected(ids.begin(), ids.end());
    EXPECT_EQ(Call("layer_get_all_elements", {S("props")}).Items(), expected);
    const int32_t sprite = OfKind("Props", eLayerElement_Sprite)->id;
    EXPECT_EQ(Real("layer_get_element_type", {N(sprite)}), eLayerElement_Sprite);
    EXPECT_EQ(Real("layer_get_element_layer", {N(sprite)}), 6);
    EXPECT_EQ(Call("layer_get_element_type", {N(-7)}).console, "layer_get_element_type() - can't find specified element\n");
    EXPECT_EQ(Real("layer_instance_get_instance", {N(sprite)}), -4);

    // An instance element onto the GUI layer marks the instance, and back clears the marks.
    CInstance* i = Instance_FindById(100001);
    const int32_t element = Current()->instanceElements.Find(100001)->value->id;
    EXPECT_TRUE(Call("layer_instance_get_instance", {N(element)}).IsRef(kInstanceRef));
    Call("layer_element_move", {N(element), N(4)});
    EXPECT_EQ(i->layer, 4);
    EXPECT_EQ(i->instanceFlags & (INSTANCE_FLAG_SPACE1 | INSTANCE_FLAG_SPACE2), INSTANCE_FLAG_SPACE1 | INSTANCE_FLAG_SPACE2);
    EXPECT_EQ(InstanceIds(Named("gui_gui_layer_hud")), std::vector<int32_t>{100001});
    Call("layer_element_move", {N(element), Ref(kLayerRef, 3)});
    EXPECT_EQ(i->instanceFlags & (INSTANCE_FLAG_SPACE1 | INSTANCE_FLAG_SPACE2), 0u);
    EXPECT_EQ(Call("layer_element_move", {N(element), N(99)}).console, "layer_element_move() - can't find target layer\n");

    // layer_add_instance moves a live instance; an unknown one is an error.
    Call("layer_add_instance", {S("gui_gui_layer_hud"), N(100002)});
    EXPECT_EQ(Instance_FindById(100002)->layer, 4);
    EXPECT_EQ(InstanceIds(Named("gui_gui_layer_hud")), std::vector<int32_t>{100002});
    EXPECT_EQ(Call("layer_add_instance", {S("instances"), N(123456)}).error,
              "layer_add_instance() - could not find specified instance");
    Call("layer_add_instance", {S("instances"), N(100002)});

    // By object (with its children) and by instance id.
    struct Case {
        double which;
        bool has;
        const char* console;
    } cases[] = {{0, true, ""}, {1, true, ""}, {100002, true, ""}, {2, false, ""},
                 {123456, false, "layer_has_instance() - could not find specified instance\n"}};
    for (const Case& c : cases) {
        const Called r = Call("layer_has_instance", {S("instances"), N(c.which)});
        EXPECT_EQ(r.Kind(), uint32_t(KIND_BOOL));
        EXPECT_EQ(r.Real(), c.has ? 1 : 0) << c.which;
        EXPECT_EQ(r.console, c.console) << c.which;
    }
}

TEST_F(LayerBuiltins, DeactivatingALayerStopsAtTheFirstDeactivatedInstance) {
    Start();
    CInstance* a = Instance_FindById(100001);
    CInstance* b = Instance_FindById(100002);
    EXPECT_EQ(Real("instance_deactivate_layer", {S("instances")}), 0);
    EXPECT_TRUE(a->instanceFlags & INSTANCE_FLAG_DEACTIVATED);
    EXPECT_TRUE(b->instanceFlags & INSTANCE_FLAG_DEACTIVATED);
    const size_t pending = Instance_ActivationList().size();
    Call("instance_deactivate_layer", {S("instances")});
    EXPECT_EQ(Instance_ActivationList().size(), pending);  // nothing more to change
    Call("instance_activate_layer", {S("instances")});
    EXPECT_FALSE(a->instanceFlags & INSTANCE_FLAG_DEACTIVATED);
    EXPECT_FALSE(b->instanceFlags & INSTANCE_FLAG_DEACTIVATED);
}

TEST_F(LayerBuiltins, AScriptBeginStoresWhatItIsGivenAndRefusesTexts) {
    Start();
    // A refused text is stored; only a numeric one names a script, which the layer scripts' instance
    // is then made for.
    ASSERT_EQ(LayerScriptInstance_Get(), nullptr);
    Call("layer_script_begin", {S("props"), S("scr")});
    EXPECT_EQ(LayerScriptInstance_Get(), nullptr);
    EXPECT_EQ(Call("layer_script_begin", {S("props"), S("4")}).error, "layer_script_begin :: invalid script reference");
    EXPECT_NE(LayerScriptInstance_Get(), nullptr);
    EXPECT_EQ(Real("layer_script_begin", {S("props"), N(3)}), -1);
    EXPECT_EQ(Real("layer_get_script_begin", {S("props")}), 3);
    EXPECT_EQ(Call("layer_script_end", {S("props"), S("scr")}).error, "layer_script_end :: invalid script reference");
    EXPECT_EQ(Call("layer_get_script_end", {S("props")}).Text(), "scr");  // stored all the same
}

// Destroy events that destroy another instance and make a new one on the layer: the walk takes the
// layer's instance elements as they were, so the new instance stays and nothing is destroyed twice.
TEST_F(LayerBuiltins, DestroyingALayersInstancesWalksTheElementsAsTheyWere) {
    Start();
    Room_SetLastInstanceId(200000);
    int destroyed = 0;
    int32_t made = -1;
    roomgame::Actions()["obj:1,0"] = [&](CInstance* self) {
        ++destroyed;
        if (self->id != 100001) return;
        CInstance* other = Instance_FindById(100002);
        if (other) Command_Destroy(other);
        made = Room_Current()->CreateInstance(0, 0, 0, 3)->id;
    };
    Call("layer_destroy_instances", {S("instances")});
    EXPECT_EQ(destroyed, 2);  // 100001, then 100002 from its event; the new one is spared
    EXPECT_EQ(InstanceIds(Named("instances")), std::vector<int32_t>{made});
    EXPECT_EQ(Call("layer_destroy_instances", {N(999)}).console, "layer_destroy_instances() - can't find specified layer\n");
}

}  // namespace
}  // namespace VH_UNITY_ID
