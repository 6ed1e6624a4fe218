// Ending, restarting and changing the game, saving and loading it, changing rooms, and the
// scheduler resolution and blocking sleep.
#include "runner/builtins/game_builtins.h"

#include <cstdio>

#include "runner/builtins/named_rows.h"
#include "runner/core/builtin_args.h"
#include "runner/core/builtin_table.h"
#include "runner/core/rvalue.h"
#include "runner/builtins/game_state/game_state.h"
#include "runner/core/base/console.h"
#include "runner/shell/game_change.h"
#include "runner/shell/room.h"
#include "runner/shell/room_commands.h"
#include "runner/shell/runner_main.h"
#include "runner/shell/runner_process.h"
#include "runner/core/base/timing.h"

namespace {

// Gives scripts control over the running game: ending, restarting, changing, saving and loading
// it, moving between rooms, and timing. The handlers share one signature, whose two instance
// parameters stay unnamed because no handler here uses them. Most convert their arguments and
// forward to a command elsewhere; kRows ties them to script names for lookup. Script code and
// compiled code both end the game through EndGame, after setting the exit code.
#define GAME_HANDLER(name) \
    void name([[maybe_unused]] RValue* result, QBObjectBase*, QBObjectBase*, [[maybe_unused]] int argc, [[maybe_unused]] RValue* args)

// A game-end script may set the exit code again; the line carries the final one.
void EndGame() {
    // A repeated request while the game is already ending stops here, so neither the command nor
    // the console line is issued again. The exit code it carried still counts, as callers set it
    // before calling.
    if (Run_GameEnding()) return;
    Command_EndGame();
    Console_Printf("###game_end###%d\n", Runner_ExitCode());
}

GAME_HANDLER(F_GameEnd) {
    // Without an argument the exit code keeps its earlier value.
    if (argc > 0) Runner_SetExitCode(Arg_GetInt32(args, argc, 0));
    EndGame();
}
GAME_HANDLER(F_GameRestart) { Command_RestartGame(); }
GAME_HANDLER(F_GameChange) { Runner_GameChange(Arg_GetString(args, argc, 0), Arg_GetString(args, argc, 1)); }
// The value is stored as the number 1 or 0 and then retagged as a bool; the tag goes last so that
// the assignment cannot replace it.
void AnswerBool(RValue* result, bool b) {
    RValue_AssignReal(result, b ? 1 : 0);
    result->kind = KIND_BOOL;
}

GAME_HANDLER(F_GameSave) { GameSave_ToFile(Arg_GetString(args, argc, 0)); }
GAME_HANDLER(F_GameSaveBuffer) { AnswerBool(result, GameSave_ToBuffer(Arg_GetInt32(args, argc, 0))); }
// True means only that the load was queued; the buffer is read at the start of the next game step.
GAME_HANDLER(F_GameLoadBuffer) { AnswerBool(result, GameLoad_FromBuffer(Arg_GetInt32(args, argc, 0))); }
GAME_HANDLER(F_GameLoad) {
    // A missing or non-string argument becomes null, which the loader answers with a console
    // warning, so a number is never turned into a file name.
    GameLoad_FromFile(argc > 0 && RValue_Kind(&args[0]) == KIND_STRING ? Arg_GetString(args, argc, 0) : nullptr);
}

GAME_HANDLER(F_RoomGoto) { Command_RoomGoto(Arg_GetInt32(args, argc, 0)); }
GAME_HANDLER(F_RoomGotoNext) { Command_RoomGotoNext(); }
GAME_HANDLER(F_RoomGotoPrevious) { Command_RoomGotoPrevious(); }
GAME_HANDLER(F_RoomRestart) {
    // A negative index means there is no current room to go back to.
    if (Room_CurrentIndex() >= 0) Command_RoomGoto(Room_CurrentIndex());
}

GAME_HANDLER(F_RoomNext) { RValue_AssignReal(result, Room_Next(Arg_GetInt32(args, argc, 0))); }
GAME_HANDLER(F_RoomPrevious) { RValue_AssignReal(result, Room_Previous(Arg_GetInt32(args, argc, 0))); }

// The same record that start-up sets: the built-ins see and replace the runner's period.
GAME_HANDLER(F_SchedulerResolutionSet) { Timer_SetResolution(Arg_GetInt32(args, argc, 0)); }
GAME_HANDLER(F_SchedulerResolutionGet) { RValue_AssignReal(result, Timer_GetResolution()); }

// Clamped in milliseconds first: the microsecond count cannot overflow.
GAME_HANDLER(F_Sleep) {
    int32_t ms = Arg_GetInt32(args, argc, 0);
    if (ms <= 0) return;
    // The result is in microseconds: 16 gives 16000, and 5000 is cut to 3000 and gives 3000000.
    Timing_Sleep(int64_t(std::min(ms, 3000)) * 1000);
}

constexpr NamedHandler kRows[] = {
    {"game_end", F_GameEnd},         {"game_restart", F_GameRestart},         {"game_change", F_GameChange},
    {"game_save", F_GameSave},       {"game_save_buffer", F_GameSaveBuffer},  {"game_load", F_GameLoad},
    {"game_load_buffer", F_GameLoadBuffer}, {"room_goto", F_RoomGoto},       {"room_goto_next", F_RoomGotoNext},
    {"room_goto_previous", F_RoomGotoPrevious}, {"room_restart", F_RoomRestart}, {"room_next", F_RoomNext},
    {"room_previous", F_RoomPrevious}, {"scheduler_resolution_set", F_SchedulerResolutionSet},
    {"scheduler_resolution_get", F_SchedulerResolutionGet}, {"sleep", F_Sleep},
};

}  // namespace

void Game_EndFromArgs(int argc, RValue** args) {
    // Compiled code passes an array of pointers, so the first value is handed on as a one-element
    // argument list.
    if (argc > 0) Runner_SetExitCode(Arg_GetInt32(args[0], 1, 0));
    EndGame();
}

BuiltinHandler GameControlFunctions_Handler(const char* name) { return NamedHandler_Find(kRows, name); }
