// scr_stop_reading: silences every spoken upgrade description of the language in force, whichever
// card started it, by stopping the language's whole read-out sound group.
#include "content/asset_indices.h"
#include "game/base/global_script.h"
#include "game/shop/scr_stop_reading.h"

namespace {
int32_t g_lang = -1;
const VhlVariableLink kVariables[] = {{"lang", &g_lang}};
game::Builtin b_audio_group_stop_all{"audio_group_stop_all"};
const VhlVariableLink kBuiltins[] = {b_audio_group_stop_all.link()};

// The read-out group of each language, by language number (the groups are not in language order).
constexpr double kGroups[14] = {
    asset::ag_shop_reading_arabic,  asset::ag_shop_reading_english, asset::ag_shop_reading_spanish,
    asset::ag_shop_reading_french,  asset::ag_shop_reading_portuguese, asset::ag_shop_reading_german,
    asset::ag_shop_reading_italian, asset::ag_shop_reading_turkish, asset::ag_shop_reading_hindi,
    asset::ag_shop_reading_russian, asset::ag_shop_reading_chinese, asset::ag_shop_reading_japanese,
    asset::ag_shop_reading_korean,  asset::ag_shop_reading_indonesian};
}  // namespace

GAME_SCRIPT(vhl_Script_scr_stop_reading) {
    VHL_TRACE("vhl_Script_scr_stop_reading");
    (void)argc, (void)args;
    const double lang = game::GReal(g_lang);
    for (int n = 0; n < 14; ++n)
        if (game::Eq(lang, n)) game::Call(b_audio_group_stop_all, self, other, {kGroups[n]});
    return result;
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Script_scr_stop_reading)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), GAME_ROWS(kBuiltins)});
}  // namespace

GAME_GLOBAL_SCRIPT(scr_stop_reading);
