/*
 * Applies a builtin chosen by the caller to the asset group of the current global.lang. One
 * function counts up from a first group, the other looks the group up in a table. A language
 * outside 0 to 13 makes no call.
 */
#include "game/shell/language_groups.h"

#include "content/asset_indices.h"

namespace {
int32_t v_lang = -1;
const VhlVariableLink kVariables[] = {{"lang", &v_lang}};
const GameCodeRegistrar kRegistrar({nullptr, 0, GAME_ROWS(kVariables), nullptr, 0});

// Indexed by language number, so the order must follow global.lang.
constexpr double kReadingGroups[14] = {
    asset::ag_shop_reading_arabic,  asset::ag_shop_reading_english, asset::ag_shop_reading_spanish,
    asset::ag_shop_reading_french,  asset::ag_shop_reading_portuguese, asset::ag_shop_reading_german,
    asset::ag_shop_reading_italian, asset::ag_shop_reading_turkish, asset::ag_shop_reading_hindi,
    asset::ag_shop_reading_russian, asset::ag_shop_reading_chinese, asset::ag_shop_reading_japanese,
    asset::ag_shop_reading_korean,  asset::ag_shop_reading_indonesian};
}  // namespace

// Needs the 14 groups to have consecutive indices in language order: language 3 uses first + 3.
void Shell_LanguageGroup(game::Builtin& builtin, QBObjectBase* self, QBObjectBase* other, double first) {
    const double lang = game::GReal(v_lang);
    for (int n = 0; n <= 13; ++n)
        if (game::Eq(lang, n)) game::Call(builtin, self, other, {first + n});
}

void Shell_ReadingGroup(game::Builtin& builtin, QBObjectBase* self, QBObjectBase* other) {
    const double lang = game::GReal(v_lang);
    for (int n = 0; n <= 13; ++n)
        if (game::Eq(lang, n)) game::Call(builtin, self, other, {kReadingGroups[n]});
}
