// scr_load_ag_gameplay: loads the common gameplay group, then the gameplay group of the language in
// force (the groups follow one another in language order). Separate tests, as the languages are
// numbered: outside 0..13 only the common group loads. The board runs it after every day, when the
// groups are still loaded: a group already in memory is not asked for again.
#include "game/base/builtins.h"
#include "game/menus_settings_language/menus_scripts.h"

namespace {
int32_t v_lang = -1;
const VhlVariableLink kVariables[] = {{"lang", &v_lang}};
using namespace game::builtins;

void LoadUnlessLoaded(QBObjectBase* self, QBObjectBase* other, double group) {
    if (!game::CallBool(b_audio_group_is_loaded, self, other, {group}))
        game::Call(b_audio_group_load, self, other, {group});
}
}  // namespace

GAME_SCRIPT(vhl_Script_scr_load_ag_gameplay) {
    VHL_TRACE("vhl_Script_scr_load_ag_gameplay");
    (void)argc, (void)args;
    LoadUnlessLoaded(self, other, asset::ag_gameplay);
    const double lang = game::GReal(v_lang);
    for (int n = 0; n <= 13; ++n)
        if (game::Eq(lang, n)) LoadUnlessLoaded(self, other, asset::ag_gameplay_arabic + n);
    return result;
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Script_scr_load_ag_gameplay)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace

GAME_GLOBAL_SCRIPT(scr_load_ag_gameplay);
