// scr_set_font: the caller's `font` becomes the interface font of global.lang; outside 0..13 it
// keeps its font. Separate tests, each with the runtime's comparison, as the languages are numbered.
#include "game/shell/shell_scripts.h"

namespace {
int32_t v_lang = -1;
int32_t v_font = -1;
const VhlVariableLink kVariables[] = {{"lang", &v_lang}, {"font", &v_font}};

// Font assets by index: the content's font list fixes these numbers.
constexpr double kFntArabic = 0, kFntChinese = 1, kFntLatin = 2, kFntHindi = 3, kFntJapanese = 5,
                 kFntKorean = 6, kFntRussian = 8, kFntTurkish = 10;
}  // namespace

GAME_SCRIPT(vhl_Script_scr_set_font) {
    VHL_TRACE("vhl_Script_scr_set_font");
    (void)other, (void)argc, (void)args;
    const double lang = game::GReal(v_lang);
    if (game::Eq(lang, 0)) vhl::SetReal(self, v_font, kFntArabic);
    if ((game::Gt(lang, 0) && game::Lt(lang, 7)) || game::Eq(lang, 13)) vhl::SetReal(self, v_font, kFntLatin);
    const std::pair<double, double> others[] = {{7, kFntTurkish}, {8, kFntHindi},     {9, kFntRussian},
                                                {10, kFntChinese}, {11, kFntJapanese}, {12, kFntKorean}};
    for (const auto& [language, font] : others)
        if (game::Eq(lang, language)) vhl::SetReal(self, v_font, font);
    return result;
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Script_scr_set_font)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace

GAME_GLOBAL_SCRIPT(scr_set_font);
