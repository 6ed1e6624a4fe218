// obj_text_paid: what a shop purchase cost, "-" and the price, dropping out of the shop's coin counter,
// waiting, then sliding off to the right as it fades and shrinks. A newer purchase hurries it away.
#include "game/base/builtins.h"
#include "game/base/self_values.h"
#include "game/base/sprite_font.h"
#include "game/day_clock_end_pause/prize_label.h"

namespace {
// Each slot holds -1 until the variable of its name is linked through the table below, so the
// handlers must not run before the registrar has done its work.
int32_t v_value = -1, v_alpha = -1, v_scale = -1, v_times = -1, v_stay = -1, v_font = -1, v_x = -1, v_y = -1;
const VhlVariableLink kVariables[] = {{"value", &v_value}, {"alpha", &v_alpha}, {"scale", &v_scale},
                                      {"times", &v_times}, {"stay", &v_stay},   {"font", &v_font},
                                      {"x", &v_x},         {"y", &v_y}};
using namespace game::builtins;
constexpr double kTicks = 13, kStay = 120, kColour = 3496447;

using game::self_values::Add;
}  // namespace

GAME_EVENT(vhl_Object_obj_text_paid_Create_0) {
    VHL_TRACE("vhl_Object_obj_text_paid_Create_0");
    vhl::SetReal(self, v_alpha, 0);
    vhl::SetReal(self, v_scale, 1);
    vhl::SetReal(self, v_times, 0);
    // The wait is kept on the instance and is not read until the last entering tick, so a value
    // changed before then still counts.
    vhl::SetReal(self, v_stay, kStay);
    // Direction 0 at half a pixel a step: a slow drift to the right, on top of the moves the
    // alarms make.
    game::Call(b_motion_set, self, other, {0, 0.5});
    vhl::SetReal(self, v_font, game::SpriteFont(self, asset::spr_number_glyphs, '+', false, -8));
    game::SetAlarm(self, 0, 1);
}

// Entering: one tick a step, 13 in all.
GAME_EVENT(vhl_Object_obj_text_paid_Alarm_0) {
    VHL_TRACE("vhl_Object_obj_text_paid_Alarm_0");
    (void)other;
    Add(self, v_times, 1);
    // Thirteen ticks from 1 end at 1.13, so the limit of 1.2 is not reached on the normal path.
    if (game::Lt(game::Real(self, v_scale), 1.2)) Add(self, v_scale, 0.01);
    if (game::Lt(game::Real(self, v_alpha), 1)) Add(self, v_alpha, 0.2);
    Add(self, v_y, 5);
    // The 13th tick fails this test and goes on to arm the wait; by then the text has dropped 65
    // pixels.
    if (game::Lt(game::Real(self, v_times), kTicks)) {
        game::SetAlarm(self, 0, 1);
        return;
    }
    game::SetAlarm(self, 1, game::Real(self, v_stay));
    vhl::SetReal(self, v_stay, 0);
}

// Leaving: one step at a time until faded.
GAME_EVENT(vhl_Object_obj_text_paid_Alarm_1) {
    VHL_TRACE("vhl_Object_obj_text_paid_Alarm_1");
    // From full opacity the 34th tick takes alpha to -0.02 and ends the instance, 136 pixels
    // further right without the drift.
    Add(self, v_alpha, -0.03);
    Add(self, v_x, 4);
    Add(self, v_scale, -0.005);
    game::SetAlarm(self, 1, 1);
    if (game::Le(game::Real(self, v_alpha), 0)) game::Call(b_instance_destroy, self, other);
}

GAME_EVENT(vhl_Object_obj_text_paid_Draw_0) {
    VHL_TRACE("vhl_Object_obj_text_paid_Draw_0");
    game::Call(b_draw_set_halign, self, other, {2});
    game::Call(b_draw_set_font, self, other, {game::Value(self, v_font)});
    // Read at every draw, since Create gives value no start. The string must stay alive until the
    // draw call below has used its characters.
    const std::string text = NumberText(self, "-", *vhl::Read(self, v_value));
    const double scale = game::Real(self, v_scale);
    game::Call(b_draw_text_ext_transformed_color, self, other,
               {game::Real(self, v_x), game::Real(self, v_y), text.c_str(), -1, -1, scale, scale, 0, kColour, kColour,
                kColour, kColour, game::Real(self, v_alpha)});
    // Alignment is shared drawing state, so the right alignment (2) set above goes back to centred
    // (1) for whatever draws next.
    game::Call(b_draw_set_halign, self, other, {1});
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_obj_text_paid_Create_0), VHL_FN(vhl_Object_obj_text_paid_Alarm_0),
                                  VHL_FN(vhl_Object_obj_text_paid_Alarm_1), VHL_FN(vhl_Object_obj_text_paid_Draw_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
