// The Draw-type events of a frame in their fixed order, through the frame loop's draw step: per view,
// in the GUI pass, around the layers' scripts, and what a frame does when game code leaves the
// surface stack unbalanced.
#include <algorithm>
#include <utility>

#include "runner/core/engine_exception.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/compiled_functions.h"
#include "runner/core/script.h"
#include "runner/draw/app_surface_switches.h"
#include "runner/draw/gui_transform.h"
#include "runner/gfx/d3d_display.h"
#include "runner/gfx/view.h"
#include "runner/gfx/matrix.h"
#include "runner/shell/event_dispatch.h"
#include "runner/shell/view_variables.h"
#include "runner/layers/layer_manager.h"
#include "runner/layers/layer_scripts.h"
#include "tests/draw/frame_fixture.h"

namespace VH_UNITY_ID {

namespace {
using namespace frametest;
using vhgfx::Num;

std::string Rooms(const std::string& flags, const std::string& views, const std::string& layers) {
    return R"({"version": 17, "general": {"name": "frame"}, "objects": [{"name": "obj_room"}, {"name": "obj_gui"}],
      "rooms": [{"name": "rm", "width": 64, "height": 48, "record_version": 2, "flags": )" +
           flags + R"(, "views": )" + views + R"(,
      "instances": [{"object": "obj_room", "id": 100001}, {"object": "obj_gui", "id": 100002}],
      "layers": )" + layers + "}]}";
}

const char* kTwoViews = R"([{"visible": true, "view": [0, 0, 32, 48], "port": [0, 0, 32, 48]},
                             {"visible": true, "view": [32, 0, 32, 48], "port": [32, 0, 32, 48]}])";
const char* kRoomAndGuiLayers = R"([
    {"name": "Instances", "id": 1, "depth": 100, "instances": [100001]},
    {"name": "hud_gui_gui_layer", "id": 2, "depth": -100, "instances": [100002]}])";

class FrameEvents : public FrameTest {
protected:
    void AddObjects() {
        world->AddObject("obj_room", -1, AllDrawEvents());
        world->AddObject("obj_gui", -1, AllDrawEvents());
    }
};

TEST_F(FrameEvents, RoomLayersGetTheirDrawEventsPerViewAndGuiLayersTheirsInTheGuiPass) {
    AddObjects();
    std::vector<int> views;
    Actions()["obj_room:8,0"] = [&](CInstance*) { views.push_back(Draw_CurrentView()); };
    Start(Rooms("1", kTwoViews, kRoomAndGuiLayers));
    ASSERT_TRUE(DrawStep());
    EXPECT_EQ(Trace(), (std::vector<std::string>{
                           "obj_room:8,76", "obj_gui:8,76",                   // Pre-Draw, every visible layer
                           "obj_room:8,72", "obj_room:8,0", "obj_room:8,73",  // view 0
                           "obj_room:8,72", "obj_room:8,0", "obj_room:8,73",  // view 1
                           "obj_room:8,77",                                   // Post-Draw
                           "obj_gui:8,72", "obj_room:8,74", "obj_gui:8,0", "obj_room:8,64", "obj_gui:8,73",
                           "obj_room:8,75"}));
    EXPECT_EQ(views, (std::vector<int>{0, 1}));
    EXPECT_EQ(Draw_CurrentView(), 0);
    EXPECT_FALSE(Draw_InGUIPass());
}

// The GUI pass runs whenever one source of work is there: a GUI event alone (no GUI-space layer), or
// a GUI-space layer alone (no GUI event); with neither, nothing runs in it. obj_gui has only a Draw
// event; the trace is the frame's from Post-Draw on.
class GuiPassWork : public FrameEvents {
protected:
    std::vector<std::string> AfterTheRoom(std::vector<std::pair<int, int>> roomEvents, bool guiLayer) {
        world->AddObject("obj_room", -1, std::move(roomEvents));
        world->AddObject("obj_gui", -1, {{8, 0}, {8, 77}});
        Start(Rooms("0", "[]", guiLayer ? kRoomAndGuiLayers : kOneRoomLayer));
        EXPECT_TRUE(DrawStep());
        EXPECT_FALSE(Draw_InGUIPass());
        const auto post = std::find(Trace().begin(), Trace().end(), "obj_gui:8,77");
        return post == Trace().end() ? Trace() : std::vector<std::string>(post + 1, Trace().end());
    }
    static constexpr const char* kOneRoomLayer =
        R"([{"name": "Instances", "id": 1, "depth": 100, "instances": [100001, 100002]}])";
};

