// obj_settings_piano: the music volume (global.vol2), with the music preview while held.
#include "game/menus_settings_language/settings_slider.h"

// In room_game, Create takes the track from global.music; elsewhere it takes snd_settings_music.
GAME_EVENT(vhl_Object_obj_settings_piano_Create_0) { (void)other, SettingsSlider_Create(self, SettingsSlider::Piano); }
GAME_EVENT(vhl_Object_obj_settings_piano_Step_0) { SettingsSlider_Step(self, other, SettingsSlider::Piano); }
GAME_EVENT(vhl_Object_obj_settings_piano_Mouse_4) { SettingsSlider_Press(self, other, SettingsSlider::Piano); }
// Being the global left release, this also runs when another slider is let go; the shared code
// then returns because clicked is not 1 here.
GAME_EVENT(vhl_Object_obj_settings_piano_Mouse_56) { SettingsSlider_Release(self, other, SettingsSlider::Piano); }
GAME_EVENT(vhl_Object_obj_settings_piano_Draw_0) { SettingsSlider_Draw(self, other, SettingsSlider::Piano); }

namespace {
// These rows are what kRegistrar receives, so an event left out of them is not registered.
const VhlFunction kFunctions[] = {
    VHL_FN(vhl_Object_obj_settings_piano_Create_0), VHL_FN(vhl_Object_obj_settings_piano_Step_0),
    VHL_FN(vhl_Object_obj_settings_piano_Mouse_4), VHL_FN(vhl_Object_obj_settings_piano_Mouse_56),
    VHL_FN(vhl_Object_obj_settings_piano_Draw_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), nullptr, 0, nullptr, 0});
}  // namespace
