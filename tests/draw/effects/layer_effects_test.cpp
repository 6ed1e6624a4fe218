// Effects of room layers through the game's own path: made at game start from the layers' effect
// data and names, stepped by the frame update, told of room starts and ends, switched by
// layer_enable_fx, and set, read and cleared through the fx built-ins.
#include "runner/core/gc.h"
#include "runner/core/rvalue_array.h"
#include "runner/core/rvalue_convert.h"
#include "runner/core/rvalue_string.h"
#include "runner/shell/event_dispatch.h"
#include "tests/draw/effects/effects_fixture.h"

namespace VH_UNITY_ID {

namespace {
using namespace fxtest;
using vhgfx::CallResult;
using vhgfx::Num;

// "snow <hook>", with the event number for the layer hooks.
void Note(const char* hook) { roomgame::Trace().push_back(std::string("snow ") + hook); }
void Step(RValue*, QBObjectBase*, QBObjectBase*, int, RValue*) { Note("step"); }
void RoomStart(RValue*, QBObjectBase*, QBObjectBase*, int, RValue*) { Note("room_start"); }
void RoomEnd(RValue*, QBObjectBase*, QBObjectBase*, int, RValue*) { Note("room_end"); }
// Traces the hook's own argument, the layer id, so a draw of effect_snow leaves "snow layer_begin
// 1". A call with another event number or argument count leaves no entry, and the exact trace
// comparisons in the tests then fail.
void LayerBegin(RValue*, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    // The joined string is a temporary that lives until the end of the full expression, long
    // enough for Note to copy its text into the trace.
    if (Event_Current().number == 0 && argc == 1) Note(("layer_begin " + std::to_string(args[0].i32)).c_str());
}

// Runs as the constructor of the effect: self is the new effect's object, and each hook becomes a
// function member on it under the name the runner looks up. The result is handed back untouched.
RValue* vhl_Script__effect_snow(QBObjectBase* self, QBObjectBase*, RValue* result, int, RValue**) {
    const std::pair<const char*, BuiltinRoutine> methods[] = {
        {"step", Step}, {"room_start", RoomStart}, {"room_end", RoomEnd}, {"layer_begin", LayerBegin}};
    for (const auto& [name, routine] : methods) self->SetMemberObject(name, JS_CreateFunction(routine, 0, false), 7);
    return result;
}
// Adds no hooks, so effects of type _effect_tint leave nothing in the trace and the exact trace
// comparisons see snow entries alone.
RValue* vhl_Script_Empty(QBObjectBase*, QBObjectBase*, RValue* result, int, RValue**) { return result; }

// One parameter has four elements with a "defaults" array, the other is a single number with
// "default", so both forms are read. The amount defaults to 1, which lets the tests tell a set
// value from an untouched one.
const char* kTint = R"([{"name": "_effect_tint", "description": {"name": "_effect_tint", "type": "effect",
    "parameters": [{"name": "g_Tint", "type": "float", "elements": 4, "defaults": [1, 1, 1, 1]},
                   {"name": "g_Amount", "type": "float", "elements": 1, "default": 1}]}}])";

// One layer for each case: an effect found by the layer's name alone, an effect on an ordinary
// layer with a property given as text, a layer of type "effect", and a layer with none. The ids 1
// to 4 are what FxLayers and the layer_begin trace report.
const char* kLayers = R"([
    {"name": "effect_snow", "id": 1, "depth": 100},
    {"name": "tinted", "id": 2, "depth": 200, "effect": {"type": "_effect_tint",
        "properties": [{"kind": "number", "name": "g_Amount", "value": "0.25"}]}},
    {"name": "whole", "id": 3, "depth": 300, "type": "effect", "effect": {"type": "_effect_tint"}},
    {"name": "plain", "id": 4, "depth": 400}])";