TEST_F(GuiPassWork, ADrawGuiEventAloneRuns) {
    EXPECT_EQ(AfterTheRoom({{8, 64}}, false), (std::vector<std::string>{"obj_room:8,64"}));
}
TEST_F(GuiPassWork, AGuiLayerAloneDrawsItsInstances) {
    EXPECT_EQ(AfterTheRoom({}, true), (std::vector<std::string>{"obj_gui:8,0"}));
}
TEST_F(GuiPassWork, WithNeitherNothingRuns) { EXPECT_EQ(AfterTheRoom({}, false), std::vector<std::string>{}); }

TEST_F(FrameEvents, WithNoVisibleViewTheRoomIsNotDrawnButEverythingElseRuns) {
    AddObjects();
    Start(Rooms("1", R"([{"visible": false}])", kRoomAndGuiLayers));
    ASSERT_TRUE(DrawStep());
    EXPECT_EQ(Trace(), (std::vector<std::string>{"obj_room:8,76", "obj_gui:8,76", "obj_room:8,77", "obj_gui:8,72",
                                                 "obj_room:8,74", "obj_gui:8,0", "obj_room:8,64", "obj_gui:8,73",
                                                 "obj_room:8,75"}));
}

TEST_F(FrameEvents, ARoomThatClearsTheDisplayClearsItOnceRightBeforeTheFirstPreDrawEvent) {
    AddObjects();
    // Each Pre-Draw event notes the device's clears so far and whether the last device call was one.
    auto note = [&](const std::string& who) {
        return [this, who](CInstance*) {
            const auto& calls = Null()->calls;
            const int clears = int(std::count(calls.begin(), calls.end(), "ClearRenderTargetView"));
            const bool last = !calls.empty() && calls.back().rfind("Clear", 0) == 0;
            Trace().push_back(who + " clears " + std::to_string(clears) + (last ? " just now" : ""));
        };
    };
    Actions()["obj_room:8,76"] = note("obj_room");
    Actions()["obj_gui:8,76"] = note("obj_gui");
    Start(Rooms("2", "[]", kRoomAndGuiLayers));
    Null()->calls.clear();
    ASSERT_TRUE(DrawStep());
    ASSERT_GE(Trace().size(), 4u);
    EXPECT_EQ(std::vector<std::string>(Trace().begin(), Trace().begin() + 4),
              (std::vector<std::string>{"obj_room:8,76", "obj_room clears 1 just now", "obj_gui:8,76",
                                        "obj_gui clears 1 just now"}));
}

TEST_F(FrameEvents, WithTheApplicationSurfaceOffTheRoomGoesToTheBackBufferAndTheSurfaceHasTheWindowSize) {
    // The window is larger than the game's base size, so the two sizes tell apart.
    Window_SetSizesForTest(kWindowW, kWindowH, 80, 60);
    // The GUI built-ins are not in this table: the test owns the switch application_surface_enable sets.
    static AppSurfaceSwitches switches;
    switches = AppSurfaceSwitches{};
    Draw_SetAppSurfaceSwitchesSource([]() -> const AppSurfaceSwitches& { return switches; });
    AddObjects();
    std::string seen;
    Actions()["obj_room:8,0"] = [&](CInstance*) {
        LocalValue app;
        BuiltinVar_Get_application_surface(nullptr, 0, app.get());
        const double target = Call("surface_get_target").value->real;
        seen = (target == -1 ? "back buffer" : target == double(AppSurface_Id()) ? "app surface" : "other") +
               std::string(" width ") + std::to_string(int(Call("surface_get_width", {app}).value->real));
    };
    Start(Rooms("0", "[]", kRoomAndGuiLayers));
    ASSERT_TRUE(DrawStep());
    EXPECT_EQ(seen, "app surface width 64");

    switches.enabled = false;
    const bool drawn = DrawStep();
    Draw_SetAppSurfaceSwitchesSource(nullptr);
    ASSERT_TRUE(drawn);
    EXPECT_EQ(seen, "back buffer width 80");
}

