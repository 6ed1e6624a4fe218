// Pointing cameras at rectangles through the camera-view cache, the GUI transform, and the cameras
// and canvas of a room started from tool-written game data.
#include <cmath>

#include "runner/core/builtin_variable_table.h"
#include "runner/core/runtime_errors.h"
#include "runner/draw/gui_transform.h"
#include "runner/gfx/d3d_display.h"
#include "runner/gfx/texture_device.h"
#include "runner/gfx/view.h"
#include "runner/shell/builtin_variable_global_rows.h"
#include "runner/shell/window.h"
#include "tests/draw/camera_fixture.h"
#include "tests/layers/layer_world.h"

namespace VH_UNITY_ID {

namespace {
using namespace camtest;

TEST_F(CameraTest, SameRectanglesShareACacheEntryAndTheOldestStampIsReplaced) {
    CCamera* camera = CameraManager::CreateCamera();
    Draw_SetCameraViewRect(10, 20, 320, 240, 0, camera);
    Draw_SetCameraViewRect(10.000001f, 20, 320, 240, 0, camera);
    EXPECT_EQ(Draw_CameraViewCacheUsed(), 1) << "within 0.00001 on every value";
    EXPECT_FLOAT_EQ(camera->viewX, 10);
    EXPECT_FLOAT_EQ(View_State().left, 10 - 0.999f) << "applying the camera set the culling rectangle";
    // Sixteen rectangles in sixteen frames, then a 17th replaces the least recently stamped.
    const int64_t frames = GR_D3D_Display().presentCount;
    for (int i = 1; i < kCameraViewCacheSize; ++i) {
        GR_D3D_Display().presentCount = frames + i;
        Draw_SetCameraViewRect(float(i), 0, 100, 100, 0, camera);
    }
    EXPECT_EQ(Draw_CameraViewCacheUsed(), kCameraViewCacheSize);
    GR_D3D_Display().presentCount = frames + 20;
    Draw_SetCameraViewRect(10, 20, 320, 240, 0, camera);  // a hit renews the first entry's stamp
    Draw_SetCameraViewRect(500, 0, 100, 100, 0, camera);
    EXPECT_TRUE(Draw_CameraViewCached(500, 0, 100, 100, 0));
    EXPECT_TRUE(Draw_CameraViewCached(10, 20, 320, 240, 0));
    EXPECT_FALSE(Draw_CameraViewCached(1, 0, 100, 100, 0)) << "the smallest stamp went";
    EXPECT_TRUE(Draw_CameraViewCached(2, 0, 100, 100, 0));
    GR_D3D_Display().presentCount = frames;
    Draw_SetCameraViewRect(1, 2, 3, 4, 0, nullptr);  // nothing without a camera
}

TEST_F(CameraTest, APerspectiveCameraLooksFromItsWidthAwayAndCullsByTheRectangle) {
    CCamera* camera = CameraManager::CreateCamera();
    Matrix p;
    Matrix_BuildPerspective(&p, 1, -0.75f, 1, 32000);
    camera->SetProjMat(p);
    Draw_SetCameraViewRect(0, 0, 400, 300, 0, camera);
    EXPECT_FALSE(camera->Is2D());
    EXPECT_EQ(Draw_CameraViewCacheUsed(), 0) << "only 2D cameras go through the cache";
    EXPECT_FLOAT_EQ(camera->GetViewMat().m[14], 400) << "the eye stands the view's width away";
    EXPECT_FLOAT_EQ(View_State().right, 400 + 0.999f);
}

TEST_F(CameraTest, TheFrameCameraLooksAtTheRectangleAndBecomesActive) {
    const int id = Draw_InitFrameCamera();
    EXPECT_EQ(CameraManager::FrameCameraId(), id);
    CameraManager::SetActiveCamera(-1);
    EXPECT_EQ(Draw_SetFrameCameraView(0, 0, 64, 48, 0), nullptr) << "none was active";
    EXPECT_EQ(CameraManager::GetActiveCamera(), CameraManager::GetCamera(id));
    EXPECT_EQ(Real(Call("camera_get_default")), id);
    Matrix projection;
    GR_Matrix_Get(1, &projection);
    EXPECT_FLOAT_EQ(projection.m[5], -2.0f / 48) << "the device gets the projection's y flipped";
}

// GUI settings as the GUI built-ins keep them (they live above the drawing area).
GuiSettings g_gui;
const GuiSettings& TestGui() { return g_gui; }

TEST(GuiTransform, MaximisedWithoutOffsetsTheOriginIsTheWindowsTopLeft) {
    Draw_SetGuiSettingsSource(TestGui);
    Window_SetSizesForTest(640, 480, 800, 600);
    g_gui = GuiSettings{};
    g_gui.maximised = true;
    g_gui.xScale = 2;
    g_gui.yScale = 4;
    Matrix view, inverse;
    const GuiTransform t = Draw_BuildGUIMatrices(&view, &inverse);
    EXPECT_EQ(t.xOffset, -400);
    EXPECT_EQ(t.yOffset, -300);
    // GUI (0, 0) lands on the window's top-left corner (the device's origin is the window's centre).
    EXPECT_EQ(view.m[12], -400);
    EXPECT_EQ(view.m[13], -300);
    EXPECT_EQ(view.m[14], 16000);
    // The inverse maps window pixels back.
    EXPECT_EQ(0 * inverse.m[0] + inverse.m[12], 0);
    EXPECT_EQ(800 * inverse.m[0] + inverse.m[12], 400);
    EXPECT_EQ(600 * inverse.m[5] + inverse.m[13], 150);
    EXPECT_EQ(Draw_GUIInverse().m[0], 0.5f) << "kept as the global inverse";
    // A size of 0 is unset: the application surface's size, never a zero divisor.
    g_gui = GuiSettings{};
    g_gui.width = 0;
    const GuiTransform unset = Draw_BuildGUIMatrices(nullptr, nullptr);
    EXPECT_TRUE(std::isfinite(unset.xScale));
    EXPECT_GT(unset.xScale, 0);
    g_gui = GuiSettings{};
    Window_SetSizesForTest(0, 0, 0, 0);
    Draw_SetGuiSettingsSource(nullptr);
}

// A room with views: its definition's cameras come with the game data, the running room gets
// room-owned copies, and the room's end lets them go unless the room is persistent.
const char* kRooms = R"([
  {"name": "rm_zoom", "width": 1000, "height": 800, "flags": 1,
   "views": [{"visible": true, "view": [0, 0, 300, 200], "port": [0, 0, 6, 7], "border": [200, 32],
              "speed": [-1, -1], "follow": "obj"},
             {"visible": false, "view": [0, 0, 10, 10], "port": [0, 0, 900, 900]}],
   "instances": [{"object": "obj", "id": 100001, "x": 600, "y": 400}]},
  {"name": "rm_wide", "width": 50000, "height": 90},
  {"name": "rm_kept", "persistent": true, "flags": 1,
   "views": [{"visible": true, "view": [0, 0, 64, 48], "port": [0, 0, 64, 48]}]}])";