class LayerEffects : public EffectsTest {
protected:
    // The constructors are registered before StartGame because the start makes the layers' effects
    // and runs them.
    void SetUp() override {
        EffectsTest::SetUp();
        AddConstructor("_effect_snow", vhl_Script__effect_snow);
        AddConstructor("_effect_tint", vhl_Script_Empty);
        StartGame(Game(kLayers, kTint));
    }
    // Sorts a copy, so comparisons do not depend on the order in which layers gained their effects
    // and the room's own list stays as it was.
    static std::vector<int32_t> FxLayers() {
        std::vector<int32_t> ids = layertest::Current()->fxLayers;
        std::sort(ids.begin(), ids.end());
        return ids;
    }
};

TEST_F(LayerEffects, GameStartGivesLayersTheirEffectsFromDataAndNames) {
    EXPECT_EQ(FxLayers(), (std::vector<int32_t>{1, 2, 3}));
    ASSERT_NE(LayerFx("effect_snow"), nullptr);
    // The layer is called effect_snow and its type _effect_snow: the name matches with a leading
    // underscore added.
    EXPECT_EQ(LayerFx("effect_snow")->Type()->name, "_effect_snow");
    EXPECT_EQ(LayerFx("plain"), nullptr);
    // The room data's parameters over the type's defaults; the single-layer flag from the layer kind.
    QBObjectBase* tinted = LayerFx("tinted")->Host();
    EXPECT_EQ(tinted->FindMember("g_Amount")->real, 0.25);
    // The layer's properties do not mention g_Tint, so the four-element default array is kept.
    EXPECT_EQ(tinted->FindMember("g_Tint")->arr->length, 4);
    EXPECT_EQ(tinted->FindMember("vhAffectsSingleLayerOnly")->i32, 1);
    EXPECT_EQ(LayerFx("whole")->Host()->FindMember("vhAffectsSingleLayerOnly")->i32, 0);
    // The room's own layers share the definitions' FX objects.
    EXPECT_EQ(LayerFx("tinted"), EffectInstance_From(&RoomLayerManager::GetLayerFromName(
                                                         Room_Get(0)->layers, "tinted")->effect));
}

TEST_F(LayerEffects, HooksRunOncePerStepAndAtRoomStartAndEnd) {
    // The room started during SetUp, so its entry has to be looked for before the trace is
    // cleared.
    EXPECT_NE(std::find(Trace().begin(), Trace().end(), "snow room_start"), Trace().end());
    Trace().clear();
    world->RunSteps(2);
    EXPECT_EQ(Trace(), (std::vector<std::string>{"snow step", "snow step"}));
    // A hidden layer's effect is not stepped, but still hears of the room's end.
    layertest::Named("effect_snow")->visible = false;
    Trace().clear();
    world->RunSteps(1);
    Run_EndRoom(false);
    // The exact list proves both halves: a step of the hidden layer would have put "snow step" in
    // front of the room_end entry.
    EXPECT_EQ(Trace(), (std::vector<std::string>{"snow room_end"}));
}

TEST_F(LayerEffects, EnablingTakesEffectFromTheFrameAfterTheNextStep) {
    Trace().clear();
    ASSERT_TRUE(DrawStep());
    EXPECT_EQ(Trace(), (std::vector<std::string>{"snow layer_begin 1"}));

    FxCall("layer_enable_fx", {Text("effect_snow"), Num(0)});
    // The query answers with the requested state at once, while drawing goes on with the old state
    // until a step has run.
    EXPECT_EQ(FxCall("layer_fx_is_enabled", {Text("effect_snow")}).value->real, 0);
    Trace().clear();
    ASSERT_TRUE(DrawStep());
    EXPECT_EQ(Trace(), (std::vector<std::string>{"snow layer_begin 1"})) << "still on until the next step";
    world->RunSteps(1);
    // Cleared after the step, so that entries from the step itself do not count against the draw
    // that follows.
    Trace().clear();
    ASSERT_TRUE(DrawStep());
    EXPECT_TRUE(Trace().empty());

    FxCall("layer_enable_fx", {Text("effect_snow"), Num(1)});
    world->RunSteps(1);
    Trace().clear();
    ASSERT_TRUE(DrawStep());
    EXPECT_EQ(Trace(), (std::vector<std::string>{"snow layer_begin 1"}));
}

