// The room built-ins through the call gate over rooms of a tool-written game, read by the runner's
// chunk readers with their layers and the cameras of their views: the info struct, views and
// cameras, placed instances, and rooms added, duplicated and assigned at run time.
#include <gtest/gtest.h>

#include <string>

#include "runner/assets/resource_builtins.h"
#include "runner/core/builtin_table.h"
#include "runner/core/object_table.h"
#include "runner/core/runtime_errors.h"
#include "runner/draw/camera.h"
#include "runner/draw/camera_manager.h"
#include "runner/draw/camera_wiring.h"
#include "runner/shell/chunk_dispatch.h"
#include "runner/shell/loaded_game.h"
#include "runner/shell/room.h"
#include "runner/shell/room_run.h"
#include "tests/assets/resource_calls.h"
#include "tests/assets/struct_reading.h"
#include "tools/gamedata/manifest.h"
#include "runner/core/core_state.h"

namespace VH_UNITY_ID {

using assettest::Element;
using assettest::Member;
using restest::CallBuiltin;

namespace {

// The type word that Room() pairs with a slot index to make a room argument. Object references
// below carry 0x1000000 in the same place and instance references 0x4000001.
constexpr uint32_t kRoomRef = 0x1000003;

// Room 0 follows its placed instance in view 0 and has a tilemap whose runs are 0x83 5, 0x02 1 2,
// 0x81 0.
constexpr const char* kManifest = R"({"general": {"name": "RoomTest"},
  "objects": [{"name": "obj_cook"}],
  "rooms": [{"name": "rm_kitchen", "width": 320, "height": 240, "persistent": true, "flags": 1,
             "views": [{"visible": true, "view": [0, 0, 160, 120], "port": [0, 0, 320, 240], "border": [32, 32],
                        "speed": [-1, -1], "follow": 100001}],
             "instances": [{"x": 10, "y": 20, "object": "obj_cook", "scale_x": 2}],
             "layers": [{"name": "Floor", "type": "tilemap", "depth": 100,
                         "tilemap": {"tileset": 0, "width": 4, "height": 2, "tiles": [5, 5, 5, 5, 1, 2, 0, 0]}},
                        {"name": "Instances", "depth": 0, "instances": [100001]}]},
            {"name": "rm_shop", "width": 100}]
})";

// The members room_get_info gives even with its optional parts switched off. The id lists are
// compared whole, so a scalar added to the struct has to be added here too.
const char* const kScalars[] = {"width", "height", "persistent", "colour", "creationCode", "physicsWorld",
                                "physicsGravityX", "physicsGravityY", "physicsPixToMeters", "enableViews",
                                "clearDisplayBuffer", "clearViewportBackground"};

// The expected member names of an info struct: the scalars first, then the optional parts in the
// order the caller lists them.
std::vector<const char*> With(std::initializer_list<const char*> more) {
    std::vector<const char*> names(std::begin(kScalars), std::end(kScalars));
    names.insert(names.end(), more);
    return names;
}

// Each test starts from a game freshly built from kManifest, so a test may change rooms freely.
// Everything loaded sits in global state, which is why TearDown has to undo what SetUp did.
class RoomBuiltins : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(&Camera_ShellHooks(), nullptr);
        // Comes before the chunks are processed, because loading a room makes the cameras of its
        // views and they must start from an empty manager.
        CameraManager::Reset();
        Runner_LoadedGame().data = GameDataFile::FromBytes(GameData_BuildFromManifestText(kManifest));
        Runner_GetHeaderInformation(Runner_LoadedGame());
        ASSERT_TRUE(GameData_ProcessChunks(Runner_LoadedGame()));
        Error_SetVariableTablesExist(false);  // raised errors are recorded, not thrown
        Core_State().errors.showDialogs = false;
        // Rows left by an earlier test go before the resource functions are registered.
        Builtin_FreeTable();
        ResourceFunctions_Init();
    }
    void TearDown() override {
        Builtin_FreeTable();
        Core_State().errors.showDialogs = true;
        Room_FreeAll();  // the definitions point into the data: they go first
        Object_FreeAll();
        Runner_LoadedGame() = LoadedGame{};
        CameraManager::Reset();
    }
    // After the room come on/off switches: the third argument is for instances, the fifth for
    // layer elements and the sixth for tilemap tiles, with views and layers on the second and
    // fourth. A switch left out counts as on, so Info({Room(0)}) gives every part.
    static restest::Call Info(std::vector<restest::Arg> args) { return CallBuiltin("room_get_info", std::move(args)); }
    static LocalValue Room(int32_t index) { return restest::Ref(kRoomRef, index); }
};

