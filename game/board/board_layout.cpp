#include "game/board/board_layout.h"

#include "game/base/builtins.h"
#include "game/base/self_values.h"

namespace {
int32_t v_x = -1, v_y = -1, v_image_xscale = -1, v_image_yscale = -1, v_width = -1, v_height = -1, v_y1 = -1,
        v_wh_ratio = -1;
const VhlVariableLink kVariables[] = {{"x", &v_x},          {"y", &v_y},          {"image_xscale", &v_image_xscale},
                                      {"image_yscale", &v_image_yscale}, {"width", &v_width}, {"height", &v_height},
                                      {"y1", &v_y1},        {"wh_ratio", &v_wh_ratio}};
using namespace game::builtins;
const GameCodeRegistrar kRegistrar({nullptr, 0, GAME_ROWS(kVariables), nullptr, 0});

using game::self_values::R;
using game::self_values::Set;
}  // namespace

void Board_FitToView(QBObjectBase* self, QBObjectBase* other) {
    double sc = 0.88;
    Set(self, v_image_xscale, sc);
    Set(self, v_image_yscale, sc);
    Set(self, v_x, 800);
    Set(self, v_y, game::GReal(v_height) / 2 + game::GReal(v_y1));
    const auto fit = [&](double size, double unit) {
        if (!game::Gt(size, unit * sc)) return;
        for (int n = 0; n < 50 && game::Gt(size, unit * sc); ++n) {
            sc += 0.01;
            Set(self, v_image_xscale, R(self, v_image_xscale) + 0.01);
            Set(self, v_image_yscale, R(self, v_image_yscale) + 0.01);
        }
    };
    fit(game::GReal(v_width), 1828);
    sc = R(self, v_image_yscale);
    fit(game::GReal(v_height), 1044);
    const double ratio = game::GReal(v_wh_ratio);
    if (game::Gt(ratio, 2)) Set(self, v_y, R(self, v_y) - (ratio - 2) * 150);
    Set(self, v_y, game::CallReal(b_round, self, other, {R(self, v_y)}));
}

BoardButtonPlaces Board_ButtonPlaces(QBObjectBase* self) {
    const double sx = R(self, v_image_xscale), sy = R(self, v_image_yscale), x = R(self, v_x), y = R(self, v_y);
    BoardButtonPlaces at;
    // Play stands on the board's right, where the Part's place on its left mirrors: our board's left
    // is where the settings panel opens, and its right half is bare beside the labels in every
    // language (Arabic's run right to left from the middle).
    at.playX = x + 403 + (sx - 0.88) * 457;
    at.playY = y - 59 - (sy - 0.88) * 68;
    at.shopX = x - 77 - (sx - 0.88) * 61;
    at.shopY = y + 102 + (sy - 0.88) * 115;
    return at;
}
