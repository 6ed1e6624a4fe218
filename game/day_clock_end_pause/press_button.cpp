/*
 * Runs a button's press cycle on two variables, `pressed` and `scale`. A taken press sets them to
 * 1 and 0.8, and the scale stays there while the button is held. Once `pressed` is no longer 1,
 * PressButton_GrowBack brings the scale back over the following steps.
 */
#include "game/day_clock_end_pause/press_button.h"

#include "game/base/builtins.h"
#include "game/shell/shell_scripts.h"

namespace {
int32_t v_mode = -1, v_pressed = -1, v_scale = -1, v_sprite_index = -1, v_x = -1, v_y = -1;
const VhlVariableLink kVariables[] = {{"mode", &v_mode}, {"pressed", &v_pressed}, {"scale", &v_scale},
                                      {"sprite_index", &v_sprite_index}, {"x", &v_x}, {"y", &v_y}};
using namespace game::builtins;
const GameCodeRegistrar kRegistrar({nullptr, 0, GAME_ROWS(kVariables), nullptr, 0});
constexpr double kHeldScale = 0.8, kGrow = 0.0667;
}  // namespace

bool PressButton_Press(QBObjectBase* self, QBObjectBase* other) {
    if (!game::Eq(game::Real(self, v_mode), 1) || !game::Eq(game::Real(self, v_pressed), 0)) return false;
    game::Run(vhl_Script_c1, self, other);
    vhl::SetReal(self, v_pressed, 1);
    vhl::SetReal(self, v_scale, kHeldScale);
    return true;
}

void PressButton_Leave(QBObjectBase* self, QBObjectBase* other) {
    // Only a held press is cancelled; a button already released keeps its state and makes no
    // sound.
    if (!PressButton_Held(self)) return;
    game::Run(vhl_Script_c3, self, other);
    vhl::SetReal(self, v_pressed, 0);
}

bool PressButton_Held(QBObjectBase* self) { return game::Eq(game::Real(self, v_pressed), 1); }

bool PressButton_GrowBack(QBObjectBase* self) {
    if (PressButton_Held(self) || !game::Lt(game::Real(self, v_scale), 1)) return false;
    // From 0.8 the scale goes 0.8667, 0.9334, 1.0001, so the third step ends the growth.
    vhl::SetReal(self, v_scale, game::Real(self, v_scale) + kGrow);
    if (!game::Ge(game::Real(self, v_scale), 1)) return false;
    // Setting exactly 1 makes the test at the top fail from the next step on, so true is returned
    // once per press.
    vhl::SetReal(self, v_scale, 1);
    return true;
}

void PressButton_Draw(QBObjectBase* self, double frame, double alpha) {
    const double scale = game::Real(self, v_scale);
    game::Call(b_draw_sprite_ext, self, self,
               {vhl::Read(self, v_sprite_index), frame, game::Real(self, v_x), game::Real(self, v_y), scale, scale, 0,
                0xFFFFFF, alpha});
}