// Switches parts off step by step and compares the whole member list each time, so an extra member
// fails as well as a missing one.
TEST_F(RoomBuiltins, InfoGivesTheAskedPartsInOrder) {
    const restest::Call scalars = Info({Room(0), 0.0, 0.0, 0.0});
    ASSERT_EQ(scalars.error, "");
    EXPECT_EQ(assettest::MemberIds(scalars.value.get()), assettest::NameIds(With({})));
    EXPECT_EQ(Member(scalars.value.get(), "width")->real, 320);
    // The flag has the bool kind, yet its value is still read through the real field, as the next
    // check does.
    EXPECT_EQ(RValue_Kind(Member(scalars.value.get(), "persistent")), uint32_t(KIND_BOOL));
    EXPECT_EQ(Member(scalars.value.get(), "persistent")->real, 1);
    EXPECT_EQ(Member(scalars.value.get(), "creationCode")->real, -1);

    // Views, instances and layers on, layer elements off: the layer structs below must then have
    // no "elements" member.
    const restest::Call noElements = Info({Room(0), 1.0, 1.0, 1.0, 0.0});
    EXPECT_EQ(assettest::MemberIds(noElements.value.get()), assettest::NameIds(With({"views", "layers", "instances"})));
    // Points into the struct held by noElements, so that Call has to outlive each pointer taken
    // from it.
    const RValue* layers = Member(noElements.value.get(), "layers");
    ASSERT_EQ(assettest::Length(layers), 2);
    EXPECT_EQ(assettest::MemberIds(Element(layers, 0)),
              assettest::NameIds({"id", "name", "depth", "xoffset", "yoffset", "hspeed", "vspeed", "visible",
                                  "beginScript", "endScript", "effect", "effectEnabled", "effectToBeEnabled",
                                  "shaderID"}));
    // In the room's layer order: by depth.
    EXPECT_EQ(RValueString_Text(Member(Element(layers, 0), "name")->str), std::string("Instances"));
    EXPECT_EQ(RValueString_Text(Member(Element(layers, 1), "name")->str), std::string("Floor"));

    // The game has rooms 0 and 1, so the maximum in the message is the room count, not the last
    // index. The error is recorded and the call still returns, with undefined.
    const restest::Call none = Info({Room(7)});
    EXPECT_EQ(RValue_Kind(none.value.get()), uint32_t(KIND_UNDEFINED));
    EXPECT_EQ(none.error, "room_get_info argument 1 invalid reference to (room) - requested 7 max is 2");
}

// Follows packed and encoded values from the manifest to the struct: references as 64-bit words,
// run-coded tiles as a flat array, and objects by name.
TEST_F(RoomBuiltins, InfoDecodesViewsElementsTilesAndInstances) {
    const restest::Call info = Info({Room(0)});
    const RValue* view = Element(Member(info.value.get(), "views"), 0);
    const RValue* object = Member(view, "object");
    ASSERT_EQ(RValue_Kind(object), uint32_t(KIND_INT64));
    // The type word is the high half and the instance id the low half: 100001 is 0x186A1, so the
    // whole is 0x04000001000186A1.
    EXPECT_EQ(uint64_t(object->i64), (uint64_t(0x4000001) << 32) | 100001u);
    EXPECT_EQ(Member(view, "wport")->real, 320);
    EXPECT_EQ(Member(view, "cameraID")->real, Room_Get(0)->views[0].camera);
    // The manifest describes one view, but view 1 is there with its defaults. Its high word is the
    // object type, not the instance type that view 0 has.
    EXPECT_EQ(uint64_t(Member(Element(Member(info.value.get(), "views"), 1), "object")->i64),
              0x01000000FFFFFFFFull) << "a view following nothing: the object bits of -1";

    // Layer 1 is the tilemap, since the layers are sorted by depth and Floor at 100 comes after
    // Instances at 0.
    const RValue* tilemap = Element(Member(Element(Member(info.value.get(), "layers"), 1), "elements"), 0);
    EXPECT_EQ(Member(tilemap, "type")->real, 5);
    // Tileset 0 leaves the low half zero, so just the type word shows.
    EXPECT_EQ(uint64_t(Member(tilemap, "tileset_index")->i64), uint64_t(0x100000D) << 32);
    const RValue* tiles = Member(tilemap, "tiles");
    ASSERT_EQ(assettest::Length(tiles), 8);
    std::vector<int64_t> words;
    for (int32_t i = 0; i < 8; ++i) {
        EXPECT_EQ(RValue_Kind(Element(tiles, i)), uint32_t(KIND_INT64));
        words.push_back(Element(tiles, i)->i64);
    }
    // A count byte with the high bit set repeats the next tile (low bits + 1) times, otherwise
    // that many tiles follow as they are. 0x83 5 gives four 5s, 0x02 1 2 gives 1 and 2, 0x81 0
    // gives two 0s: 4 + 2 + 2 = 8 tiles, the 4 x 2 map.
    EXPECT_EQ(words, (std::vector<int64_t>{5, 5, 5, 5, 1, 2, 0, 0}));
    const RValue* placed = Element(Member(Element(Member(info.value.get(), "layers"), 0), "elements"), 0);
    EXPECT_EQ(uint64_t(Member(placed, "inst_id")->i64), (uint64_t(0x4000001) << 32) | 100001u);
    const restest::Call noTiles = Info({Room(0), 1.0, 1.0, 1.0, 1.0, 0.0});
    const RValue* bare = Element(Member(Element(Member(noTiles.value.get(), "layers"), 1), "elements"), 0);
    // Member gives null for a name the struct lacks, so this checks that the member is absent, not
    // that it is empty.
    EXPECT_EQ(Member(bare, "tiles"), nullptr) << "tiles only on request";
    EXPECT_EQ(Member(bare, "width")->real, 4);

    const RValue* instance = Element(Member(info.value.get(), "instances"), 0);
    EXPECT_EQ(RValueString_Text(Member(instance, "object_index")->str), std::string("obj_cook"));
    EXPECT_EQ(Member(instance, "xscale")->real, 2);
    EXPECT_EQ(Member(instance, "creation_code")->real, -1);
}

