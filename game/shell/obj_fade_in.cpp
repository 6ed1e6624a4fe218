// obj_fade_in: the fade that ends a room. It covers the screen in 10 steps, saves first when an open
// settings panel changed something, lets the greeting group and the other languages' font pages go
// when it leaves the language room, and goes to the loading room, which takes the player on to
// global.loading_to.
#include "game/base/builtins.h"
#include "game/shell/language_font_pages.h"
#include "game/shell/shell_scripts.h"
#include "game/shell/veil.h"

namespace {
int32_t v_alpha = -1, v_save_settings = -1, v_room = -1;
const VhlVariableLink kVariables[] = {{"alpha", &v_alpha}, {"save_settings", &v_save_settings}, {"room", &v_room}};
using namespace game::builtins;
}  // namespace

GAME_EVENT(vhl_Object_obj_fade_in_Create_0) {
    VHL_TRACE("vhl_Object_obj_fade_in_Create_0");
    (void)other;
    vhl::SetReal(self, v_alpha, 0);
}

GAME_EVENT(vhl_Object_obj_fade_in_Step_0) {
    VHL_TRACE("vhl_Object_obj_fade_in_Step_0");
    vhl::SetReal(self, v_alpha, game::Real(self, v_alpha) + kFadeStep);
    if (game::Lt(game::Real(self, v_alpha), 1)) return;
    bool save = false;
    game::With(self, other, asset::obj_settings_gear, [&](QBObjectBase* gear) {
        if (game::Eq(game::Real(gear, v_save_settings), 1)) save = true;
    });
    if (save) game::Run(vhl_Script_scr_game_save, self, other);
    if (game::Eq(game::Real(self, v_room), asset::room_flags)) {
        game::Call(b_audio_group_unload, self, other, {asset::ag_flags});
        Shell_LetOtherFontsGo(self, other);
    }
    game::Call(b_room_goto, self, other, {asset::room_loading});
}

GAME_EVENT(vhl_Object_obj_fade_in_Draw_0) {
    VHL_TRACE("vhl_Object_obj_fade_in_Draw_0");
    (void)other;
    Shell_DrawVeil(self, game::Real(self, v_alpha));
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_obj_fade_in_Create_0), VHL_FN(vhl_Object_obj_fade_in_Step_0),
                                  VHL_FN(vhl_Object_obj_fade_in_Draw_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
