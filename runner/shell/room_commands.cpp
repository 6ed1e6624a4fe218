// room_goto and friends, game_end and game_restart.
#include "runner/core/debug/event_messages.h"
#include "runner/shell/room_commands.h"

#include "runner/core/standins/error_context.h"
#include "runner/shell/code_run.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/base/console.h"
#include "runner/shell/room.h"
#include "runner/shell/runner_process.h"
#include "runner/shell/shell_state.h"

namespace {
// Turns requests to change room, end or restart into one pending value, which the frame loop
// applies after the step. Next and previous look up the neighbour in the room order and pass it to
// the plain goto. Ending runs the game-end codes before it sets its value, using a list and flags
// held in the shell state.
RoomTables& Rooms() { return Shell_State().rooms; }
}  // namespace

void Run_SetGameEndList(const std::vector<int32_t>& codes) {
    Rooms().gameEndCodes = codes;
    Rooms().gameEndListRun = false;
}
bool Run_GameEnding() { return Rooms().gameEnding; }

void Command_RoomGoto(int32_t index) {
    int32_t pending = Room_PendingChange();
    // A pending end must not be overwritten by a later goto; a pending restart (-200) still can
    // be.
    if (pending == -400 || pending == -100) {
        Console_Printf("Unable to change room when exiting the game\n");
        return;
    }
    Room_SetPendingChange(index);
    if (!Room_Exists(index)) {
        // Set before raising, so the end is already pending if the error does not return here.
        Room_SetPendingChange(-400);
        Error_Raise("Unexisting room number: %d", index);
    }
}

void Command_RoomGotoNext() {
    const int32_t next = Room_Next(Room_CurrentIndex());
    if (next < 0) {
        Room_SetPendingChange(-400);
        Error_RaiseText("Moving to next room after the last room.");
        return;
    }
    Command_RoomGoto(next);
}

void Command_RoomGotoPrevious() {
    const int32_t previous = Room_Previous(Room_CurrentIndex());
    if (previous < 0) {
        Room_SetPendingChange(-400);
        Error_RaiseText("Moving to previous room before the first room.");
        return;
    }
    Command_RoomGoto(previous);
}

void Command_EndGame() {
    Rooms().gameEnding = true;
    // Resets the flag on every way out, exceptions included. Until then, a game_end called from a
    // listed code returns at once.
    struct Clear {
        ~Clear() { Rooms().gameEnding = false; }
    } clear;
    if (!Rooms().gameEndListRun) {
        Rooms().gameEndListRun = true;  // never again, even when a unit raises
        for (int32_t code : Rooms().gameEndCodes) Event_RunCodeIndex(code);
    }
    Room_SetPendingChange(-100);
}

void Command_RestartGame() {
    Room_SetPendingChange(-200);
    Console_PrintfDebug("Game restarted\n");
    Debug_AddEventMessage(kEventMessageGame, "Game restarted");
}

void Builtin_GameEnd(int32_t exitCode) {
    if (Rooms().gameEnding) return;
    Runner_SetExitCode(exitCode);
    Command_EndGame();
    Console_Printf("###game_end###%d\n", exitCode);
}
