/*
 * These tests pass a window from one runner to the next through the shared block, within one
 * process. The state is saved or written into the block, the block is marked as inherited, and
 * only then is the next window created, since creation is where the block is read. The last test
 * covers the step before a hand-over, when exclusive fullscreen is given up.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "runner/core/base/shared_runner_block.h"
#include "runner/shell/window.h"
#include "runner/shell/window_builtins.h"
#include "runner/shell/window_handover.h"
#include "tests/shell/runner_block_fixture.h"

namespace VH_UNITY_ID {

namespace {

using WindowHandOverTest = shelltest::RunnerBlockTest;

// The old runner's window, written into the block and recreated from it by a runner that inherited
// the block: the header's size and flags of the new game do not matter.
TEST_F(WindowHandOverTest, AWindowRecreatedFromTheBlockKeepsSizeStyleAndLimits) {
    WindowCreateInfo old;
    old.width = 300;
    old.height = 200;
    old.windowFlags = (1u << 6) | (1u << 14);  // sizeable, borderless
    ASSERT_TRUE(Window_Create(old));
    WindowCore_SetMinWidth(150);
    // Saved while the window still exists, because the block also records its SDL id.
    Window_SaveToRunnerBlock();
    const SharedRunnerBlock* b = Runner_SharedBlock();
    EXPECT_EQ(b->windowWidth, 300);
    // The outer width includes any frame, so it may equal the client width but not be less.
    EXPECT_GE(b->outerWidth, 300);
    EXPECT_TRUE(b->windowStyle & SDL_WINDOW_BORDERLESS);
    EXPECT_TRUE(b->windowStyle & SDL_WINDOW_RESIZABLE);
    EXPECT_FALSE(b->windowStyle & SDL_WINDOW_SHOWN);
    // The combined style above holds both bits; these two fields each hold one, borderless here
    // and resizable in the next.
    EXPECT_EQ(b->windowedStyle, uint32_t(SDL_WINDOW_BORDERLESS));
    EXPECT_EQ(b->normalStyle, uint32_t(SDL_WINDOW_RESIZABLE));
    EXPECT_EQ(b->minWidth, 150);
    // Only a minimum was set, so the maximum stays at -1.
    EXPECT_EQ(b->maxWidth, -1);
    EXPECT_EQ(b->mainWindow, SDL_GetWindowID(static_cast<SDL_Window*>(Window_Handle())));
    EXPECT_EQ(b->placement.length, 44u);
    EXPECT_EQ(b->placement.showCommand, 1u);
    // Only the differences are checked, since the window's position is not fixed by this test.
    EXPECT_EQ(b->placement.right - b->placement.left, 300);
    EXPECT_EQ(b->placement.bottom - b->placement.top, 200);
    Window_Destroy();

    shelltest::InheritCurrentBlock();
    ASSERT_TRUE(SharedRunnerBlock_IsInherited());
    // This size differs from the saved one and no flags are set, so 300 x 200, the style and the
    // minimum below can come only from the block.
    WindowCreateInfo next;
    next.width = 640;
    next.height = 480;
    ASSERT_TRUE(Window_Create(next));
    auto* sdl = static_cast<SDL_Window*>(Window_Handle());
    int w = 0, h = 0;
    SDL_GetWindowSize(sdl, &w, &h);
    EXPECT_EQ(w, 300);
    EXPECT_EQ(h, 200);
    EXPECT_EQ(Window_BaseWidth(), 300);
    EXPECT_EQ(Window_ClientHeight(), 200);
    const uint32_t flags = SDL_GetWindowFlags(sdl);
    EXPECT_TRUE(flags & SDL_WINDOW_BORDERLESS);
    EXPECT_TRUE(flags & SDL_WINDOW_RESIZABLE);
    EXPECT_TRUE(flags & SDL_WINDOW_HIDDEN);  // until the first present
    EXPECT_FALSE(WindowCore_GetShowBorder());
    EXPECT_FALSE(WindowCore_GetFullscreen());
    SDL_GetWindowMinimumSize(sdl, &w, &h);
    EXPECT_EQ(w, 150);
    Window_Destroy();
}

// The block is filled by hand, with no earlier window. Its fullscreen fields decide the mode,
// although the new game's own settings do not ask for fullscreen.
TEST_F(WindowHandOverTest, AnInheritedFullscreenBlockGivesAFullscreenWindow) {
    SharedRunnerBlock* b = Runner_SharedBlock();
    b->windowWidth = 320;
    b->windowHeight = 240;
    b->fullscreenRequested = 1;
    b->borderlessFullscreen = 1;
    shelltest::InheritCurrentBlock();
    WindowCreateInfo next;
    next.width = 640;
    next.height = 480;
    ASSERT_TRUE(Window_Create(next));
    EXPECT_TRUE(WindowCore_GetFullscreen());
    EXPECT_TRUE(WindowCore_GetBorderlessFullscreen());
    EXPECT_TRUE(SDL_GetWindowFlags(static_cast<SDL_Window*>(Window_Handle())) & SDL_WINDOW_FULLSCREEN_DESKTOP);
    Window_Destroy();
}

}  // namespace

namespace {

TEST_F(WindowHandOverTest, ExclusiveFullscreenBecomesABorderlessWindowOverTheMonitor) {
    WindowCreateInfo info;
    info.width = 320;
    info.height = 240;
    info.windowFlags = 1u;  // fullscreen
    ASSERT_TRUE(Window_Create(info));
    auto* sdl = static_cast<SDL_Window*>(Window_Handle());
    // The window is put into SDL's exclusive mode directly, and the block is set to match:
    // fullscreen requested, but not borderless.
    SDL_SetWindowFullscreen(sdl, SDL_WINDOW_FULLSCREEN);
    SharedRunnerBlock* b = Runner_SharedBlock();
    b->fullscreenRequested = 1;
    b->borderlessFullscreen = 0;
    Window_LeaveExclusiveFullscreenForHandOver();
    const uint32_t flags = SDL_GetWindowFlags(sdl);
    // SDL's desktop fullscreen value contains this bit too, so a clear bit rules out both kinds of
    // fullscreen.
    EXPECT_FALSE(flags & SDL_WINDOW_FULLSCREEN);  // (the offscreen driver keeps no border flag to check)
    SDL_Rect monitor;
    // The expected place is read from the display the window is on, so the test holds for any
    // monitor size or origin.
    ASSERT_EQ(SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(sdl), &monitor), 0);
    int x = -1, y = -1, w = 0, h = 0;
    SDL_GetWindowPosition(sdl, &x, &y);
    SDL_GetWindowSize(sdl, &w, &h);
    EXPECT_EQ(x, monitor.x);
    EXPECT_EQ(y, monitor.y);
    EXPECT_EQ(w, monitor.w);
    EXPECT_EQ(h, monitor.h);
    EXPECT_EQ(b->fullscreenRequested, 1);  // the next runner still starts fullscreen
    Window_Destroy();
}

}  // namespace
}  // namespace VH_UNITY_ID