// Sets values through the built-ins and reads them back, partly through the getters and partly
// from the room definition, for views at and beyond the ends of the range 0 to 7.
TEST_F(RoomBuiltins, ViewsAndCamerasOfAView) {
    const double camera = Room_Get(0)->views[0].camera;
    ASSERT_NE(camera, -1) << "the view's camera was made with the room";
    EXPECT_EQ(CallBuiltin("room_get_camera", {Room(0), 0.0}).Real(), camera);
    // One past the last view and one before the first: both answer -1 instead of reading outside
    // the array.
    for (double bad : {8.0, -1.0}) EXPECT_EQ(CallBuiltin("room_get_camera", {Room(0), bad}).Real(), -1);
    CallBuiltin("room_set_camera", {Room(0), 2.0, 42.0});
    EXPECT_EQ(CallBuiltin("room_get_camera", {Room(0), 2.0}).Real(), 42);

    // After the view number come visible, x, y, width and height, the order in which the getter
    // returns them.
    CallBuiltin("room_set_viewport", {Room(0), 1.0, 1.0, 5.0, 6.0, 70.0, 80.0});
    EXPECT_EQ(assettest::Reals(CallBuiltin("room_get_viewport", {Room(0), 1.0}).value.get()),
              (std::vector<double>{1, 5, 6, 70, 80}));
    CallBuiltin("room_set_viewport", {Room(0), 8.0, 1.0, 1.0, 1.0, 1.0, 1.0});
    EXPECT_EQ(assettest::Reals(CallBuiltin("room_get_viewport", {Room(0), 0.0}).value.get()),
              (std::vector<double>{1, 0, 0, 320, 240})) << "view 8 is none";
    // The last real view keeps its default width. Had view 8 been clamped to 7, this would be 1.
    EXPECT_EQ(Room_Get(0)->views[7].portWidth, 640);
    const restest::Call missing = CallBuiltin("room_get_viewport", {Room(9), 0.0});
    EXPECT_EQ(assettest::Reals(missing.value.get()), (std::vector<double>{0, 0, 0, 0, 0}));

    CallBuiltin("room_set_width", {Room(1), 500.0});
    CallBuiltin("room_set_height", {Room(1), 400.0});
    CallBuiltin("room_set_persistent", {Room(1), 1.0});
    // The second number is the show flag, checked as showColour at the end.
    CallBuiltin("room_set_background_colour", {Room(1), 255.0, 0.0});
    CallBuiltin("room_set_view_enabled", {Room(1), 1.0});
    // Kept in a named variable because info points into its struct.
    const restest::Call call = Info({Room(1), 0.0, 0.0, 0.0});
    const RValue* info = call.value.get();
    EXPECT_EQ(Member(info, "width")->real, 500);
    EXPECT_EQ(Member(info, "height")->real, 400);
    EXPECT_EQ(Member(info, "persistent")->real, 1);
    EXPECT_EQ(Member(info, "colour")->real, 255);
    EXPECT_EQ(Member(info, "enableViews")->real, 1);
    EXPECT_FALSE(Room_Get(1)->showColour);
}

