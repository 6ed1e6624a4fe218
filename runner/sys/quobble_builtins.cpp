/*
 * Registers the engine's own built-ins and implements the release-mode and command-line ones. The
 * command-line handlers read the list kept by the runner's command-line module, while the
 * scheduler and game rows borrow handlers found by name. A handler with an answer leaves it in
 * result.
 */
#include "runner/sys/quobble_builtins.h"

#include <string>

#include "runner/builtins/game_builtins.h"
#include "runner/core/builtin_args.h"
#include "runner/core/builtin_table.h"
#include "runner/core/rvalue.h"
#include "runner/shell/command_line.h"
#include "runner/core/base/release_mode.h"

void F_VhlReleaseMode(RValue*, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    Runner_SetReleaseMode(Arg_GetReal(args, argc, 0) < 0.5);
}

void F_ParameterCount(RValue* result, QBObjectBase*, QBObjectBase*, int, RValue*) {
    RValue_AssignReal(result, Runner_ParameterCount());
}

void F_ParameterString(RValue* result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    // The local string keeps the characters alive until the result has been assigned.
    const std::string text = Runner_ParameterString(Arg_GetInt32(args, argc, 0));
    RValue_AssignString(result, text.c_str());
}

// The table is filled at call time, not constexpr like those of the neighbouring modules, because
// four of its handlers are looked up by name.
void QuobbleFunctions_Init() {
    // The scheduler and game rows take the handlers of the "Game.." rows of the same names.
    const BuiltinFunctionEntry rows[] = {
        {"vhl_release_mode", F_VhlReleaseMode, 1},
        {"scheduler_resolution_get", GameControlFunctions_Handler("scheduler_resolution_get"), 0},
        {"scheduler_resolution_set", GameControlFunctions_Handler("scheduler_resolution_set"), 1},
        {"game_change", GameControlFunctions_Handler("game_change"), 2},
        {"game_end", GameControlFunctions_Handler("game_end"), -1},
        {"parameter_count", F_ParameterCount, 0},
        {"parameter_string", F_ParameterString, 1},
    };
    Builtin_RegisterRows(rows);
}

void QuobbleFunctions_Free() {}
