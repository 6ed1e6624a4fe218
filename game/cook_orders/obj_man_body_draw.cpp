// obj_man_body's Draw: the whole figure back to front, since the arms and the arm box draw nothing
// themselves: the left arm with its task signs, the glow outline, the torso, the right arm, the box's
// back layer, the items just coming out of the box, the box's front layer.
#include "game/base/builtins.h"
#include "game/cook_orders/cook_figure.h"

namespace {
int32_t v_x = -1, v_y = -1, v_yy = -1, v_image_angle = -1, v_image_index = -1, v_glow = -1, v_visible = -1,
        v_mode = -1, v_signs = -1, v_sign2y = -1, v_sign3y = -1, v_sign4y = -1, v_s1scale = -1, v_s2scale = -1,
        v_s3scale = -1, v_col1 = -1, v_col2 = -1, v_col3 = -1, v_index_juice = -1, v_up_juice = -1, v_angle = -1,
        v_lived_time = -1;
const VhlVariableLink kVariables[] = {
    {"x", &v_x}, {"y", &v_y}, {"yy", &v_yy}, {"image_angle", &v_image_angle}, {"image_index", &v_image_index},
    {"glow", &v_glow}, {"visible", &v_visible}, {"mode", &v_mode}, {"signs", &v_signs}, {"sign2y", &v_sign2y},
    {"sign3y", &v_sign3y}, {"sign4y", &v_sign4y}, {"s1scale", &v_s1scale}, {"s2scale", &v_s2scale},
    {"s3scale", &v_s3scale}, {"col1", &v_col1}, {"col2", &v_col2}, {"col3", &v_col3},
    {"index_juice", &v_index_juice}, {"up_juice", &v_up_juice}, {"angle", &v_angle}, {"lived_time", &v_lived_time}};
using namespace game::builtins;
constexpr double kWhite = 16777215;

// A sign's board at its scale, tinted green as its colour level falls.
void Board(QBObjectBase* arm, QBObjectBase* other, double x, double y, double scale, double level) {
    const double colour = game::CallReal(b_make_colour_rgb, arm, other, {level, 255, level});
    game::Call(b_draw_sprite_ext, arm, other, {asset::spr_sign_board, 0, x, y, scale, scale, 0, colour, 1});
}

void Plain(QBObjectBase* arm, QBObjectBase* other, double sprite, double frame, double x, double y) {
    game::Call(b_draw_sprite, arm, other, {sprite, frame, x, y});
}

// Sign 4 first, sign 1 last: each sign lies over the one below it, a folded one hidden under it.
void Signs(QBObjectBase* arm, QBObjectBase* other, double yy) {
    const double x = game::Real(arm, v_x), y = game::Real(arm, v_y) + yy;
    const double signs = game::Real(arm, v_signs);
    const double s2 = game::Real(arm, v_sign2y), s3 = game::Real(arm, v_sign3y), s4 = game::Real(arm, v_sign4y);
    if (game::Eq(signs, 4) && game::Eq(s3, 90)) {
        if (game::Gt(s4, 60)) Plain(arm, other, asset::spr_sign_gap, 0, x + 150, y + 197);
        // From 80 on the juice rack draws the fourth sign over its own picture.
        if (game::Lt(s4, 80)) {
            Plain(arm, other, asset::spr_sign_board, 0, x + 150, y - 29 + 180 + s4);
            Plain(arm, other, asset::spr_sign_pictures, 2, x + 152, y - 26 + 180 + s4);
        }
    }
    if (game::Gt(signs, 2) && game::Eq(s2, 90)) {
        if (game::Gt(s3, 60)) Plain(arm, other, asset::spr_sign_gap, 0, x + 150, y + 106);
        Board(arm, other, x + 150, y - 29 + 90 + s3, game::Real(arm, v_s3scale), game::Real(arm, v_col3));
        if (game::Eq(game::GReal(v_up_juice), 0))
            Plain(arm, other, asset::spr_sign_juice, game::Real(arm, v_index_juice), x + 151, y - 26 + 90 + s3);
        else
            Plain(arm, other, asset::spr_sign_pictures, 2, x + 151, y - 26 + 90 + s3);
    }
    if (game::Gt(s2, 60)) Plain(arm, other, asset::spr_sign_gap, 0, x + 150, y + 15);
    Board(arm, other, x + 150, y - 29 + s2, game::Real(arm, v_s2scale), game::Real(arm, v_col2));
    Plain(arm, other, asset::spr_sign_pictures, 1, x + 149, y - 26 + s2);
    Board(arm, other, x + 150, y - 29, game::Real(arm, v_s1scale), game::Real(arm, v_col1));
    Plain(arm, other, asset::spr_sign_pictures, 0, x + 153, y - 25);
}

// Items drawn between the box's layers while younger than their own Draw's threshold. An item that
// keeps no age (its object has no code of its own yet) is left to its own drawing.
void Young(QBObjectBase*& self, QBObjectBase*& other, int32_t object, double age) {
    game::With(self, other, object, [&](QBObjectBase* item) {
        LocalValue lived = vhl::Read(item, v_lived_time);
        if (RValue_Kind(lived.get()) == KIND_UNSET) return;
        if (game::Lt(RValue_ToReal(lived.get()), age)) game::Call(b_draw_self, item, other);
    });
}
}  // namespace

