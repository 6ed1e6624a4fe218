// obj_bread's Draw: the flat bread (popping while `scale` falls), cut at the bottom while it is partly
// rolled, the fillings it still shows at its stage, and the rolled part climbing it.
#include "game/base/builtins.h"
#include "game/base/game_code.h"

namespace {
// Draws the bread in layers from back to front, choosing each by `roll`: -1 is flat, 0 to 8 partly
// rolled, 9 fully rolled. Nothing is changed here; the values come from the instance, and a
// filling index of -1 means there is nothing to draw for it. At stage 9 every flat layer drops out
// and the rolled sprite alone remains.
int32_t v_roll = -1, v_scale = -1, v_ycut = -1, v_x = -1, v_y = -1, v_sprite_index = -1, v_image_index = -1;
int32_t v_fill_5 = -1, v_fill_index[4] = {-1, -1, -1, -1};
const VhlVariableLink kVariables[] = {
    {"roll", &v_roll}, {"scale", &v_scale}, {"ycut", &v_ycut}, {"x", &v_x}, {"y", &v_y},
    {"sprite_index", &v_sprite_index}, {"image_index", &v_image_index}, {"fill_5", &v_fill_5},
    {"fill_1_index", &v_fill_index[0]}, {"fill_2_index", &v_fill_index[1]}, {"fill_3_index", &v_fill_index[2]},
    {"fill_4_index", &v_fill_index[3]}};
using namespace game::builtins;

constexpr double kMolasses = 85, kFries = 86, kPickles = 87, kMayoRolling = 91, kMayo = 92, kRolled = 93, kMeat = 94;
constexpr double kWidth = 181, kHeight = 145, kMolassesWidth = 169, kMolassesHeight = 28, kWhite = 16777215;
}  // namespace

GAME_EVENT(vhl_Object_obj_bread_Draw_0) {
    VHL_TRACE("vhl_Object_obj_bread_Draw_0");
    const double roll = game::Real(self, v_roll), scale = game::Real(self, v_scale);
    const double x = game::Real(self, v_x), y = game::Real(self, v_y);
    auto index = [&](int n) { return game::Real(self, v_fill_index[n]); };
    auto sprite = [&](double s, double frame, double px, double py) {
        game::Call(b_draw_sprite, self, other, {s, frame, px, py});
    };
    if (game::Eq(roll, -1))
        game::Call(b_draw_sprite_ext, self, other,
                   {game::Value(self, v_sprite_index), game::Value(self, v_image_index), x, y, 1 + scale, 1 + scale, 0,
                    kWhite, 1});
    // Drawing a part ignores the sprite's origin, so the corner is given as x - 90, y - 72, about
    // half of 181 by 145. `ycut` shortens the height only, which keeps the top edge in place.
    if (game::Gt(roll, -1) && game::Lt(roll, 9))
        game::Call(b_draw_sprite_part, self, other,
                   {game::Value(self, v_sprite_index), 0, 0, 0, kWidth, kHeight - game::Real(self, v_ycut), x - 90, y - 72});
    // The fillings go one after another as the roll climbs: the last stage that shows pickles is
    // 8, fries 7, molasses 5, meat 4 and mayo 3.
    if (game::Lt(roll, 9) && game::Gt(index(1), -1)) sprite(kPickles, index(1), x, y - 16);
    if (game::Lt(roll, 8) && game::Gt(index(3), -1)) sprite(kFries, index(3), x, y + 3);
    const double molasses = game::Real(self, v_fill_5);
    if (game::Lt(roll, 6) && game::Gt(molasses, 0)) {
        // `fill_5` is the poured length in pixels: at 40 the left 40 of 169 are drawn, and at 169
        // the whole sprite.
        if (!game::Eq(molasses, kMolassesWidth))
            game::Call(b_draw_sprite_part, self, other, {kMolasses, 0, 0, 0, molasses, kMolassesHeight, x - 83, y - 1});
        else
            sprite(kMolasses, 0, x - 83, y - 1);
    }
    if (game::Gt(index(2), -1)) {
        if (game::Lt(roll, 3)) sprite(kMayo, index(2), x, y + 40);
        if (game::Eq(roll, 3)) sprite(kMayoRolling, index(2), x, y + 40);
    }
    if (game::Lt(roll, 5) && game::Gt(index(0), -1)) sprite(kMeat, index(0), x, y + 23);
    // Drawn last to cover what it has rolled over. The stage is also the frame, and each one lifts
    // it by 8: y + 60 at 0, y - 12 at 9. A `scale` of 0.12 enlarges it to 1.24, the flat bread
    // only to 1.12.
    if (game::Gt(roll, -1))
        game::Call(b_draw_sprite_ext, self, other,
                   {kRolled, roll, x, y + 60 - 8 * roll, 1 + 2 * scale, 1 + 2 * scale, 0, kWhite, 1});
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_obj_bread_Draw_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
