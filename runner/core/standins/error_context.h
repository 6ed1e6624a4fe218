#pragma once
// What the error report needs from the event dispatch, the code runner, input, rooms, the window
// loop and the debugger link, until those land. The null implementation keeps whatever context a
// caller sets (no event runs otherwise) and only stores the pending room change. IO_Clear is the
// input code's (input.h), the quit request the window's (runner/shell/window.h).
#include <cstdint>

// The event being run, as the report header names it.
struct ErrorEventContext {
    int32_t type = 0;                  // -2 room creation code, -1 shader compilation, 100000 time line
    int32_t number = 0;                // event number, or the time-line step
    const char* eventName = "";        // display name of (type, number)
    // When set, the report asks it for the display name instead: the name is only made when an
    // error is reported, not for every event run.
    const char* (*displayName)(int32_t type, int32_t number) = nullptr;
    const char* objectName = "";       // the current object (or "")
    const char* timeLineName = "";     // the current time line
    const char* roomName = "";         // the current room
    int32_t shaderStage = 0;           // 0 vertex, 1 pixel
    const char* shaderName = "";
};
const ErrorEventContext& ErrorContext_Event();
void ErrorContext_SetEvent(const ErrorEventContext& context);

// The current code unit, when there is one.
struct ErrorCodeUnit {
    const char* name = nullptr;        // the unit's name
    bool hasLines = false;             // source-line information exists
    const char* sourceName = "";       // e.g. "vhl_Object_obj_x_Step_0"
    int32_t line = 0;                  // the mapped line of the error
    const char* lineText = "";         // that source line's text
};
// False when no code unit runs.
bool ErrorContext_CodeUnit(ErrorCodeUnit* out);
void ErrorContext_SetCodeUnit(const ErrorCodeUnit* unit);  // null: none

// The pending room change (-1 none; -400 ends the game).
void Room_SetPendingChange(int32_t code);
int32_t Room_PendingChange();
// The runner has started (or is starting) a game that a fatal report can end; false until set,
// so reports outside a game (tools, tests) are recorded but end nothing.
bool Runner_GameActive();
void Runner_SetGameActive(bool active);
// Asks the window loop to quit.
void Window_PostQuit();
bool Window_QuitPosted();
// A debugger is connected through the debugger link; the error text is then handed to it and the
// game waits in its pause loop. The link installs both from above; without it, no debugger.
bool Debug_IsConnected();
void Debug_PausedLoopWithError(const char* text);
struct ErrorDebuggerHooks {
    bool (*connected)() = nullptr;
    void (*pausedLoopWithError)(const char* text) = nullptr;
};
void ErrorContext_InstallDebugger(const ErrorDebuggerHooks& hooks);
