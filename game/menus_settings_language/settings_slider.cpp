// A slider: pressed, the volume follows the cursor along a 200-pixel track that starts 18 pixels
// right of x, never below the slider's lowest volume (a 0 gain would read as "no volume set"); the
// slider lets the player hear the volume while held. It never saves: the gear does.
#include "game/menus_settings_language/settings_slider.h"

#include "game/base/builtins.h"
#include "game/base/self_values.h"
#include "game/menus_settings_language/menus_scripts.h"
#include "game/menus_settings_language/settings_panel.h"

namespace {
int32_t v_clicked = -1, v_scale = -1, v_alpha = -1, v_num_alpha = -1, v_angle = -1, v_on = -1, v_fill = -1;
int32_t v_color_green = -1, v_color_red = -1, v_last_vol = -1, v_music = -1, v_image_xscale = -1;
int32_t v_image_yscale = -1, v_x = -1, v_y = -1, v_mouse_x = -1, v_vol1 = -1, v_vol2 = -1, v_vol3 = -1;
const VhlVariableLink kVariables[] = {
    {"clicked", &v_clicked},         {"scale", &v_scale},         {"alpha", &v_alpha},
    {"num_alpha", &v_num_alpha},     {"angle", &v_angle},         {"on", &v_on},
    {"fill", &v_fill},               {"color_green", &v_color_green}, {"color_red", &v_color_red},
    {"last_vol", &v_last_vol},       {"music", &v_music},         {"image_xscale", &v_image_xscale},
    {"image_yscale", &v_image_yscale}, {"x", &v_x},               {"y", &v_y},
    {"mouse_x", &v_mouse_x},         {"vol1", &v_vol1},           {"vol2", &v_vol2},
    {"vol3", &v_vol3}};
using namespace game::builtins;
const GameCodeRegistrar kRegistrar({nullptr, 0, GAME_ROWS(kVariables), nullptr, 0});

constexpr double kWhite = 16777215, kAlignLeft = 0, kAlignCentre = 1;
// Gives the variable's slot, not its value, so the same call serves both reading and writing the
// global.
int32_t Volume(SettingsSlider kind) {
    return kind == SettingsSlider::Sound ? v_vol1 : kind == SettingsSlider::Piano ? v_vol2 : v_vol3;
}
using game::self_values::R;
using game::self_values::Set;
void Gain(QBObjectBase* self, QBObjectBase* other, double sound, double gain, double ms) {
    game::Call(b_audio_sound_gain, self, other, {sound, gain, ms});
}
// The menu songs in the menu, the board's voice on the board, to `gain` over `ms`.
void Duck(QBObjectBase* self, QBObjectBase* other, double gain, double ms) {
    // Outside the menu and the board this does nothing. The board's voice gets 0.7 of the gain
    // asked for, so 0.5 becomes 0.35.
    const double room = Settings_Room(self);
    if (game::Eq(room, asset::room_mm)) Settings_GainMenuSongs(self, other, gain, ms);
    if (game::Eq(room, asset::room_board)) Gain(self, other, kSettingsBoardVoice, gain * 0.7, ms);
}
}  // namespace

void SettingsSlider_Create(QBObjectBase* self, SettingsSlider kind) {
    Set(self, v_clicked, 0), Set(self, v_scale, 1), Set(self, v_alpha, 0), Set(self, v_num_alpha, 0);
    Set(self, v_angle, 0), Set(self, v_on, 1);
    // fill is the width in pixels of the coloured part, on the same 200-pixel scale that Step
    // uses: a volume of 0.35 gives 70.
    Set(self, v_fill, game::GReal(Volume(kind)) * 200);
    Set(self, v_color_green, 65280), Set(self, v_color_red, 255);
    if (kind == SettingsSlider::Sound) Set(self, v_last_vol, game::GReal(v_vol1));
    if (kind == SettingsSlider::Piano) {
        // In the game room the slider adjusts the game's own track; elsewhere it uses a preview
        // track that Press starts and Release stops.
        if (game::Eq(Settings_Room(self), asset::room_game))
            vhl::Set(self, v_music, *game::G(v_music));
        else
            Set(self, v_music, asset::snd_settings_music);
    }
    // Draw passes its own scales, so these do not change the picture; they stretch the area in
    // which the mouse events hit the instance.
    Set(self, v_image_xscale, 15), Set(self, v_image_yscale, 5.1);
}

