#pragma once
// A tool-written game with layer effects, started through the shell's game start (which runs the
// effects' Init) on the null device, with the fx built-ins in the table and the constructor
// scripts of script effects as native functions that leave a trace.
#include <string>

#include "runner/core/builtin_table.h"
#include "runner/core/compiled_functions.h"
#include "runner/core/gc_globals.h"
#include "runner/core/js_object.h"
#include "runner/core/script.h"
#include "runner/draw/effects/effect_instance.h"
#include "runner/draw/effects/effect_type.h"
#include "runner/draw/effects/effects_manager.h"
#include "runner/draw/effects/effects_wiring.h"
#include "runner/draw/effects/fx_builtins.h"
#include "runner/shell/room_run.h"
#include "tests/draw/frame_fixture.h"

namespace fxtest {

inline void RegisterFxBuiltins() {
    for (const EffectBuiltinRow& r : EffectBuiltins_Rows()) Builtin_Register(r.name, r.handler, -1);
}

// A room of the given layers (JSON array text) and the given "effects" section.
inline std::string Game(const std::string& layers, const std::string& effects = "[]") {
    return R"({"version": 17, "general": {"name": "fx"}, "objects": [{"name": "obj"}], "effects": )" + effects +
           R"(, "rooms": [{"name": "rm", "width": 64, "height": 48, "record_version": 2, "layers": )" + layers + "}]}";
}


inline LocalValue Text(const char* text) {
    LocalValue v;
    RValue_InitString(v.get(), text);
    return v;
}

// A call through the call gate once the game's variable tables exist: a raised error is thrown, and
// comes back as the result's error.
inline vhgfx::CallResult FxCall(const char* name, std::vector<LocalValue> args = {}) {
    try {
        return vhgfx::CallBuiltin(name, std::move(args));
    } catch (const QBVHLException& e) {
        vhgfx::CallResult r;
        QBObjectBase* o = RValue_Kind(&e.Value()) == KIND_OBJECT ? e.Value().obj : nullptr;
        const RValue* message = o ? o->FindMember("message") : nullptr;
        r.error = message && RValue_Kind(message) == KIND_STRING ? RValueString_Text(message->str) : "?";
        return r;
    }
}

// The FX object on the current room's layer of that name, or null.
inline EffectInstance* LayerFx(const char* layer) { return EffectInstance_From(&layertest::Named(layer)->effect); }

class EffectsTest : public frametest::FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        ASSERT_TRUE(Effects_Wiring());
        if (!Variable_GlobalObject()) GC_InitGlobals();
        RegisterFxBuiltins();
        Script_Init();
    }
    void TearDown() override {
        EffectsManager::Clear();
        Script_Free();
        FrameTest::TearDown();
    }
    // Loads the game and starts it as the runner does (effects' Init before the first room).
    void StartGame(const std::string& manifest) {
        world->Load(manifest);
        world->LoadObjects();
        Object_BuildEventLists();
        Run_StartGame();
    }
    // A constructor script named name whose struct gets the methods the routine sets.
    static void AddConstructor(const char* name, CompiledRoutine routine) {
        const std::string compiled = std::string("vhl_Script_") + name;
        Script_Add(name, kScriptCodeIndexConstructor |
                             CompiledFunctions_Add(Keep(compiled), reinterpret_cast<void*>(routine)));
        ASSERT_TRUE(Script_Prepare());
    }
    static const char* Keep(const std::string& text) {
        static std::vector<std::unique_ptr<std::string>> kept;
        return kept.emplace_back(std::make_unique<std::string>(text))->c_str();
    }
};

}  // namespace fxtest
