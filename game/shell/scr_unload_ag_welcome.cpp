// scr_unload_ag_welcome: unloads the welcome voices of global.lang, which only the first days play.
#include "game/board/board_scripts.h"

namespace {
int32_t v_lang = -1;
// The call works through this object's link, so it has to stay in kBuiltins, which the registrar
// receives below.
game::Builtin b_audio_group_unload{"audio_group_unload"};
const VhlVariableLink kVariables[] = {{"lang", &v_lang}};
const VhlVariableLink kBuiltins[] = {b_audio_group_unload.link()};
}  // namespace

GAME_SCRIPT(vhl_Script_scr_unload_ag_welcome) {
    VHL_TRACE("vhl_Script_scr_unload_ag_welcome");
    (void)argc, (void)args;
    const double lang = game::GReal(v_lang);
    // The fourteen welcome groups must keep consecutive indices in the order of lang: lang 3
    // unloads ag_welcome_arabic + 3. A lang outside 0 to 13 matches no pass and unloads nothing.
    for (int n = 0; n <= 13; ++n)
        if (game::Eq(lang, n)) game::Call(b_audio_group_unload, self, other, {asset::ag_welcome_arabic + n});
    return result;
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Script_scr_unload_ag_welcome)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), GAME_ROWS(kBuiltins)});
}  // namespace

GAME_GLOBAL_SCRIPT(scr_unload_ag_welcome);
