#pragma once
// The view refitted to the window when its size changes (a player drags the window's frame,
// fullscreen goes on or off): obj_screen_fit, alive from start-up on, runs scr_smart_view in the step
// that sees the new size, then the refit the current room registered, which moves what the room laid
// out by the old view's edges and size.
#include "game/base/game_code.h"

using ScreenFit_Refit = void (*)(QBObjectBase* self, QBObjectBase* other);
// Returns true, so a room's file can register from a static initialiser.
bool ScreenFit_Register(int room, ScreenFit_Refit refit);
// The view as it stood before the refit now running.
struct ScreenFit_View {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0, width = 0, height = 0;
};
const ScreenFit_View& ScreenFit_Before();
// Runs the registered refit of `room`, if any, with the view before it.
void ScreenFit_RefitRoom(int room, const ScreenFit_View& before, QBObjectBase* self, QBObjectBase* other);