// Frame after frame, the Draw GUI event sees the view matrix, culling rectangle and window-to-GUI
// inverse of the settings and window size at that frame, whichever of them changed in between.
TEST_F(FrameEvents, TheGuiPassFollowsGuiSettingsAndWindowSizeChangedBetweenFrames) {
    // The GUI built-ins are not in this table: the test owns the settings they would set.
    static GuiSettings settings;
    settings = GuiSettings{};
    Draw_SetGuiSettingsSource([]() -> const GuiSettings& { return settings; });
    AddObjects();
    struct Seen {
        float scale, right, inverse;
    } seen{};
    Actions()["obj_room:8,64"] = [&](CInstance*) {
        Matrix view;
        GR_Matrix_Get(0, &view);
        seen = {view.m[0], View_State().right, Draw_GUIInverse().m[0]};
    };
    Start(Rooms("0", "[]", kRoomAndGuiLayers));
    struct Frame {
        GuiSettings gui;
        int windowW, windowH;
        float scale, right;
    };
    GuiSettings half;  // a 32 x 24 GUI over the 64 x 48 surface
    half.width = 32;
    half.height = 24;
    GuiSettings maximised;
    maximised.maximised = true;
    maximised.xScale = maximised.yScale = 4;
    const Frame frames[] = {
        {{}, kWindowW, kWindowH, 1, 64},
        {{}, kWindowW, kWindowH, 1, 64},  // nothing changed
        {half, kWindowW, kWindowH, 2, 32},
        {half, 2 * kWindowW, kWindowH, 2, 48},  // letterboxed: the same transform, a wider window
        {half, 2 * kWindowW, 2 * kWindowH, 4, 32},  // the surface stretched over a window twice the size
        {maximised, 2 * kWindowW, 2 * kWindowH, 4, 32},
        {maximised, kWindowW, kWindowH, 4, 16},  // maximised: the window's size alone changed
        {{}, kWindowW, kWindowH, 1, 64},
    };
    for (size_t i = 0; i < std::size(frames); ++i) {
        const Frame& f = frames[i];
        settings = f.gui;
        Window_SetSizesForTest(kWindowW, kWindowH, f.windowW, f.windowH);
        seen = {};
        ASSERT_TRUE(DrawStep()) << i;
        EXPECT_EQ(seen.scale, f.scale) << "frame " << i;
        EXPECT_EQ(seen.right, f.right) << "frame " << i;
        EXPECT_EQ(seen.inverse, 1 / f.scale) << "frame " << i;
    }
    Draw_SetGuiSettingsSource(nullptr);
}

// A layer script leaves a trace with the layer it runs for and the event it runs in.
RValue* vhl_Script_layer_trace(QBObjectBase* self, QBObjectBase*, RValue* result, int, RValue**) {
    const CInstance* i = Instance_From(self);
    roomgame::Trace().push_back("script layer " + std::to_string(Layer_DrawState().currentLayer) + " self layer " +
                                std::to_string(i ? i->layer : -99) + " event " +
                                std::to_string(Event_Current().number));
    return result;
}

TEST_F(FrameEvents, LayerScriptsRunAroundTheirLayerAndSwitchTheEventPassesToTheLayerWalk) {
    world->AddObject("obj_room", -1, {{8, 72}, {8, 0}});
    world->AddObject("obj_gui", -1, {});
    Script_Init();
    const int script = Script_Add("layer_trace", CompiledFunctions_Add("vhl_Script_layer_trace",
                                                                       reinterpret_cast<void*>(&vhl_Script_layer_trace)));
    ASSERT_TRUE(Script_Prepare());
    Start(Rooms("0", "[]", kRoomAndGuiLayers));
    // One object with one instance and no layer script: the shortcut.
    ASSERT_TRUE(DrawStep());
    EXPECT_EQ(Trace(), (std::vector<std::string>{"obj_room:8,72", "obj_room:8,0"}));

    // Begin script -1 is none; script 0 runs before the layer's elements, with the layer current.
    CRoomLayer* layer = layertest::Named("Instances");
    LocalValue none = Num(-1), index = Num(script);
    CRoomLayer_SetScriptEnd(layer, none.get());
    CRoomLayer_SetScriptBegin(layer, index.get());
    // The layer pass makes the layer-script instance the first time it runs a script; from then on
    // every pass walks the layers with their scripts.
    Trace().clear();
    ASSERT_TRUE(DrawStep());
    ASSERT_NE(LayerScriptInstance_Get(), nullptr);
    const std::string begin = "script layer 1 self layer 1 event ";
    EXPECT_EQ(Trace(), (std::vector<std::string>{"obj_room:8,72", begin + "0", "obj_room:8,0", begin + "73",
                                                 begin + "77", begin + "74", begin + "64", begin + "75"}));
    Trace().clear();
    ASSERT_TRUE(DrawStep());
    EXPECT_EQ(Trace(), (std::vector<std::string>{begin + "76", begin + "72", "obj_room:8,72", begin + "0",
                                                 "obj_room:8,0", begin + "73", begin + "77", begin + "74",
                                                 begin + "64", begin + "75"}));
    // Between scripts the instance is on no layer, and the current layer is none again.
    EXPECT_EQ(LayerScriptInstance_Get()->layer, -1);
    EXPECT_EQ(Layer_DrawState().currentLayer, -1);
    Script_Free();
}

// The frame camera's begin script moves its view 16 to the right.
RValue* vhl_Script_camera_move(QBObjectBase*, QBObjectBase*, RValue* result, int, RValue**) {
    roomgame::Trace().push_back("begin script");
    // As camera_set_view_pos does.
    CCamera* c = CameraManager::GetActiveCamera();
    c->viewX = 16;
    c->viewY = 0;
    c->viewDirty = true;
    return result;
}