TEST_F(LayerEffects, ParametersAreReadAndSetByNameOnlyWhenDeclared) {
    LocalValue fx = FxCall("fx_create", {Text("_effect_tint")}).value;
    ASSERT_TRUE(EffectsManager::IsEffectInstance(fx.get()));
    EXPECT_EQ(FxCall("fx_set_parameter", {fx, Text("g_Tint"), Num(1), Num(0), Num(0), Num(1)}).error, "");
    CallResult tint = FxCall("fx_get_parameter", {fx, Text("g_Tint")});
    ASSERT_EQ(tint.Length(), 4);
    EXPECT_EQ((std::vector<double>{tint.At(0), tint.At(1), tint.At(2), tint.At(3)}),
              (std::vector<double>{1, 0, 0, 1}));
    FxCall("fx_set_parameter", {fx, Text("g_Amount"), Num(0.75)});
    // A one-element parameter reads back as a plain number, not an array. The fractions used here
    // are exact in binary, so they can be compared for equality even after passing through a
    // float.
    EXPECT_EQ(FxCall("fx_get_parameter", {fx, Text("g_Amount")}).value->real, 0.75);

    // An undeclared name: -1, nothing stored, no error.
    CallResult missing = FxCall("fx_get_parameter", {fx, Text("g_Nope")});
    EXPECT_EQ(missing.error, "");
    EXPECT_EQ(missing.value->real, -1);
    EXPECT_EQ(FxCall("fx_set_parameter", {fx, Text("g_Nope"), Num(3)}).error, "");
    EXPECT_EQ(EffectInstance_From(fx.get())->Host()->FindMember("g_Nope"), nullptr);

    CallResult names = FxCall("fx_get_parameter_names", {fx});
    ASSERT_EQ(names.Length(), 2);
    // Names come in the order of the definition: g_Tint at index 0, g_Amount at index 1.
    EXPECT_STREQ(RValueString_Text(names.value->arr->elements[1].str), "g_Amount");

    // The parameter struct is a copy: changing it changes nothing until it is set back.
    LocalValue params = FxCall("fx_get_parameters", {fx}).value;
    ASSERT_EQ(RValue_Kind(params.get()), KIND_OBJECT);
    EXPECT_STREQ(params->obj->className, "EffectParameterObject");
    EXPECT_STREQ(params->obj->prototype->className, "[[EffectParameterObject]]");
    params->obj->SetMemberReal("g_Amount", 0.125, 7);
    // An extra member the type does not declare; setting the struct back must take g_Amount and
    // drop this one without an error.
    params->obj->SetMemberReal("g_Other", 5, 7);
    EXPECT_EQ(FxCall("fx_get_parameter", {fx, Text("g_Amount")}).value->real, 0.75);
    EXPECT_EQ(FxCall("fx_set_parameters", {fx, params}).error, "");
    EXPECT_EQ(FxCall("fx_get_parameter", {fx, Text("g_Amount")}).value->real, 0.125);
    EXPECT_EQ(EffectInstance_From(fx.get())->Host()->FindMember("g_Other"), nullptr);

    EXPECT_EQ(FxCall("fx_get_single_layer", {fx}).value->real, 0);
    FxCall("fx_set_single_layer", {fx, Num(1)});
    EXPECT_EQ(FxCall("fx_get_single_layer", {fx}).value->real, 1);
}

