// scr_set_font: the caller's `font` becomes the interface font of global.lang; outside 0..13 it
// keeps its font, and a caller without one takes the English font, so that no room's text is left
// without a font to draw in. Separate tests, each with the runtime's comparison, as the languages
// are numbered.
#include "game/shell/language_fonts.h"
#include "game/shell/shell_scripts.h"

namespace {
int32_t v_lang = -1;
int32_t v_font = -1;
const VhlVariableLink kVariables[] = {{"lang", &v_lang}, {"font", &v_font}};
}  // namespace

GAME_SCRIPT(vhl_Script_scr_set_font) {
    VHL_TRACE("vhl_Script_scr_set_font");
    (void)other, (void)argc, (void)args;
    const double lang = game::GReal(v_lang);
    if (game::Eq(lang, 0)) vhl::SetReal(self, v_font, kLanguageFont[0]);
    if ((game::Gt(lang, 0) && game::Lt(lang, 7)) || game::Eq(lang, 13)) vhl::SetReal(self, v_font, asset::fnt_latin);
    for (int language = 7; language <= 12; ++language)
        if (game::Eq(lang, language)) vhl::SetReal(self, v_font, kLanguageFont[language]);
    if (RValue_Kind(vhl::Read(self, v_font).get()) == KIND_UNSET) vhl::SetReal(self, v_font, kLanguageFont[1]);
    return result;
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Script_scr_set_font)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace

GAME_GLOBAL_SCRIPT(scr_set_font);
