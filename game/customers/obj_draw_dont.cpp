// obj_draw_dont: draws, at its own depth -13, the leave-out marks of the rolls and sandwiches lying at
// the board places (depth -13 or more), place by place, a place's sandwiches over its rolls. A lifted
// roll or sandwich (depth below -13) draws its own.
#include "game/customers/obj_draw_dont.h"

#include "game/base/builtins.h"
#include "game/bread_fillings/rolls.h"

namespace {
int32_t v_placed = -1, v_depth = -1, v_x = -1, v_y = -1, v_dont1 = -1, v_dont2 = -1, v_dont_x = -1,
        v_sprite_index = -1, v_image_angle = -1, v_image_alpha = -1;
const VhlVariableLink kVariables[] = {
    {"placed", &v_placed}, {"depth", &v_depth},   {"x", &v_x},           {"y", &v_y},
    {"dont1", &v_dont1},   {"dont2", &v_dont2},   {"dont_x", &v_dont_x}, {"sprite_index", &v_sprite_index},
    {"image_angle", &v_image_angle}, {"image_alpha", &v_image_alpha}};
using namespace game::builtins;

constexpr double kMarkDepth = -13;
constexpr double kWhite = 16777215;

bool AtPlace(QBObjectBase* item, double place) {
    return game::Eq(game::Real(item, v_placed), place) && game::Ge(game::Real(item, v_depth), kMarkDepth);
}

// The two marks of a roll or an unwrapped sandwich: flat, `shift` to the right of the roll's.
void DrawFlat(QBObjectBase* item, double shift) {
    Rolls_DrawDontMarks(item, game::Real(item, v_x) + shift, game::Real(item, v_y), game::Real(item, v_dont1),
                        game::Real(item, v_dont2));
}

// The marks of a wrapped sandwich follow its tilt and fade with it.
void DrawWrappedMarks(QBObjectBase* sandwich, QBObjectBase* other) {
    const double a = game::Real(sandwich, v_image_angle), alpha = game::Real(sandwich, v_image_alpha);
    const double x = game::Real(sandwich, v_x) + game::Real(sandwich, v_dont_x), y = game::Real(sandwich, v_y) + 2 - 0.25 * a;
    const double dont1 = game::Real(sandwich, v_dont1), dont2 = game::Real(sandwich, v_dont2);
    if (!game::Eq(dont1, -1))
        game::Call(b_draw_sprite_ext, sandwich, other, {asset::spr_dont1, dont1, x + 73 - 0.44 * a, y, 1, 1, 0.25 * a, kWhite, alpha});
    if (!game::Eq(dont2, -1))
        game::Call(b_draw_sprite_ext, sandwich, other, {asset::spr_dont2, dont2, x + 63 - 0.33 * a, y, 1, 1, 0.25 * a, kWhite, alpha});
}
}  // namespace

namespace customers {
// Wrapped ones turned, others flat and shifted by `dont_x`.
void DrawSandwichMarks(QBObjectBase* sandwich, QBObjectBase* other) {
    if (game::Eq(game::Real(sandwich, v_sprite_index), asset::spr_sandwich_wrapped))
        DrawWrappedMarks(sandwich, other);
    else
        DrawFlat(sandwich, game::Real(sandwich, v_dont_x));
}
}  // namespace customers

GAME_EVENT(vhl_Object_obj_draw_dont_Draw_0) {
    VHL_TRACE("vhl_Object_obj_draw_dont_Draw_0");
    for (double place = 1; place <= 3; ++place) {
        game::With(self, other, asset::obj_roll_1, [&](QBObjectBase* roll) {
            if (AtPlace(roll, place)) DrawFlat(roll, 0);
        });
        game::With(self, other, asset::obj_sandwich, [&](QBObjectBase* sandwich) {
            if (AtPlace(sandwich, place)) customers::DrawSandwichMarks(sandwich, other);
        });
    }
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_obj_draw_dont_Draw_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
