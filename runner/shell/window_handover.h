#pragma once
// The window's side of game_change: what the old runner writes into the shared runner block, how a
// runner that inherited the block recreates the window from it, and the way out of exclusive
// fullscreen before the hand-over.
#include <cstdint>

struct WindowState;

// Writes position, outer size, remembered windowed size, the styles, the size limits, the window id
// and the placement of the live window into the block.
void Window_SaveToRunnerBlock();

// Window creation from an inherited block: fills the window state from the block (its client size
// also becomes the base size) and gives the rectangle and SDL flags to create the window with. The
// window stays hidden until the display's first present, which shows it.
void Window_StateFromRunnerBlock(WindowState& w, int* x, int* y, int* width, int* height, uint32_t* sdlFlags);
// After creation: the block's size limits and maximised placement.
void Window_ApplyRunnerBlockPlacement();

// Exclusive fullscreen cannot be handed over: the window becomes a borderless one covering its
// monitor, and the block still says fullscreen.
void Window_LeaveExclusiveFullscreenForHandOver();