void SettingsSlider_Step(QBObjectBase*& self, QBObjectBase*& other, SettingsSlider kind) {
    // Not held: the number fades out over about fifty steps and the icon turns back from 15 to 0
    // in five. The volume is not touched here.
    if (!game::Eq(R(self, v_clicked), 1)) {
        if (game::Gt(R(self, v_num_alpha), 0)) Set(self, v_num_alpha, R(self, v_num_alpha) - 0.02);
        if (game::Gt(R(self, v_angle), 0)) Set(self, v_angle, R(self, v_angle) - 3);
        return;
    }
    if (game::Lt(R(self, v_num_alpha), 1)) Set(self, v_num_alpha, R(self, v_num_alpha) + 0.1);
    const double lowest = kind == SettingsSlider::Sound ? 0.0001 : 0.001;
    // One pixel is 0.005 of volume: with the cursor 118 pixels right of x the result is (118 - 18)
    // / 200 = 0.5. The cursor may be beyond either end of the track, hence the two limits that
    // follow.
    double volume = (R(self, v_mouse_x) - R(self, v_x) - 18) / 200;
    if (game::Lt(volume, lowest)) volume = lowest;
    if (game::Gt(volume, 1)) volume = 1;
    game::SetG(Volume(kind), volume);
    // Taken after the limits, so the fill cannot run past the 200-pixel track.
    Set(self, v_fill, volume * 200);
    const double room = Settings_Room(self);
    switch (kind) {
    case SettingsSlider::Sound:
        // The comparison is with the volume of the last test sound, not of the last step, so a
        // slow drag adds up: from 0.5, a move to 0.51 is silent and one to 0.52 plays.
        if (game::Ge(std::abs(volume - R(self, v_last_vol)), 0.02)) {
            Set(self, v_last_vol, volume);
            // Stopping the previous test first keeps quick changes from piling sounds on one
            // another.
            game::Call(b_audio_stop_sound, self, other, {asset::snd_settings_test});
            game::Call(b_audio_play_sound, self, other, {asset::snd_settings_test, 1, 0, volume});
        }
        break;
    case SettingsSlider::Piano: Gain(self, other, R(self, v_music), volume, 0); break;
    case SettingsSlider::Mic:
        // In the game room this reaches the song that Press started; in the menu, whichever menu
        // song is already playing.
        if (game::Eq(room, asset::room_mm) || game::Eq(room, asset::room_game))
            Settings_GainMenuSongs(self, other, volume, 0);
        // The same 0.7 as in Duck, so the voice keeps its level when another slider's release
        // restores it.
        if (game::Eq(room, asset::room_board)) Gain(self, other, kSettingsBoardVoice, volume * 0.7, 0);
        break;
    }
}

void SettingsSlider_Press(QBObjectBase*& self, QBObjectBase*& other, SettingsSlider kind) {
    // These guards come before any sound is touched, so a refused press leaves nothing that a
    // release would have to undo.
    if (Settings_Transition(self, other) || Settings_PanelMoving(self, other)) return;
    if (!game::Eq(R(self, v_clicked), 0) || Settings_BoardHomeHeld(self, other)) return;
    const double room = Settings_Room(self);
    const bool game_room = game::Eq(room, asset::room_game);
    switch (kind) {
    case SettingsSlider::Sound: Duck(self, other, 0, 250); break;
    case SettingsSlider::Piano:
        if (game_room) {
            const double music = game::GReal(v_music);
            // The game's track is resumed here and paused again by Release; the two must stay
            // paired, or the music would play on after the slider is let go.
            game::Call(b_audio_resume_sound, self, other, {music});
            Gain(self, other, music, game::GReal(v_vol2), 0);
        } else if (game::Eq(room, asset::room_mm) || game::Eq(room, asset::room_board)) {
            game::Call(b_audio_play_sound, self, other, {asset::snd_settings_music, 4, 0});
            Gain(self, other, asset::snd_settings_music, game::GReal(v_vol2), 0);
            // The menu songs or the voice are faded to 0, not stopped, so they run on silently and
            // Release only has to raise the gain.
            Duck(self, other, 0, 250);
        }
        break;
    case SettingsSlider::Mic:
        // The menu and the board need no preview, as Step sets the gain of what already plays
        // there. The game room gets the song of the current language.
        if (game_room) {
            const double song = Settings_MenuSong();
            game::Call(b_audio_play_sound, self, other, {song, 4, 0});
            Gain(self, other, song, game::GReal(v_vol3), 0);
        }
        break;
    }
    // clicked hands control to Step's volume branch. The angle stays at 15 while held, since only
    // the other branch turns it back.
    Set(self, v_clicked, 1), Set(self, v_scale, 0.85), Set(self, v_angle, 15);
    game::Run(vhl_Script_c1, self, other);
}

