// obj_board_home: back to the main menu. It bobs (and the closed settings gear with it), tilts when
// pressed, and on release springs back before the fade leaves the board.
#include "game/base/builtins.h"
#include "game/base/self_values.h"
#include "game/board/board_button.h"
#include "game/shell/shell_scripts.h"

namespace {
// Runs three things side by side: a bob kept going by Alarm 0, a press state held in clicked, and
// the way out through Alarm 1. A press sets clicked to 1 with a tilt and a shrink; a release that
// is accepted sets 2, a cancelled press goes back to 0. Step_0 undoes the tilt in both cases, but
// only state 2 arms Alarm 1, which calls scr_fade_in. The bob ignores the press, also drives the
// closed obj_settings_gear, and meets the tilt and shrink only in Draw_0.
int32_t v_clicked = -1, v_scale = -1, v_angle = -1, v_yy = -1, v_move_mode = -1, v_image_xscale = -1,
        v_image_yscale = -1, v_on = -1, v_x = -1, v_y = -1;
const VhlVariableLink kVariables[] = {{"clicked", &v_clicked},           {"scale", &v_scale},
                                      {"angle", &v_angle},               {"yy", &v_yy},
                                      {"move_mode", &v_move_mode},       {"image_xscale", &v_image_xscale},
                                      {"image_yscale", &v_image_yscale}, {"on", &v_on},
                                      {"x", &v_x},                       {"y", &v_y}};
using namespace game::builtins;

using game::self_values::R;
using game::self_values::Set;
constexpr double kMainMenu = 2;  // scr_fade_in's code of the main menu
}  // namespace

GAME_EVENT(vhl_Object_obj_board_home_Create_0) {
    VHL_TRACE("vhl_Object_obj_board_home_Create_0");
    (void)other;
    // Draw_0 does not read these two scales; in GameMaker they stretch the mask that the mouse
    // events test, so changing them alters the touch area and not the picture.
    Set(self, v_image_xscale, 1.1);
    Set(self, v_image_yscale, 1.4);
    Set(self, v_clicked, 0);
    Set(self, v_scale, 1);
    Set(self, v_angle, 0);
    Set(self, v_yy, 0);
    game::SetAlarm(self, 0, 1);
    Set(self, v_move_mode, 0.1);
}

// The bob: the sink speeds up to a rest at the bottom, then the rise speeds up.
GAME_EVENT(vhl_Object_obj_board_home_Alarm_0) {
    VHL_TRACE("vhl_Object_obj_board_home_Alarm_0");
    game::SetAlarm(self, 0, 1);
    Set(self, v_yy, R(self, v_yy) + R(self, v_move_mode));
    // Both tests use the speed from before this step's change, so a step speeds up in one
    // direction only.
    const double mode = R(self, v_move_mode);
    if (game::Gt(mode, 0)) Set(self, v_move_mode, mode + 0.03);
    if (game::Lt(mode, 0)) Set(self, v_move_mode, mode - 0.01);
    // From yy 0 and speed 0.1 the sink first passes 10 on its 24th step, at about 10.68. The 20
    // replaces the 1 set at the top of the event, which makes the rest at the bottom.
    if (game::Gt(R(self, v_move_mode), 0) && game::Ge(R(self, v_yy), 10)) {
        Set(self, v_move_mode, -0.1);
        game::SetAlarm(self, 0, 20);
    }
    const double yy = R(self, v_yy);
    // The first rise takes 38 steps and ends near -0.15; yy is not clamped, so the next sink
    // starts from there.
    if (game::Lt(R(self, v_move_mode), 0) && game::Le(yy, 0)) {
        Set(self, v_move_mode, 0.1);
        // A closed gear at yy 0 is passed over by the copy below. The 0.1 lets it join, and only
        // at the top of the bob, so it does not jump.
        game::With(self, other, asset::obj_settings_gear, [&](QBObjectBase* gear) {
            if (game::Eq(R(gear, v_on), 0)) Set(gear, v_yy, 0.1);
        });
    }
    game::With(self, other, asset::obj_settings_gear, [&](QBObjectBase* gear) {
        if (game::Eq(R(gear, v_on), 0) && !game::Eq(R(gear, v_yy), 0)) Set(gear, v_yy, yy);
    });
}