// Views off, the room is drawn with the matrices the frame camera has after its begin script, and
// the pop after the room gives the frame camera back its rectangle and matrices even when a Draw
// event moved it.
TEST_F(FrameEvents, TheFrameCameraDrawsTheRoomAsItsBeginScriptLeftItAndThePopRestoresIt) {
    world->AddObject("obj_room", -1, {{8, 0}, {8, 77}});
    world->AddObject("obj_gui", -1, {});
    Script_Init();
    const int script = Script_Add("camera_move", CompiledFunctions_Add("vhl_Script_camera_move",
                                                                       reinterpret_cast<void*>(&vhl_Script_camera_move)));
    ASSERT_TRUE(Script_Prepare());
    struct Seen {
        float deviceX, cameraX, viewX;
    } draw{}, post{};
    const auto look = [](Seen* seen) {
        Matrix view;
        GR_Matrix_Get(0, &view);
        const CCamera* c = CameraManager::GetActiveCamera();
        *seen = {view.m[12], c ? c->GetViewMat().m[12] : -1, c ? c->viewX : -1};
    };
    bool moveInDraw = false;
    Actions()["obj_room:8,0"] = [&](CInstance*) {
        look(&draw);
        if (moveInDraw) Call("camera_set_view_pos", {Num(Call("camera_get_active").value->real), Num(8), Num(8)});
    };
    const auto frameCamera = [] {
        CCamera* frame = CameraManager::GetCamera(CameraManager::FrameCameraId());
        return frame ? frame : CameraManager::GetDefaultCamera();
    };
    Actions()["obj_room:8,77"] = [&](CInstance*) {
        post = {0, frameCamera()->GetViewMat().m[12], frameCamera()->viewX};
    };
    Start(Rooms("0", "[]", kRoomAndGuiLayers));
    ASSERT_TRUE(DrawStep());
    EXPECT_EQ(draw.viewX, 0);
    EXPECT_EQ(draw.deviceX, draw.cameraX) << "no begin script: the frame camera's own matrices";
    const float windowCameraX = post.cameraX;
    EXPECT_EQ(post.viewX, 0);

    LocalValue index = Num(script);
    frameCamera()->SetBeginScript(index.get());
    moveInDraw = true;
    Trace().clear();
    ASSERT_TRUE(DrawStep());
    EXPECT_EQ(Trace().front(), "begin script");
    EXPECT_EQ(draw.viewX, 16) << "the script ran on the frame camera";
    EXPECT_EQ(draw.deviceX, draw.cameraX) << "the moved camera's matrices reached the device";
    EXPECT_NE(draw.deviceX, windowCameraX);
    EXPECT_EQ(post.viewX, 0) << "the window's rectangle again";
    EXPECT_EQ(post.cameraX, windowCameraX) << "and the window's matrices";
    Script_Free();
}

TEST_F(FrameEvents, AnUnbalancedSurfaceStackEndsTheFrameBeforeTheSurfaceAndTheGuiAndIsPoppedForTheNext) {
    AddObjects();
    bool setTarget = true;
    Actions()["obj_room:8,0"] = [&](CInstance*) {
        if (!setTarget) return;
        const int32_t s = int32_t(Call("surface_create", {Num(8), Num(8)}).value->i64);
        Call("surface_set_target", {Num(s)});
    };
    Start(Rooms("0", "[]", kRoomAndGuiLayers));
    std::string error;
    EXPECT_FALSE(DrawStep(&error));
    EXPECT_EQ(error, "Unbalanced surface stack. You MUST use surface_reset_target() for each set. {1}\n");
    // No GUI pass after the error, and the stack is empty for the next frame.
    EXPECT_EQ(Trace().back(), "obj_room:8,77");
    EXPECT_FALSE(Draw_InGUIPass());
    EXPECT_EQ(SurfaceStack_Depth(), 0);

    setTarget = false;
    Trace().clear();
    EXPECT_TRUE(DrawStep());
    EXPECT_EQ(Trace().back(), "obj_room:8,75");
}

// Without a device (one that could not be made again) the application surface cannot be set: the
// frame still runs its events to the GUI pass, and pops nothing it did not push.
TEST_F(FrameEvents, WithoutADeviceTheFrameRunsWithoutAnUnbalancedStackError) {
    AddObjects();
    Start(Rooms("0", "[]", kRoomAndGuiLayers));
    ASSERT_TRUE(DrawStep());
    ASSERT_TRUE(GR_Surface_Exists(AppSurface_Id()));
    GpuDevice* device = std::exchange(GR_D3D_Display().device, nullptr);
    Trace().clear();
    std::string error;
    const bool drawn = DrawStep(&error);
    GR_D3D_Display().device = device;
    EXPECT_TRUE(drawn) << error;
    EXPECT_EQ(Trace().back(), "obj_room:8,75");
    EXPECT_EQ(SurfaceStack_Depth(), 0);
}

}  // namespace
}  // namespace VH_UNITY_ID