void SettingsSlider_Release(QBObjectBase*& self, QBObjectBase*& other, SettingsSlider kind) {
    // The sliders bind this to the global mouse release, so it runs for all of them at once; the
    // test lets just the held one through.
    if (!game::Eq(R(self, v_clicked), 1)) return;
    const double room = Settings_Room(self), vol3 = game::GReal(v_vol3);
    switch (kind) {
    // vol3 is the level to return to because the menu songs and the board's voice belong to the
    // voice slider, not to the one being released.
    case SettingsSlider::Sound: Duck(self, other, vol3, 250); break;
    case SettingsSlider::Piano:
        if (game::Eq(room, asset::room_game)) {
            game::Call(b_audio_pause_sound, self, other, {game::GReal(v_music)});
        } else if (game::Eq(room, asset::room_mm) || game::Eq(room, asset::room_board)) {
            game::Call(b_audio_stop_sound, self, other, {asset::snd_settings_music});
            Duck(self, other, vol3, 250);
        }
        break;
    case SettingsSlider::Mic:
        // In the menu and the board there is nothing to restore, as Step has already left the gain
        // at the new volume.
        if (game::Eq(room, asset::room_game))
            game::Call(b_audio_stop_sound, self, other, {Settings_MenuSong()});
        break;
    }
    // Back to 0, the value Press requires, so the slider can be taken again.
    Set(self, v_clicked, 0), Set(self, v_scale, 1);
    game::Run(vhl_Script_c2, self, other);
}

void SettingsSlider_Draw(QBObjectBase* self, QBObjectBase* other, SettingsSlider kind) {
    const double x = R(self, v_x), y = R(self, v_y), alpha = R(self, v_alpha), s = R(self, v_scale);
    const double icon = kind == SettingsSlider::Sound   ? asset::spr_settings_sound
                        : kind == SettingsSlider::Piano ? asset::spr_settings_piano
                                                        : asset::spr_settings_mic;
    const double volume = game::GReal(Volume(kind));
    // The bar and the fill use alpha, which Create sets to 0, while the icon is drawn fully opaque
    // whatever alpha is.
    game::Call(b_draw_sprite_ext, self, other, {asset::spr_settings_bar, 0, x + 118, y, 1, 1, 0, kWhite, alpha});
    game::Call(b_draw_sprite_ext, self, other, {icon, 0, x - 30, y, s, s, R(self, v_angle), kWhite, 1});
    // The share of red is 1 - volume: full volume is pure green, and 0.25 lies three quarters of
    // the way to red.
    const double colour =
        game::CallReal(b_merge_color, self, other, {R(self, v_color_green), R(self, v_color_red), 1 - volume});
    // Only the left fill pixels of the sprite are drawn, so it is cut off rather than squeezed; at
    // volume 0.5 that is 100 pixels. Starting at y - 12 centres the 24-pixel height on y.
    game::Call(b_draw_sprite_part_ext, self, other,
               {asset::spr_settings_fill, 0, 0, 0, R(self, v_fill), 24, x + 19, y - 12, 1, 1, colour, alpha});
    const double num_alpha = R(self, v_num_alpha);
    if (!game::Gt(num_alpha, 0)) return;
    game::Call(b_draw_set_font, self, other, {asset::fnt_settings});
    game::Call(b_draw_set_halign, self, other, {kAlignLeft});
    // Rounded before the cast, which would just drop the fraction: 0.346 shows as 35%, and the
    // lowest volumes show as 0%.
    const std::string text = std::to_string(int(game::CallReal(b_round, self, other, {volume * 100}))) + "%";
    game::Call(b_draw_text_color, self, other,
               {x + 236, y + 11, game::Text(text.c_str()), kWhite, kWhite, kWhite, kWhite, num_alpha});
    // Alignment is draw state shared with whatever is drawn next, so the left setting must not
    // outlast this text.
    game::Call(b_draw_set_halign, self, other, {kAlignCentre});
}
