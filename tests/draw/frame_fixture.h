#pragma once
// A tool-written game drawn through the frame loop's draw step on the recording device: the rooms
// and layers come from a manifest, the objects' events are native functions that leave a trace
// (tests/shell's test game), and the drawing area's vertices are captured as they leave it.
#include <optional>
#include <string>

#include "runner/core/builtin_variable_table.h"
#include "runner/core/engine_exception.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/rvalue_string.h"
#include "runner/draw/app_surface.h"
#include "runner/draw/frame_draw.h"
#include "runner/draw/surface.h"
#include "runner/draw/surface_stack.h"
#include "runner/gfx/frame_facts.h"
#include "runner/layers/layer_draw_state.h"
#include "runner/layers/layer_script_instance.h"
#include "runner/shell/main_loop.h"
#include "runner/shell/window.h"
#include "tests/draw/camera_fixture.h"
#include "tests/draw/draw_fixture.h"
#include "tests/layers/layer_world.h"

namespace frametest {

constexpr int kWindowW = 64, kWindowH = 48;

class FrameTest : public vhdraw::DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        CameraHooks_Get().registerBuiltins();
        CameraManager::Reset();
        Window_SetSizesForTest(kWindowW, kWindowH, kWindowW, kWindowH);
        Window_SetColour(0x123456);
        world.emplace();
    }
    void TearDown() override {
        while (SurfaceStack_Depth() > 0) GR_Surface_ResetTarget();
        world.reset();
        // Loading the game made the variable tables, which turns raised errors into throws.
        Error_SetVariableTablesExist(false);
        LayerScriptInstance_Free();
        Layer_DrawState() = LayerDrawState{};
        Draw_ResetFrame();
        GR_Surface_FreeAll();
        CameraManager::Reset();
        CameraManager::SetFrameCameraId(-1);
        Window_SetSizesForTest(0, 0, 0, 0);
        DrawTest::TearDown();
    }
    // Loads the manifest's game, replaces its objects by the test game's and starts room 0.
    void Start(const std::string& manifest) {
        world->Load(manifest);
        world->LoadObjects();
        world->Start(0);
    }
    // One draw step of the frame loop; false when it ended on a script error (its message in error).
    static bool DrawStep(std::string* error = nullptr) {
        try {
            Run_StepDraw();
        } catch (const QBVHLException& e) {
            if (error) *error = Message(e);
            return false;
        }
        return true;
    }
    static std::string Message(const QBVHLException& e) {
        QBObjectBase* o = RValue_Kind(&e.Value()) == KIND_OBJECT ? e.Value().obj : nullptr;
        const RValue* message = o ? o->FindMember("message") : nullptr;
        return message && RValue_Kind(message) == KIND_STRING ? RValueString_Text(message->str) : "";
    }
    static std::vector<std::string>& Trace() { return roomgame::Trace(); }
    static std::map<std::string, roomgame::Action>& Actions() { return roomgame::Actions(); }

    std::optional<layertest::World> world;
};

// Every Draw-type event, as {type 8, number}.
inline std::vector<std::pair<int, int>> AllDrawEvents() {
    return {{8, 76}, {8, 72}, {8, 0}, {8, 73}, {8, 77}, {8, 74}, {8, 64}, {8, 75}};
}

}  // namespace frametest
