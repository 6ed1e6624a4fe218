// obj_settings_rjaj: the vibration toggle of the mobile builds; each release flips global.rjaj and
// saves at once, and switching on sends a test pulse.
#include "game/menus_settings_language/menus_scripts.h"
#include "game/menus_settings_language/settings_panel.h"
#include "game/menus_settings_language/settings_toggle.h"

namespace {
int32_t v_rjaj = -1;
const VhlVariableLink kVariables[] = {{"rjaj", &v_rjaj}};
}  // namespace

GAME_EVENT(vhl_Object_obj_settings_rjaj_Create_0) { (void)other, SettingsToggle_Create(self); }
GAME_EVENT(vhl_Object_obj_settings_rjaj_Step_0) { (void)other, SettingsToggle_Step(self, false); }
GAME_EVENT(vhl_Object_obj_settings_rjaj_Mouse_4) { SettingsToggle_Press(self, other, false); }
GAME_EVENT(vhl_Object_obj_settings_rjaj_Mouse_11) { SettingsToggle_Leave(self, other); }

GAME_EVENT(vhl_Object_obj_settings_rjaj_Mouse_7) {
    VHL_TRACE("vhl_Object_obj_settings_rjaj_Mouse_7");
    // When the shared toggle code does not accept the release, nothing is flipped, saved or
    // played.
    if (!SettingsToggle_Release(self)) return;
    // Any value other than 1 counts as off: from 0 the flag becomes 1 and the click plays at pitch
    // 1.2, from 1 it becomes 0 and plays at 0.8.
    const bool on = !game::Eq(game::GReal(v_rjaj), 1);
    game::SetG(v_rjaj, on ? 1 : 0);
    Settings_ReleaseClick(self, other, on ? 1.2 : 0.8);
    // The save runs after the global is set, so the new choice is already in force when the save
    // script starts.
    game::Run(vhl_Script_scr_game_save, self, other);
    if (on) game::Run(vhl_Script_scr_vibrate_custom, self, other, {300, 150});
}

GAME_EVENT(vhl_Object_obj_settings_rjaj_Draw_0) {
    // The state is read from the global at each draw, so the instance keeps no copy that could
    // fall out of step.
    SettingsToggle_Draw(self, other, asset::spr_settings_rjaj, game::GReal(v_rjaj));
}

namespace {
const VhlFunction kFunctions[] = {
    VHL_FN(vhl_Object_obj_settings_rjaj_Create_0), VHL_FN(vhl_Object_obj_settings_rjaj_Step_0),
    VHL_FN(vhl_Object_obj_settings_rjaj_Mouse_4),  VHL_FN(vhl_Object_obj_settings_rjaj_Mouse_7),
    VHL_FN(vhl_Object_obj_settings_rjaj_Mouse_11), VHL_FN(vhl_Object_obj_settings_rjaj_Draw_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
