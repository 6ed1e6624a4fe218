/*
 * Gives the board's buttons one shared set of routines that work on the calling instance's own
 * variables. GlowSetUp turns scale_start into the scales, glow bounds and label that GlowPulse,
 * Rescale and DrawGlowButton read later, so it has to run before them, with scale_start already on
 * the instance. A nonzero clicked both refuses further presses and switches the drawing to its
 * held look.
 */
#include "game/board/board_button.h"

#include <string>

#include "game/base/builtins.h"
#include "game/base/self_values.h"
#include "game/day_clock_end_pause/outline_text.h"

namespace {
// Each slot is tied to its name in kVariables below, so a slot added here needs a row there.
int32_t v_clicked = -1, v_showing_question = -1, v_on = -1, v_times = -1, v_leaving_room = -1, v_scale = -1,
        v_scale_start = -1, v_image_xscale = -1, v_image_yscale = -1, v_glow_scale = -1, v_glow_scale_min = -1,
        v_glow_scale_max = -1, v_glow_mode = -1, v_txt = -1, v_lang = -1, v_x = -1, v_y = -1, v_mouse_x = -1, v_mouse_y = -1,
        v_yy_clicked = -1;
const VhlVariableLink kVariables[] = {{"yy_clicked", &v_yy_clicked},
    {"clicked", &v_clicked},           {"showing_question", &v_showing_question}, {"on", &v_on},
    {"times", &v_times},               {"leaving_room", &v_leaving_room},         {"scale", &v_scale},
    {"scale_start", &v_scale_start},   {"image_xscale", &v_image_xscale},         {"image_yscale", &v_image_yscale},
    {"glow_scale", &v_glow_scale},     {"glow_scale_min", &v_glow_scale_min},     {"glow_scale_max", &v_glow_scale_max},
    {"glow_mode", &v_glow_mode},       {"txt", &v_txt},                           {"lang", &v_lang},
    {"x", &v_x},                       {"y", &v_y},                               {"mouse_x", &v_mouse_x},
    {"mouse_y", &v_mouse_y}};
using namespace game::builtins;
const GameCodeRegistrar kRegistrar({nullptr, 0, GAME_ROWS(kVariables), nullptr, 0});

using game::self_values::R;
using game::self_values::Set;
bool Exists(QBObjectBase* self, QBObjectBase* other, int object) {
    return game::CallBool(b_instance_exists, self, other, {object});
}
constexpr double kWhite = 16777215;
}  // namespace