TEST_F(LayerEffects, LayersTakeAndLoseFxObjects) {
    EXPECT_EQ(FxCall("layer_get_fx", {Text("plain")}).value->real, -1);
    EXPECT_EQ(FxCall("layer_set_fx", {Text("plain"), Num(5)}).error,
              "layer_set_fx() - second parameter should be an FX object");
    // The refused call left the layer's effect value undefined: the argument is checked before
    // anything is stored.
    EXPECT_EQ(RValue_Kind(&layertest::Named("plain")->effect), KIND_UNDEFINED);

    LocalValue fx = FxCall("fx_create", {Text("_effect_tint")}).value;
    EXPECT_EQ(FxCall("layer_set_fx", {Text("plain"), fx}).error, "");
    // Comparing object pointers shows that the layer holds the same FX object, not a copy.
    EXPECT_EQ(FxCall("layer_get_fx", {Text("plain")}).value->obj, fx->obj);
    // Setting an FX object also enters the layer's id, here 4, in the fxLayers list, and clearing
    // takes it out again. The two must stay in step.
    EXPECT_EQ(FxLayers(), (std::vector<int32_t>{1, 2, 3, 4}));

    FxCall("layer_clear_fx", {Text("plain")});
    EXPECT_EQ(FxCall("layer_get_fx", {Text("plain")}).value->real, -1);
    EXPECT_EQ(FxLayers(), (std::vector<int32_t>{1, 2, 3}));

    // A layer name that is not found reports enabled, 1, with no layer to ask.
    EXPECT_EQ(FxCall("layer_fx_is_enabled", {Text("no such layer")}).value->real, 1);
    EXPECT_EQ(FxCall("fx_get_name", {Num(3)}).error, "fx_get_name() - parameter should be an FX object");
    EXPECT_EQ(FxCall("fx_set_parameter", {fx, Text("g_Amount")}).error,
              "fx_set_parameter() - wrong number of arguments");
    EXPECT_EQ(FxCall("fx_set_parameters", {fx, Num(1)}).error,
              "fx_set_parameters() - second parameter should be a parameter struct");
}

// The layer keeps its FX object alive, and the FX object its host with the parameter values.
TEST_F(LayerEffects, AFullCollectionKeepsTheFxObjectsOfLayersAndTheirHosts) {
    {
        LocalValue fx = FxCall("fx_create", {Text("_effect_tint")}).value;
        FxCall("fx_set_parameter", {fx, Text("g_Amount"), Num(0.5)});
        FxCall("layer_set_fx", {Text("plain"), fx});
    }
    // The block above has ended, so its local no longer holds the FX object and the layer's
    // reference has to carry it through the collection.
    GC_CollectAll();
    LocalValue fx = FxCall("layer_get_fx", {Text("plain")}).value;
    ASSERT_TRUE(EffectsManager::IsEffectInstance(fx.get()));
    // 0.5 differs from the default of 1, so a host rebuilt from defaults would be noticed.
    EXPECT_EQ(FxCall("fx_get_parameter", {fx, Text("g_Amount")}).value->real, 0.5);
    Trace().clear();
    // The step hook is a function object stored on the snow effect's host, so this entry shows
    // that it survived the collection too.
    world->RunSteps(1);
    EXPECT_EQ(Trace(), (std::vector<std::string>{"snow step"}));
}

TEST_F(LayerEffects, GameEndLetsTheLayersGoAndTheNextStartMakesThemAgain) {
    // Kept for the pointer comparison at the end and not dereferenced, since the object may be
    // gone once the game has ended.
    EffectInstance* before = LayerFx("effect_snow");
    Run_EndGame();
    // Looks at the room's own layer, which outlasts the game run: its effect value and its
    // fxLayers list must both be empty before the next start fills them.
    EXPECT_EQ(EffectInstance_From(&RoomLayerManager::GetLayerFromName(Room_Get(0)->layers, "effect_snow")->effect),
              nullptr);
    EXPECT_TRUE(Room_Get(0)->layers->fxLayers.empty());
    Run_StartGame();
    ASSERT_NE(LayerFx("effect_snow"), nullptr);
    EXPECT_NE(LayerFx("effect_snow"), before);
}

}  // namespace
}  // namespace VH_UNITY_ID
