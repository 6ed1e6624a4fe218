/*
 * Script-facing entry points for display queries, window control and screenshots. In the display
 * handlers each argument is read by index from args and argc, and an answer goes back as a real in
 * result. The setters there leave result untouched.
 */
#pragma once
// Handlers of the display_*, window_* and screen_save built-ins: thin adapters over the shell's window
// operations and the display (display_builtins.cpp, window_builtin_adapters.cpp,
// display_builtins_screen.cpp).
#include "runner/core/builtin_table.h"

BUILTIN_HANDLER(F_DisplayGetWidth);
BUILTIN_HANDLER(F_DisplayGetHeight);
BUILTIN_HANDLER(F_DisplayGetFrequency);
// Answers 0 whatever the display's real orientation.
BUILTIN_HANDLER(F_DisplayGetOrientation);
// Argument 0 is the anti-aliasing level, cut to its low 8 bits, so 256 becomes 0; argument 1
// switches vsync.
BUILTIN_HANDLER(F_DisplayReset);
BUILTIN_HANDLER(F_DisplayMouseGetX);
BUILTIN_HANDLER(F_DisplayMouseGetY);
// Ignored while the window lacks focus, so a game in the background does not move the pointer.
BUILTIN_HANDLER(F_DisplayMouseSet);
BUILTIN_HANDLER(F_DisplaySetTimingMethod);
BUILTIN_HANDLER(F_DisplayGetTimingMethod);
BUILTIN_HANDLER(F_DisplaySetSleepMargin);
BUILTIN_HANDLER(F_DisplayGetSleepMargin);
// display_set_ui_visibility, display_set_windows_alternate_sync and the window_set_* switches that
// have no meaning here: no effect, result 0.
BUILTIN_HANDLER(F_DisplayNoEffect);

BUILTIN_HANDLER(F_WindowGetVisible);
BUILTIN_HANDLER(F_WindowAlwaysOff);  // window_get_showicons, _stayontop, _sizeable
BUILTIN_HANDLER(F_WindowNothing);    // window_set_visible, _showicons, ..., window_default, *_mouse_set of views
BUILTIN_HANDLER(F_WindowSetFullscreen);
BUILTIN_HANDLER(F_WindowGetFullscreen);
BUILTIN_HANDLER(F_WindowSetShowborder);
BUILTIN_HANDLER(F_WindowGetShowborder);
BUILTIN_HANDLER(F_WindowSetCaption);
BUILTIN_HANDLER(F_WindowGetCaption);
BUILTIN_HANDLER(F_WindowSetCursor);
BUILTIN_HANDLER(F_WindowGetCursor);
BUILTIN_HANDLER(F_WindowSetColor);
BUILTIN_HANDLER(F_WindowGetColor);
BUILTIN_HANDLER(F_WindowEnableBorderlessFullscreen);
BUILTIN_HANDLER(F_WindowGetBorderlessFullscreen);
BUILTIN_HANDLER(F_WindowSetMinWidth);
BUILTIN_HANDLER(F_WindowSetMaxWidth);
BUILTIN_HANDLER(F_WindowSetMinHeight);
BUILTIN_HANDLER(F_WindowSetMaxHeight);
BUILTIN_HANDLER(F_WindowSetPosition);
BUILTIN_HANDLER(F_WindowSetSize);
BUILTIN_HANDLER(F_WindowSetRectangle);
BUILTIN_HANDLER(F_WindowCenter);
BUILTIN_HANDLER(F_WindowGetX);
BUILTIN_HANDLER(F_WindowGetY);
BUILTIN_HANDLER(F_WindowGetWidth);
BUILTIN_HANDLER(F_WindowGetHeight);
BUILTIN_HANDLER(F_WindowGetVisibleRects);
BUILTIN_HANDLER(F_WindowMouseGetX);
BUILTIN_HANDLER(F_WindowMouseGetY);
BUILTIN_HANDLER(F_WindowMouseSet);
BUILTIN_HANDLER(F_WindowMouseSetLocked);
BUILTIN_HANDLER(F_WindowMouseGetLocked);
BUILTIN_HANDLER(F_WindowMouseGetDeltaX);
BUILTIN_HANDLER(F_WindowMouseGetDeltaY);
BUILTIN_HANDLER(F_WindowViewMouseGetX);
BUILTIN_HANDLER(F_WindowViewMouseGetY);
BUILTIN_HANDLER(F_WindowViewsMouseGetX);
BUILTIN_HANDLER(F_WindowViewsMouseGetY);

// Takes the application surface's rectangle in the window. An empty rectangle or a failed readback
// writes no file and raises no error.
BUILTIN_HANDLER(F_ScreenSave);
// Takes name, x, y, width, height: x -10 with width 100 saves 90 pixels from x 0.
BUILTIN_HANDLER(F_ScreenSavePart);
