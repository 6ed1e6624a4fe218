// Replaced effect types while the "GC Thread" frees FX objects: the objects let go of their type on
// that thread as the main thread describes the type again and gives back the replaced ones no
// object uses any more.
#include <string>

#include "runner/core/gc.h"
#include "tests/draw/effects/effects_fixture.h"

namespace VH_UNITY_ID {

namespace {
using namespace fxtest;
using vhgfx::CallResult;

RValue* vhl_Script_Empty(QBObjectBase*, QBObjectBase*, RValue* result, int, RValue**) { return result; }

std::string Description(const std::string& parameter) {
    return R"({"type": "effect", "parameters": [{"name": ")" + parameter + R"(", "type": "float", "elements": 1}]})";
}

class EffectTypesAndTheCollectorThread : public EffectsTest {};

TEST_F(EffectTypesAndTheCollectorThread, ReplacedTypesAreGivenBackWhileTheThreadFreesTheirObjects) {
    AddConstructor("_effect_swap", vhl_Script_Empty);
    StartGame(Game("[]", R"([{"name": "_effect_swap", "description": )" + Description("g_First") + "}]"));
    GC_SetThreadedFreeing(true);
    GC_CollectAll();
    ASSERT_TRUE(GC_ThreadedFreeingActive());
    CallResult kept = FxCall("fx_create", {Text("_effect_swap")});
    ASSERT_EQ(kept.error, "");
    GC_AddRoot(kept.value.get()->obj);
    for (int round = 0; round < 20; ++round) {
        for (int i = 0; i < 500; ++i) ASSERT_EQ(FxCall("fx_create", {Text("_effect_swap")}).error, "");
        // The objects just made keep the type being replaced; the sweep hands them to the thread,
        // which frees them while the main thread replaces the type again and again and gives back
        // the replaced ones that nothing uses any more.
        EffectsManager::RegisterType("_effect_swap", Description("g_Round" + std::to_string(round)).c_str());
        GC_Step(0);
        for (int again = 0; again < 200; ++again)
            EffectsManager::RegisterType("_effect_swap", Description("g_Again").c_str());
    }
    GC_CollectAll();
    EffectsManager::RegisterType("_effect_swap", Description("g_Last").c_str());
    const EffectInstance* first = EffectInstance_From(kept.value.get());
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->Type()->parameters.size(), 1u);
    EXPECT_EQ(first->Type()->parameters[0].name, "g_First") << "the type of a live object stays";
    EXPECT_EQ(EffectsManager::GetType("_effect_swap")->parameters.at(0).name, "g_Last");
    GC_RemoveRoot(kept.value.get()->obj);
}

}  // namespace
}  // namespace VH_UNITY_ID