// Covers the ids, the defaults and the truncated positions of instances added to a room
// definition, then the clearing of the list.
TEST_F(RoomBuiltins, PlacedInstancesAreAddedAndCleared) {
    // A missing room still gives an instance reference, with index -1: the low half is 0xFFFFFFFF.
    const restest::Call none = CallBuiltin("room_instance_add", {Room(9), 1.0, 2.0, 0.0});
    ASSERT_EQ(RValue_Kind(none.value.get()), uint32_t(KIND_REF));
    EXPECT_EQ(uint64_t(none.value.get()->i64), 0x04000001FFFFFFFFull);

    // Fixes the counter so that the ids are known: the two additions below take 200001 and 200002.
    Room_SetLastInstanceId(200000);
    const restest::Call first = CallBuiltin("room_instance_add", {Room(0), 30.7, 40.2, restest::Ref(0x1000000, 0)});
    EXPECT_EQ(first.RefType(), 0x4000001u);
    // The object may also be a plain number instead of a reference.
    const restest::Call second = CallBuiltin("room_instance_add", {Room(0), 0.0, 0.0, 0.0});
    EXPECT_EQ(second.RefIndex(), first.RefIndex() + 1) << "each takes the next id";
    EXPECT_EQ(first.RefIndex(), 200001) << "one above the counter";

    const restest::Call info = Info({Room(0), 0.0, 1.0, 0.0});
    const RValue* instances = Member(info.value.get(), "instances");
    ASSERT_EQ(assettest::Length(instances), 3);
    // Index 0 is the instance placed by the manifest; added ones follow it. Its position 30.7,
    // 40.2 is cut to whole numbers, 30 and 40.
    const RValue* added = Element(instances, 1);
    EXPECT_EQ(Member(added, "x")->real, 30);
    EXPECT_EQ(Member(added, "y")->real, 40);
    EXPECT_EQ(uint64_t(Member(added, "id")->i64), (uint64_t(0x4000001) << 32) | uint32_t(first.RefIndex()));
    const struct {
        const char* name;
        double value;
    } fields[] = {{"xscale", 1}, {"yscale", 1}, {"image_speed", 1}, {"image_index", 0}, {"colour", 0xFFFFFFFFu},
                  {"angle", 0},  {"creation_code", -1}, {"pre_creation_code", -1}};
    for (const auto& f : fields) EXPECT_EQ(Member(added, f.name)->real, f.value) << f.name;

    // Clears the manifest's instance too, not just the added ones.
    CallBuiltin("room_instance_clear", {Room(0)});
    EXPECT_EQ(assettest::Length(Member(Info({Room(0), 0.0, 1.0, 0.0}).value.get(), "instances")), 0);
}

// New rooms take the next free slot, so the expected indices depend on the order of the calls: two
// additions give 2 and 3, the duplicate 4.
TEST_F(RoomBuiltins, RoomsAreAddedDuplicatedAndAssigned) {
    const double a = CallBuiltin("room_add", {}).Real(), b = CallBuiltin("room_add", {}).Real();
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 3);
    EXPECT_EQ(CallBuiltin("room_get_name", {Room(3)}).Text(), "__newroom3");
    EXPECT_EQ(Room_Get(3)->speed, 30);
    EXPECT_TRUE(Room_Get(3)->records.empty());
    EXPECT_EQ(CallBuiltin("room_exists", {Room(3)}).Real(), 1);

    // The failed copy uses up no slot, as the next one still gets 4.
    EXPECT_EQ(CallBuiltin("room_duplicate", {Room(9)}).Real(), -1);
    const double copy = CallBuiltin("room_duplicate", {Room(0)}).Real();
    ASSERT_EQ(copy, 4);
    const CRoom* dup = Room_Get(4);
    EXPECT_EQ(dup->name, "__newroom4");
    EXPECT_EQ(dup->width, 320);
    EXPECT_EQ(dup->records.size(), 1u);
    const int32_t camera = dup->views[0].camera;
    ASSERT_NE(camera, -1);
    EXPECT_NE(camera, Room_Get(0)->views[0].camera) << "a camera of its own";
    // Letting a room's cloned cameras go leaves the copy's.
    CameraManager::EndRoom();
    // The duplicate's camera has to survive the end of a room, since the definition goes on
    // referring to it by id.
    EXPECT_NE(CameraManager::GetCamera(camera), nullptr);

    const restest::Call bad = CallBuiltin("room_assign", {Room(1), Room(9)});
    EXPECT_EQ(bad.error, "Error assigning a room.");
    CallBuiltin("room_assign", {Room(1), Room(0)});
    EXPECT_EQ(Room_Get(1)->width, 320);
    EXPECT_EQ(Room_Get(1)->name, "rm_shop") << "the slot keeps its name";
    EXPECT_TRUE(Room_Get(1)->active.empty()) << "a definition holds no live instances";
    // The name was not copied along with the contents, so the lookup still finds slot 0.
    EXPECT_EQ(Room_FindByName("rm_kitchen"), 0);
    // Source and target are one room here; a copy that emptied its target first would lose the
    // width.
    CallBuiltin("room_assign", {Room(0), Room(0)});
    EXPECT_EQ(Room_Get(0)->width, 320) << "onto itself";
}

}  // namespace
}  // namespace VH_UNITY_ID
