// A click the overlay takes never reaches the game's mouse events; one beside its windows does.
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>

#include "runner/core/debug/debug_overlay.h"
#include "runner/core/game_options_state.h"
#include "runner/shell/event_passes.h"
#include "runner/shell/room_run.h"
#include "tests/debug/overlay_fixture.h"
#include "tests/shell/room_game_fixture.h"
#include "runner/core/core_state.h"

namespace VH_UNITY_ID {

namespace {
using overlaytest::OverlayLoop;
using roomgame::Trace;

class OverlayMouse : public OverlayLoop {
protected:
    // The script side is set up on top of the frame loop and taken down before it.
    void SetUp() override {
        OverlayLoop::SetUp();
        GC_InitGlobals();
        Script_Init();
        Core_State().options.debugFlags = kDebugOverlayShown;
        Tick(2);
    }
    void TearDown() override {
        Script_Free();
        OverlayLoop::TearDown();
    }
    bool Clicked() const { return std::count(Trace().begin(), Trace().end(), "clicker:6,53") > 0; }
    // The trace is emptied first, so Clicked() tells of this click alone. Two ticks per event: one
    // drains it, the next runs a frame that sees it.
    void ClickAt(int x, int y) {
        Trace().clear();
        MouseTo(x, y);
        Tick(2);
        LeftButton(true, x, y);
        Tick(2);
        LeftButton(false, x, y);
        Tick(2);
    }
};

TEST_F(OverlayMouse, TheGamesGlobalPressEventRunsOnlyForClicksBesideTheWindows) {
    roomgame::Game g;
    g.AddObject("clicker", -1, {{6, 53}});  // global left pressed
    g.LoadObjects();
    g.AddRoom("room0", {g.Placed(0, 100001)});
    Run_StartGame();
    // Puts the game's update into the frame's step, so the game handles its mouse events in the
    // same frames in which the overlay may claim them.
    DuringStep() = [] { Run_Update(); };
    Core_State().options.debugFlags = kDebugOverlayShown | 0x200;
    Tick(2);
    ImGuiWindow* w = ImGui::FindWindowByName("Memory");
    ASSERT_NE(w, nullptr);

    ClickAt(int(w->Pos.x + w->Size.x / 2), int(w->Pos.y + w->Size.y / 2));
    EXPECT_FALSE(Clicked()) << "taken by the overlay";

    // Pixel 635,475 in the bottom right corner; the test relies on no overlay window reaching that
    // far.
    ClickAt(overlaytest::kWidth - 5, overlaytest::kHeight - 5);
    EXPECT_TRUE(Clicked()) << "no window there";

    Core_State().options.debugFlags = 0x200;  // hidden: the same place is the game's
    Tick(2);
    ClickAt(int(w->Pos.x + w->Size.x / 2), int(w->Pos.y + w->Size.y / 2));
    EXPECT_TRUE(Clicked());
    // Unhooked before the game ends, so that a later tick cannot update a game that is over.
    DuringStep() = nullptr;
    Run_EndGame();
}
}  // namespace
}  // namespace VH_UNITY_ID
