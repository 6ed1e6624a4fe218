#pragma once
// The lookup every language's upgrade script shares: the card's `t` is compared with each of the
// table's 47 keys (all of them, every call), and the matching case writes its numbers and then its
// lines onto the card, each line sharing its constant's record. A `t` that is no key writes nothing.
#include "game/base/game_code.h"
#include "game/upgrade_texts/upgrade_table.h"

namespace upgrade_texts {

// The lookup of `table` on the card `self`, keeping the script's trace frame at the line being run
// (`lineShift` moves every line: the Indonesian script's cases stand one line lower).
void Lookup(QBObjectBase* self, const Table& table, TraceFrameGuard& trace, int lineShift);

// `global.<script>` becomes a method over `routine` bound to the global object `self`.
void BindScript(QBObjectBase* self, int32_t variable, CompiledRoutine routine);

}  // namespace upgrade_texts

// One language's script over its generated table, and its global script.
#define UPGRADE_TEXT_SCRIPT(language, lineShift)                                                        \
    GAME_SCRIPT(vhl_Script_scr_read_##language) {                                                       \
        VHL_TRACE("vhl_Script_scr_read_" #language);                                                    \
        (void)other, (void)argc, (void)args;                                                            \
        result->i64 = 0, result->kind = KIND_UNDEFINED;                                                 \
        upgrade_texts::Lookup(self, upgrade_texts::kTable_##language, vhl_trace_frame_, lineShift);     \
        return result;                                                                                  \
    }                                                                                                   \
    namespace {                                                                                         \
    int32_t v_scr_read_##language = -1;                                                                 \
    }                                                                                                   \
    GAME_SCRIPT(vhl_GlobalScript_scr_read_##language) {                                                 \
        VHL_TRACE("vhl_GlobalScript_scr_read_" #language);                                              \
        VHL_LINE(1);                                                                                    \
        (void)other, (void)argc, (void)args;                                                            \
        result->i64 = 0, result->kind = KIND_UNDEFINED;                                                 \
        upgrade_texts::BindScript(self, v_scr_read_##language, &vhl_Script_scr_read_##language);        \
        return result;                                                                                  \
    }                                                                                                   \
    namespace {                                                                                         \
    const VhlFunction kFunctions[] = {VHL_FN(vhl_Script_scr_read_##language),                           \
                                      VHL_FN(vhl_GlobalScript_scr_read_##language)};                    \
    const VhlVariableLink kVariables[] = {{"scr_read_" #language, &v_scr_read_##language}};             \
    const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});     \
    }                                                                                                   \
    static_assert(true, "")
