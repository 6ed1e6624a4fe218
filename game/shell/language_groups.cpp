#include "game/shell/language_groups.h"

namespace {
int32_t v_lang = -1;
const VhlVariableLink kVariables[] = {{"lang", &v_lang}};
const GameCodeRegistrar kRegistrar({nullptr, 0, GAME_ROWS(kVariables), nullptr, 0});
}  // namespace

void Shell_LanguageGroup(game::Builtin& builtin, QBObjectBase* self, QBObjectBase* other, double first) {
    const double lang = game::GReal(v_lang);
    for (int n = 0; n <= 13; ++n)
        if (game::Eq(lang, n)) game::Call(builtin, self, other, {first + n});
}