namespace board {

bool PressRefused(QBObjectBase* self, QBObjectBase* other, Button button) {
    if (Exists(self, other, asset::obj_fade_in)) return true;
    // Home is blocked by a running obj_mm_zoom, play and shop by obj_fade_out.
    if (Exists(self, other, button == Button::kHome ? asset::obj_mm_zoom : asset::obj_fade_out)) return true;
    if (Exists(self, other, asset::obj_rate_coins)) return true;
    if (!game::Eq(R(self, v_clicked), 0)) return true;
    if (button == Button::kHome) return false;
    // Exists comes first so that clicked is read from the home button only when there is one.
    if (Exists(self, other, asset::obj_board_home) && !game::Eq(game::ObjReal(asset::obj_board_home, v_clicked), 0))
        return true;
    if (button != Button::kPlay) return false;
    const double mx = R(self, v_mouse_x), my = R(self, v_mouse_y);
    // Play also gives way where the mouse point lies on a slider, so that a drag there does not
    // start the game.
    for (int slider : {asset::obj_settings_sound, asset::obj_settings_piano, asset::obj_settings_mic})
        if (game::CallBool(b_position_meeting, self, other, {mx, my, slider})) return true;
    return false;
}

bool SaveResetShowing() {
    bool showing = false;
    QBObjectBase* self = vhl::Global();
    QBObjectBase* other = self;
    // With no obj_save_reset in the room the loop body does not run and the answer stays false.
    game::With(self, other, asset::obj_save_reset, [&](QBObjectBase* s) {
        if (game::Eq(R(s, v_showing_question), 1)) showing = true;
    });
    return showing;
}

void CloseSettings(QBObjectBase*& self, QBObjectBase*& other) {
    game::With(self, other, asset::obj_settings_gear, [&](QBObjectBase* gear) {
        // A gear that is already closed is skipped, so a repeated call does not restart its alarm
        // or its times count.
        if (!game::Eq(R(gear, v_on), 1)) return;
        Set(gear, v_on, 0);
        game::SetAlarm(gear, 0, 1);
        Set(gear, v_times, 13);
        Set(gear, v_leaving_room, 1);
        for (int control : {asset::obj_settings_lang, asset::obj_settings_sound, asset::obj_settings_piano,
                            asset::obj_settings_mic, asset::obj_settings_rjaj, asset::obj_settings_full,
                            asset::obj_settings_exit})
            game::ObjSetQuiet(control, v_on, *game::Num(0).get());
    });
}

void LeaveBoard(QBObjectBase* self, QBObjectBase* other, std::initializer_list<const char*> groups, double ms) {
    for (const char* group : groups) game::Call(b_texturegroup_load, self, other, {group});
    // This only fades the gain; the loop keeps running silently until something stops it, which
    // the board's set-up does before it starts the music again.
    game::Call(b_audio_sound_gain, self, other, {asset::snd_board_loop, 0, ms});
}

void GlowSetUp(QBObjectBase* self, QBObjectBase* other, const char* labelPrefix) {
    const double scale = R(self, v_scale_start);
    Set(self, v_scale, scale);
    // Drawing uses scale, not these two. From a scale of 0.88 they become 0.968 and 0.924, and the
    // glow runs between 0.66 and 0.924.
    Set(self, v_image_xscale, scale * 1.1);
    Set(self, v_image_yscale, scale * 1.05);
    Set(self, v_clicked, 0);
    Set(self, v_glow_scale, scale * 1.05);
    Set(self, v_glow_scale_max, scale * 1.05);
    Set(self, v_glow_scale_min, scale * 0.75);
    // The glow starts at its upper bound, so its first move has to be downwards.
    Set(self, v_glow_mode, -1);
    game::SetAlarm(self, 0, 1);
    // A language not chosen yet labels in English, as every text of the game does.
    const std::string name = labelPrefix + std::to_string(TextLanguage());
    // The label's asset name is the prefix followed by the language number, so for language 3 it
    // ends in 3.
    vhl::Set(self, v_txt, *game::Call(b_asset_get_index, self, other, {name.c_str()}).get());
}

void Rescale(QBObjectBase* self, double scaleStart, Button button) {
    // The old scale is read before it is overwritten because the glow is converted by the ratio of
    // the two. Going from 0.88 to 1, a glow of 0.792, halfway between its bounds, becomes 0.9,
    // again halfway.
    const double was = R(self, v_scale_start), scale = scaleStart;
    Set(self, v_scale_start, scale);
    Set(self, v_scale, scale);
    Set(self, v_image_xscale, scale * 1.1);
    Set(self, v_image_yscale, scale * 1.05);
    Set(self, v_glow_scale_max, scale * 1.05);
    Set(self, v_glow_scale_min, scale * 0.75);
    // The pulse goes on from the same share of its sweep.
    if (was > 0) Set(self, v_glow_scale, R(self, v_glow_scale) * scale / was);
    // The sink is 8 at a scale of 0.88 and grows with the board: at 1.13 it is 10.
    if (button == Button::kShop) Set(self, v_yy_clicked, 8 + (scale - 0.88) * 8);
}

void GlowPulse(QBObjectBase* self) {
    game::SetAlarm(self, 0, 1);
    // One step moves the glow by 1/150, so at a scale of 0.88 a sweep of 0.264 takes about 40
    // steps.
    const double mode = R(self, v_glow_mode), glow = R(self, v_glow_scale) + mode / 150;
    Set(self, v_glow_scale, glow);
    // Each bound counts only while the glow is heading towards it, so a glow slightly past a bound
    // and already returning is not turned round again.
    if ((game::Le(glow, R(self, v_glow_scale_min)) && game::Eq(mode, -1)) ||
        (game::Ge(glow, R(self, v_glow_scale_max)) && game::Eq(mode, 1)))
        Set(self, v_glow_mode, -mode);
}

void DrawGlowButton(QBObjectBase* self, QBObjectBase* other, double glow, double body, double held, double yy,
                    double labelDrop) {
    const double x = R(self, v_x), y = R(self, v_y), scale = R(self, v_scale), glowScale = R(self, v_glow_scale);
    const bool down = !game::Eq(R(self, v_clicked), 0);
    const auto draw = [&](const game::Arg& sprite, double dy, double s) {
        game::Call(b_draw_sprite_ext, self, other, {sprite, 0, x, y + dy, s, s, 0, kWhite, 1});
    };
    const double bodyScale = down ? scale * held : scale;
    // Order matters: the glow lies under the body and the label goes on last.
    draw(glow, yy, down ? glowScale * held : glowScale);
    draw(body, yy, bodyScale);
    // The word sits on the body's plate, below its picture, wherever the body is drawn.
    const double label = yy + labelDrop * bodyScale;
    // A held label has a fixed 0.85 of the scale, whatever `held` is. Otherwise it swells with
    // half the glow's rise above its lower bound, at 0.88 from 0.88 up to 1.012.
    if (down)
        draw(game::Value(self, v_txt), label, scale * 0.85);
    else
        draw(game::Value(self, v_txt), label, scale + (glowScale - R(self, v_glow_scale_min)) / 2);
}

}  // namespace board
