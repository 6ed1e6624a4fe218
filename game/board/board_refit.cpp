// The board room after the window changed size: the board fits the new view again and its buttons,
// labels, calendar, gear and home button take their places for it, as the board's set-up gave them;
// the completion title, when shown, stays centred above the view's bottom.
#include "game/base/builtins.h"
#include "game/board/board_button.h"
#include "game/board/board_layout.h"
#include "game/menus_settings_language/settings_panel.h"
#include "game/shell/screen_fit.h"

namespace {
int32_t v_x = -1, v_y = -1, v_image_xscale = -1, v_xx = -1, v_yy = -1, v_x1 = -1, v_y1 = -1, v_x2 = -1, v_y2 = -1;
const VhlVariableLink kVariables[] = {{"x", &v_x},   {"y", &v_y},   {"image_xscale", &v_image_xscale},
                                      {"xx", &v_xx}, {"yy", &v_yy}, {"x1", &v_x1},
                                      {"y1", &v_y1}, {"x2", &v_x2}, {"y2", &v_y2}};
using namespace game::builtins;

void Move(QBObjectBase* i, double x, double y) {
    vhl::SetReal(i, v_x, x);
    vhl::SetReal(i, v_y, y);
}

void Refit(QBObjectBase* self, QBObjectBase* other) {
    const ScreenFit_View& before = ScreenFit_Before();
    const double x1 = game::GReal(v_x1), y1 = game::GReal(v_y1), x2 = game::GReal(v_x2), y2 = game::GReal(v_y2);
    game::With(self, other, asset::obj_board, [&](QBObjectBase* board) {
        Board_FitToView(board, other);
        const BoardButtonPlaces at = Board_ButtonPlaces(board);
        const double scale = game::Real(board, v_image_xscale);
        game::With(board, other, asset::obj_board_play, [&](QBObjectBase* play) {
            Move(play, at.playX, at.playY);
            board::Rescale(play, scale, board::Button::kPlay);
        });
        game::With(board, other, asset::obj_board_shop, [&](QBObjectBase* shop) {
            Move(shop, at.shopX, at.shopY);
            board::Rescale(shop, scale, board::Button::kShop);
        });
        // The labels and values lay themselves out for the board's scale and place.
        game::Call(b_event_user, board, other, {0});
    });
    game::With(self, other, asset::obj_calendar, [&](QBObjectBase* c) { Calendar_Place(c, other); });
    game::With(self, other, asset::obj_board_home, [&](QBObjectBase* home) { Move(home, x2 - 82, y1 + 63); });
    game::With(self, other, asset::obj_board_rate, [&](QBObjectBase* rate) { Move(rate, x1 + 80, y2 - 80); });
    Settings_FollowView(self, other, x1 - before.x1, y1 - before.y1);
    game::With(self, other, asset::obj_you_are, [&](QBObjectBase* title) {
        vhl::SetReal(title, v_xx, (x2 - x1) / 2 + x1);
        vhl::SetReal(title, v_yy, game::Real(title, v_yy) + y2 - before.y2);
    });
}

const GameCodeRegistrar kRegistrar({nullptr, 0, GAME_ROWS(kVariables), nullptr, 0});
[[maybe_unused]] const bool g_registered = ScreenFit_Register(asset::room_board, Refit);
}  // namespace
