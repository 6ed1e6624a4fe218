// obj_settings_full: the fullscreen toggle; its frame shows the window's state, read every frame.
// It does not enter fullscreen while the save-reset question is up, so the question stays visible.
#include "game/base/builtins.h"
#include "game/menus_settings_language/menus_scripts.h"
#include "game/menus_settings_language/settings_panel.h"
#include "game/menus_settings_language/settings_toggle.h"

namespace {
using namespace game::builtins;
}  // namespace

// The button keeps no fullscreen flag of its own; these handlers pass the common button behaviour
// to the shared SettingsToggle functions.
GAME_EVENT(vhl_Object_obj_settings_full_Create_0) { (void)other, SettingsToggle_Create(self); }
GAME_EVENT(vhl_Object_obj_settings_full_Step_0) { (void)other, SettingsToggle_Step(self, false); }
GAME_EVENT(vhl_Object_obj_settings_full_Mouse_4) { SettingsToggle_Press(self, other, false); }
GAME_EVENT(vhl_Object_obj_settings_full_Mouse_11) { SettingsToggle_Leave(self, other); }

GAME_EVENT(vhl_Object_obj_settings_full_Mouse_7) {
    VHL_TRACE("vhl_Object_obj_settings_full_Mouse_7");
    if (!SettingsToggle_Release(self)) return;
    game::Run(vhl_Script_c2, self, other);
    // Asks the window itself, so the toggle stays right when something else has changed the mode,
    // as the save-reset button does around its question.
    if (game::CallBool(b_window_get_fullscreen, self, other)) {
        game::Call(b_window_set_fullscreen, self, other, {0});
        // Returning here puts the way out of fullscreen ahead of the question test below, so that
        // test blocks entering and not leaving.
        return;
    }
    // The click has already been taken by this point, so the button still reacts while the
    // question holds the window as it is.
    if (Settings_QuestionUp(self, other)) return;
    game::Call(b_window_set_fullscreen, self, other, {1});
}

GAME_EVENT(vhl_Object_obj_settings_full_Draw_0) {
    // The same query as in the release handler picks the frame, so the picture changes once the
    // window reports its new mode, not when the button is clicked.
    SettingsToggle_Draw(self, other, asset::spr_settings_full,
                        game::CallBool(b_window_get_fullscreen, self, other) ? 1 : 0);
}

namespace {
const VhlFunction kFunctions[] = {
    VHL_FN(vhl_Object_obj_settings_full_Create_0),  VHL_FN(vhl_Object_obj_settings_full_Step_0),
    VHL_FN(vhl_Object_obj_settings_full_Mouse_4),   VHL_FN(vhl_Object_obj_settings_full_Mouse_7),
    VHL_FN(vhl_Object_obj_settings_full_Mouse_11),  VHL_FN(vhl_Object_obj_settings_full_Draw_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), nullptr, 0, nullptr, 0});
}  // namespace