// The game's global rows, view_camera among them, as the composition lists them.
constexpr BuiltinVarRegistrar kRows[] = {BuiltinVar_RegisterGlobals};

struct CameraRooms : CameraTest {
    layertest::World world;
    void SetUp() override {
        CameraTest::SetUp();
        BuiltinVar_SetRegistrars(kRows);
        BuiltinVar_InitTable();
    }
    void TearDown() override {
        // Loading the game made the variable tables, which turns raised errors into throws for the
        // tests that run after this one in the same process.
        Error_SetVariableTablesExist(false);
        BuiltinVar_SetRegistrars({});
        CameraTest::TearDown();
    }
    int Camera(int view) {
        LocalValue v;
        BuiltinVar_Get(nullptr, BuiltinVar_FindByName("view_camera"), view, v.get());
        return int(v->real);
    }
};

TEST_F(CameraRooms, RoomStartClonesTheViewsCamerasAndRoomEndLetsThemGo) {
    world.Load(layertest::Manifest(kRooms));
    EXPECT_EQ(CameraManager::FrameCameraId(), 0) << "made before the chunks, on an empty table";
    const int definition = Room_Get(0)->views[0].camera;
    ASSERT_NE(CameraManager::GetCamera(definition), nullptr);
    EXPECT_FALSE(CameraManager::GetCamera(definition)->roomOwned);

    world.Start(0);
    const int running = Camera(0);
    EXPECT_NE(running, definition);
    CCamera* camera = CameraManager::GetCamera(running);
    ASSERT_NE(camera, nullptr);
    EXPECT_TRUE(camera->roomOwned);
    EXPECT_EQ(camera->viewWidth, 300);
    EXPECT_EQ(camera->target, 0) << "following the object of the view record";
    EXPECT_NE(CameraManager::ScriptInstance(), nullptr);
    // The canvas spans the visible ports, at least 8 x 8.
    EXPECT_EQ(GR_D3D_Display().canvasWidth, 8);
    EXPECT_EQ(GR_D3D_Display().canvasHeight, 8);
    // The object's first instance is followed, centred by the wide border.
    camera->Update();
    EXPECT_EQ(camera->viewX, 450);

    Run_SwitchRoom(1);
    EXPECT_EQ(CameraManager::GetCamera(running), nullptr) << "a room-owned camera ends with its room";
    EXPECT_NE(CameraManager::GetCamera(definition), nullptr);
    EXPECT_EQ(GR_D3D_Display().canvasWidth, GR_D3D_MaxTextureSize()) << "without views: the room, clamped";
    EXPECT_EQ(GR_D3D_Display().canvasHeight, 90);

    Run_SwitchRoom(2);
    const int kept = Camera(0);
    Run_SwitchRoom(1);
    ASSERT_NE(CameraManager::GetCamera(kept), nullptr) << "a persistent room's cameras survive it";
    EXPECT_TRUE(CameraManager::GetCamera(kept)->persistent);
    Run_SwitchRoom(2);
    EXPECT_EQ(Camera(0), kept) << "the kept room shows the same camera again";
}

}  // namespace
}  // namespace VH_UNITY_ID
