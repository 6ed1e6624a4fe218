// scr_load_ag_gameplay: starts loading the common gameplay group and the gameplay voices of
// global.lang (no voice group for a language outside 0..13).
#include "game/board/board_scripts.h"

namespace {
int32_t v_lang = -1;
game::Builtin b_audio_group_load{"audio_group_load"};
const VhlVariableLink kVariables[] = {{"lang", &v_lang}};
const VhlVariableLink kBuiltins[] = {b_audio_group_load.link()};
}  // namespace

GAME_SCRIPT(vhl_Script_scr_load_ag_gameplay) {
    VHL_TRACE("vhl_Script_scr_load_ag_gameplay");
    (void)argc, (void)args;
    game::Call(b_audio_group_load, self, other, {asset::ag_gameplay});
    const double lang = game::GReal(v_lang);
    for (int n = 0; n <= 13; ++n)
        if (game::Eq(lang, n)) game::Call(b_audio_group_load, self, other, {asset::ag_gameplay_arabic + n});
    return result;
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Script_scr_load_ag_gameplay)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), GAME_ROWS(kBuiltins)});
}  // namespace

GAME_GLOBAL_SCRIPT(scr_load_ag_gameplay);