GAME_EVENT(vhl_Object_obj_man_body_Draw_0) {
    VHL_TRACE("vhl_Object_obj_man_body_Draw_0");
    if (game::CallBool(b_instance_exists, self, other, {asset::obj_arm_left})) {
        LocalValue shown = game::ObjRead(asset::obj_arm_left, v_visible);
        if (RValue_ToBool(shown.get()))
            game::With(self, other, asset::obj_arm_left, [&](QBObjectBase* arm) {
                const double yy = game::Real(other, v_yy);
                game::Call(b_draw_sprite_ext, arm, other,
                           {asset::spr_arm_left, game::Real(arm, v_image_index), game::Real(arm, v_x),
                            game::Real(arm, v_y) + yy, 1, 1, game::Real(arm, v_image_angle), kWhite, 1});
                if (game::Gt(game::Real(arm, v_mode), 0)) Signs(arm, other, yy);
            });
    }
    const double x = game::Real(self, v_x), y = game::Real(self, v_y), yy = game::Real(self, v_yy);
    const double angle = game::Real(self, v_image_angle), s = cook::BreathScale(yy);
    if (game::Eq(game::Real(self, v_glow), 1))
        game::Call(b_draw_sprite_ext, self, other,
                   {asset::spr_worker_torso, 0, x, y + yy + 5, s + 0.035, s + 0.035, angle, 0, 0.85});
    game::Call(b_draw_sprite_ext, self, other, {asset::spr_worker_torso, 0, x, y + yy, s, s, angle, kWhite, 1});
    game::With(self, other, asset::obj_arm_right, [&](QBObjectBase* arm) { game::Call(b_draw_self, arm, other); });
    game::With(self, other, asset::obj_arm_box, [&](QBObjectBase* box) {
        const double bx = game::Real(box, v_x), by = game::Real(box, v_y) + game::Real(other, v_yy);
        const double tilt = game::Real(box, v_image_angle) + game::Real(box, v_angle);
        game::Call(b_draw_sprite_ext, box, other, {asset::spr_arm_box_back, 0, bx, by, 1, 1, tilt, kWhite, 1});
        Young(self, other, asset::obj_kbsh_m5lal, 5);
        Young(self, other, asset::obj_kbsh_mayo, 5);
        Young(self, other, asset::obj_juice_add, 4);
        Young(self, other, asset::obj_kibbeh_add, 4);
        game::Call(b_draw_sprite_ext, box, other, {asset::spr_arm_box_front, 0, bx, by, 1, 1, tilt, kWhite, 1});
    });
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_obj_man_body_Draw_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
