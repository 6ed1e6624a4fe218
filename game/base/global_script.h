#pragma once
// A script file's global script: run once at start-up on the global object, it binds the script's
// name to a method over the script, so the script is reachable by name (the game itself calls its
// scripts directly). One line per script file:
//   GAME_GLOBAL_SCRIPT(scr_set_font);
// defines and registers vhl_GlobalScript_scr_set_font over vhl_Script_scr_set_font.
#include "game/base/game_code.h"
#include "runner/core/compiled_functions.h"

namespace game {
// The instance's variable (its id in `variable`) becomes an unbound method over routine.
void BindScriptName(QBObjectBase* self, int32_t variable, CompiledRoutine routine);
}  // namespace game

#define GAME_GLOBAL_SCRIPT(script)                                                                  \
    namespace {                                                                                     \
    int32_t v_global_script_##script = -1;                                                          \
    }                                                                                               \
    GAME_SCRIPT(vhl_GlobalScript_##script) {                                                        \
        VHL_TRACE("vhl_GlobalScript_" #script);                                                     \
        (void)other, (void)argc, (void)args;                                                        \
        game::BindScriptName(self, v_global_script_##script, &vhl_Script_##script);                 \
        return result;                                                                              \
    }                                                                                               \
    namespace {                                                                                     \
    const VhlFunction kGlobalScriptFunctions_##script[] = {VHL_FN(vhl_GlobalScript_##script)};      \
    const VhlVariableLink kGlobalScriptVariables_##script[] = {{#script, &v_global_script_##script}}; \
    const GameCodeRegistrar kGlobalScriptRegistrar_##script({GAME_ROWS(kGlobalScriptFunctions_##script), \
                                                            GAME_ROWS(kGlobalScriptVariables_##script), nullptr, 0}); \
    }                                                                                               \
    static_assert(true, "")
