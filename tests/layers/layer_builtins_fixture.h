#pragma once
// The layer built-ins registered as "Quobble.." registers them, called by name through the call
// gate on a tool-written room started by the runner. Errors are delivered (not thrown), so a call
// gives its result, its error text and the console lines it printed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runner/core/builtin_table.h"
#include "runner/core/rvalue_array.h"
#include "runner/core/rvalue_local.h"
#include "runner/core/rvalue_string.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/standins/error_context.h"
#include "runner/layers/layer_builtins.h"
#include "runner/shell/prepare_steps.h"
#include "tests/layers/layer_world.h"
#include "tests/support/console_capture.h"
#include "runner/core/core_state.h"

namespace layertest {

inline RValue N(double d) {
    RValue v{};
    v.real = d;
    v.kind = KIND_NUMBER;
    return v;
}
inline RValue Ref(uint32_t type, int32_t index) {
    RValue v{};
    v.i64 = int64_t((uint64_t(type) << 32) | uint32_t(index));
    v.kind = KIND_REF;
    return v;
}
inline RValue Undefined() {
    RValue v{};
    v.kind = KIND_UNDEFINED;
    return v;
}
constexpr uint32_t kLayerRef = 0x8000006, kTilemapRef = 0x100000C, kFontRef = 0x1000006, kInstanceRef = 0x4000001;

// A call's outcome: the result, the error raised ("" for none) and the console lines printed.
struct Called {
    LocalValue value;
    std::string error;
    std::string console;

    double Real() const { return Kind() == KIND_INT32 ? value.get()->i32 : value.get()->real; }
    uint32_t Kind() const { return RValue_Kind(value.get()); }
    int32_t RefIndex() const { return int32_t(uint32_t(value.get()->i64)); }
    bool IsRef(uint32_t type) const { return Kind() == KIND_REF && uint32_t(value.get()->i64 >> 32) == type; }
    std::string Text() const { return Kind() == KIND_STRING ? RValueString_Text(value.get()->str) : "<not a string>"; }
    // The items of an array result: numbers as their value, references as their index.
    std::vector<double> Items() const {
        std::vector<double> out;
        if (Kind() != KIND_ARRAY) return out;
        const RValueArray* a = value.get()->arr;
        for (int32_t i = 0; i < a->length; ++i) {
            const RValue& v = a->elements[i];
            out.push_back(RValue_Kind(&v) == KIND_REF ? double(int32_t(uint32_t(v.i64))) : v.real);
        }
        return out;
    }
};

// Room 0: instances 100001 (obj) and 100002 (child) on "Instances"; a GUI layer; a background
// layer; an assets layer with a named sprite, text and sequence and a tile; a tilemap of tileset
// 1. Room 1 (not entered): one tilemap of tileset 1 whose cells are in the game data.
inline const char* kRooms = R"([
  {"name": "rm_main", "record_version": 2,
   "instances": [{"object": "obj", "id": 100001}, {"object": "child", "id": 100002}],
   "layers": [
    {"name": "Instances", "id": 3, "type": "instances", "depth": 100, "instances": [100001, 100002]},
    {"name": "gui_gui_layer_hud", "id": 4, "type": "instances", "depth": -100},
    {"name": "background", "id": 5, "type": "background", "depth": 400, "background": {"sprite": 3}},
    {"name": "Props", "id": 6, "type": "assets", "depth": 200,
     "assets": {"tiles": [{"x": 8, "y": 16, "sprite": 2, "width": 16, "height": 16}],
                "sprites": [{"name": "lamp", "sprite": 4, "x": 10, "y": 20}],
                "sequences": [{"name": "intro", "sequence": 0}],
                "texts": [{"name": "sign", "text": "Kavrasto", "font": 0}]}},
    {"name": "Floor", "id": 7, "type": "tilemap", "depth": 300,
     "tilemap": {"tileset": 1, "width": 3, "height": 2, "tiles": [5, 5, 5, 6, 7, 7]}}]},
  {"name": "rm_other", "record_version": 2, "layers": [
    {"name": "Far", "id": 20, "type": "tilemap", "depth": 0,
     "tilemap": {"tileset": 1, "width": 2, "height": 2, "tiles": [1, 2, 3, 4]}}]}])";

struct LayerBuiltins : ::testing::Test {
    // Loads the rooms, replaces the manifest's objects with the test game's and starts room 0.
    void Start(const std::string& rooms = kRooms, int32_t room = 0) {
        StartGame(R"({"version": 17, "general": {"name": "layers"}, "objects": [{"name": "obj"}, {"name": "child"}],
                   "rooms": )" + rooms + "}",
                  {{"obj", -1, {{1, 0}}}, {"child", 0, {}}}, room);
    }
    // The test game's objects: name, parent index and events {type, number}.
    struct TestObject {
        const char* name;
        int32_t parent;
        std::vector<std::pair<int, int>> events;
    };
    // Loads the manifest, replaces its objects with these and starts the room, with the layer
    // built-ins registered; with prepare, the areas' preparation steps run before, as a game's do.
    void StartGame(const std::string& manifest, const std::vector<TestObject>& objects, int32_t room = 0,
                   bool prepare = false) {
        w.Load(manifest);
        for (const TestObject& o : objects) w.AddObject(o.name, o.parent, o.events);
        w.LoadObjects();
        if (prepare)
            for (GamePrepareStep step : PrepareSteps_All()) step();
        w.Start(room);
        Error_SetVariableTablesExist(false);
        Core_State().errors.showDialogs = false;
        Builtin_FreeTable();
        RoomLayerManager::RegisterBuiltins();
    }
    void TearDown() override {
        Builtin_FreeTable();
        Core_State().errors.showDialogs = true;
    }

    Called Call(const char* name, std::vector<RValue> args = {}, QBObjectBase* self = nullptr) {
        Called out;
        int id = -1;
        EXPECT_TRUE(Function_ResolveName(name, &id)) << name;
        std::vector<RValue*> pointers;
        for (RValue& a : args) pointers.push_back(&a);
        vhtest::ConsoleCapture console;
        Core_State().errors.occurred = false;
        RValue result{};
        result.kind = KIND_UNDEFINED;
        Builtin_CallByIndex(self, self, &result, int(args.size()), id, pointers.data());
        out.value = result;
        RValue_Destroy(&result);
        out.error = Core_State().errors.occurred ? Error_LastText() : "";
        out.console = console.Text();
        // A delivered error would end the game: this one goes on.
        Core_State().errors.ending = false;
        Room_SetPendingChange(-1);
        for (RValue& a : args) RValue_Destroy(&a);
        return out;
    }
    // The first element of that kind on the named layer.
    static CRoomLayerElement* OfKind(const char* layer, int32_t kind) {
        for (CRoomLayerElement* e = Named(layer)->firstElement; e; e = e->next)
            if (e->kind == kind) return e;
        ADD_FAILURE() << "no element of kind " << kind << " on " << layer;
        return nullptr;
    }
    double Real(const char* name, std::vector<RValue> args = {}) { return Call(name, std::move(args)).Real(); }
    // A string argument (the call releases it).
    static RValue S(const char* text) {
        RValue v{};
        RValue_InitString(&v, text);
        return v;
    }

    World w;
};

}  // namespace layertest
