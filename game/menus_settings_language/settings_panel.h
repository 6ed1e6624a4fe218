#pragma once
// What the settings gear and its controls share: the controls in panel order, the guard every press
// passes, and the menu songs the sliders duck and restore.
#include "game/base/game_code.h"

// The seven controls in the order the gear visits them; the first three are the sliders.
inline constexpr double kSettingsControls[] = {asset::obj_settings_sound, asset::obj_settings_piano,
                                               asset::obj_settings_mic,   asset::obj_settings_lang,
                                               asset::obj_settings_rjaj,  asset::obj_settings_full,
                                               asset::obj_settings_exit};
inline constexpr int kSettingsSliders = 3;

// The five menu songs the menu may play.
inline constexpr double kSettingsMenuSongs[] = {asset::snd_mm_song_ar, asset::snd_mm_song_en,
                                                asset::snd_mm_song_zh, asset::snd_mm_song_de,
                                                asset::snd_mm_song_tr};

// The panel's board (spr_settings_panel) hangs this far below the gear's point, from the view's left
// edge.
inline constexpr double kSettingsPanelDrop = 104;

// True while a room fade, the menu's exit zoom or (with `restart`) a day restart runs.
bool Settings_Transition(QBObjectBase* self, QBObjectBase* other, bool restart = true);
// True in the board room while its home button is held.
bool Settings_BoardHomeHeld(QBObjectBase*& self, QBObjectBase*& other);
// True while the gear's panel animates (its alarm 0 runs).
bool Settings_PanelMoving(QBObjectBase*& self, QBObjectBase*& other);
// True while some save-reset question is on screen.
bool Settings_QuestionUp(QBObjectBase*& self, QBObjectBase*& other);
// The current room.
double Settings_Room(QBObjectBase* self);
// Each menu song that plays gets `gain` over `ms`.
void Settings_GainMenuSongs(QBObjectBase* self, QBObjectBase* other, double gain, double ms);
// The menu song of global.lang, chosen as the menu chooses it.
double Settings_MenuSong();
// The sound the release click plays, at `pitch`.
void Settings_ReleaseClick(QBObjectBase* self, QBObjectBase* other, double pitch);

// The gear, its controls and the save-reset button moved by (dx, dy): they stand by the view's top
// left corner, which a refitted view moves.
void Settings_FollowView(QBObjectBase*& self, QBObjectBase*& other, double dx, double dy);

// The results board's voice track (the board's loop sound is its voice).
inline constexpr double kSettingsBoardVoice = asset::snd_board_loop;
