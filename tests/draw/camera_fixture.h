#pragma once
// The camera and view built-ins called by name through the call gate, on the null display, over a
// camera table emptied for each test (the frame camera made as the game data load makes it).
#include "runner/draw/camera.h"
#include "runner/draw/camera_builtins.h"
#include "runner/draw/camera_manager.h"
#include "runner/draw/camera_wiring.h"
#include "runner/draw/view_setup.h"
#include "runner/shell/camera_hooks.h"
#include "tests/gfx/gfx3d_builtins_fixture.h"

namespace camtest {

using vhgfx::CallResult;
using vhgfx::Num;

class CameraTest : public vhgfx::BuiltinCallTest {
protected:
    void SetUp() override {
        BuiltinCallTest::SetUp();
        // What pre-initialisation and the game data load run.
        CameraHooks_Get().registerBuiltins();
        CameraManager::Reset();
        CameraManager::SetFrameCameraId(-1);
        Draw_ClearCameraViewCache();
    }
    void TearDown() override {
        CameraManager::Reset();
        CameraManager::SetFrameCameraId(-1);
        Draw_ClearCameraViewCache();
        BuiltinCallTest::TearDown();
    }
    static double Real(CallResult r) { return r.value->real; }
    // A new camera through camera_create_view.
    static int View(double x, double y, double w, double h) {
        return int(Real(Call("camera_create_view", {Num(x), Num(y), Num(w), Num(h)})));
    }
};

// The wiring is what the shell's hooks reach: linking it here gives the tests the product's hooks.
[[gnu::used]] inline const CameraHooks& (*const g_wiring)() = Camera_ShellHooks;

}  // namespace camtest