GAME_EVENT(vhl_Object_obj_board_home_Alarm_1) {
    VHL_TRACE("vhl_Object_obj_board_home_Alarm_1");
    game::Run(vhl_Script_scr_fade_in, self, other, {kMainMenu});
}

// The tilt springs back; once upright after a release, 6 steps to the fade.
GAME_EVENT(vhl_Object_obj_board_home_Step_0) {
    VHL_TRACE("vhl_Object_obj_board_home_Step_0");
    (void)other;
    if (game::Eq(R(self, v_clicked), 1) || !game::Gt(R(self, v_angle), 0)) return;
    Set(self, v_angle, R(self, v_angle) - 3);
    // The press angle must be a multiple of 3: 15 reaches exactly 0 in five steps, while 16 would
    // go from 1 to -2 and the fade would never be armed.
    if (game::Eq(R(self, v_angle), 0) && game::Eq(R(self, v_clicked), 2)) game::SetAlarm(self, 1, 6);
}

GAME_EVENT(vhl_Object_obj_board_home_Mouse_4) {
    VHL_TRACE("vhl_Object_obj_board_home_Mouse_4");
    if (board::PressRefused(self, other, board::Button::kHome)) return;
    Set(self, v_clicked, 1);
    Set(self, v_angle, 15);
    Set(self, v_scale, 0.85);
    game::Run(vhl_Script_c1, self, other);
}

GAME_EVENT(vhl_Object_obj_board_home_Mouse_7) {
    VHL_TRACE("vhl_Object_obj_board_home_Mouse_7");
    if (!game::Eq(R(self, v_clicked), 1)) return;
    Set(self, v_scale, 1);
    // With the save reset showing, the release counts as a cancel: clicked returns to 0, so the
    // tilt still springs back but Step_0 arms no fade.
    if (board::SaveResetShowing()) {
        game::Run(vhl_Script_c3, self, other);
        Set(self, v_clicked, 0);
        return;
    }
    game::Run(vhl_Script_c2, self, other);
    Set(self, v_clicked, 2);
    board::LeaveBoard(self, other, {"tg_mm"}, 1000);
}

// Sliding off the button gives up the press; the release that may follow finds clicked at 0 and
// does nothing.
GAME_EVENT(vhl_Object_obj_board_home_Mouse_11) {
    VHL_TRACE("vhl_Object_obj_board_home_Mouse_11");
    if (!game::Eq(R(self, v_clicked), 1)) return;
    Set(self, v_clicked, 0);
    Set(self, v_scale, 1);
    game::Run(vhl_Script_c3, self, other);
}

GAME_EVENT(vhl_Object_obj_board_home_Draw_0) {
    VHL_TRACE("vhl_Object_obj_board_home_Draw_0");
    // The button swells as it sinks: at rest size and yy 10 the scale is 0.9 + 0.1 = 1, and when
    // pressed at yy 0 it is 0.85 * 0.9 = 0.765.
    const double yy = R(self, v_yy), s = R(self, v_scale) * 0.9 + yy / 100;
    game::Call(b_draw_sprite_ext, self, other,
               {asset::spr_board_home, 0, R(self, v_x), R(self, v_y) + 10 + yy, s, s, R(self, v_angle), 16777215, 1});
}

namespace {
const VhlFunction kFunctions[] = {
    VHL_FN(vhl_Object_obj_board_home_Create_0), VHL_FN(vhl_Object_obj_board_home_Alarm_0),
    VHL_FN(vhl_Object_obj_board_home_Alarm_1),  VHL_FN(vhl_Object_obj_board_home_Step_0),
    VHL_FN(vhl_Object_obj_board_home_Mouse_4),  VHL_FN(vhl_Object_obj_board_home_Mouse_7),
    VHL_FN(vhl_Object_obj_board_home_Mouse_11), VHL_FN(vhl_Object_obj_board_home_Draw_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
