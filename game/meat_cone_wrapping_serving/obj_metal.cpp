// obj_metal: the spit. It plays its picture forwards and backwards with short random rests, and
// draws the whole cone assembly in one fixed order: the fixed parts, itself, the cone, and at the
// top knife level the automatic knife with its stand, its arm and the oil drops under the blade.
#include <cmath>

#include "game/base/builtins.h"
#include "game/base/game_code.h"

namespace {
int32_t v_image_spd = -1, v_image_speed = -1, v_image_index = -1, v_knife_x = -1, v_x = -1, v_y = -1;
const VhlVariableLink kVariables[] = {{"image_spd", &v_image_spd}, {"image_speed", &v_image_speed},
                                      {"image_index", &v_image_index}, {"knife_x", &v_knife_x},
                                      {"x", &v_x}, {"y", &v_y}};
using namespace game::builtins;

constexpr double kLastFrame = 6;
constexpr double kBehind = 231, kCaps = 232, kDecor = 430, kStand = 178, kArm = 179;

void Rest(QBObjectBase* self, double frame) {
    vhl::SetReal(self, v_image_index, frame);
    game::SetAlarm(self, 0, game::CallReal(b_irandom_range, self, self, {1, 12}));
}
}  // namespace

GAME_EVENT(vhl_Object_obj_metal_Create_0) {
    VHL_TRACE("vhl_Object_obj_metal_Create_0");
    (void)other;
    vhl::SetReal(self, v_image_spd, 0.22);
    vhl::SetReal(self, v_image_speed, game::Real(self, v_image_spd));
}

GAME_EVENT(vhl_Object_obj_metal_Alarm_0) {
    VHL_TRACE("vhl_Object_obj_metal_Alarm_0");
    if (game::Eq(game::Real(self, v_image_index), kLastFrame))
        vhl::SetReal(self, v_image_speed, game::CallReal(b_random_range, self, other, {-0.28, -0.18}));
    if (game::Eq(game::Real(self, v_image_index), 0))
        vhl::SetReal(self, v_image_speed, game::CallReal(b_random_range, self, other, {0.18, 0.28}));
}

// A run ended: the picture rests on the frame it ran to, not on the one it wrapped to.
GAME_EVENT(vhl_Object_obj_metal_Other_7) {
    VHL_TRACE("vhl_Object_obj_metal_Other_7");
    (void)other;
    vhl::SetReal(self, v_image_speed, 0);
    const double frame = std::floor(game::Real(self, v_image_index));
    if (game::Eq(frame, 0))
        Rest(self, kLastFrame);
    else if (game::Eq(frame, kLastFrame))
        Rest(self, 0);
}

GAME_EVENT(vhl_Object_obj_metal_Draw_0) {
    VHL_TRACE("vhl_Object_obj_metal_Draw_0");
    game::Call(b_draw_sprite, self, other, {kBehind, 0, 304, 166});
    game::Call(b_draw_self, self, other);
    game::Call(b_draw_sprite, self, other, {kCaps, 0, 303, 500});
    game::Call(b_draw_sprite, self, other, {kCaps, 1, 303, 200});
    game::Call(b_draw_sprite, self, other, {kDecor, 0, 247, 465});
    game::With(self, other, asset::obj_kavrerma, [&](QBObjectBase* cone) { game::Call(b_draw_self, cone, other); });
    game::With(self, other, asset::obj_knife_3, [&](QBObjectBase* knife) {
        game::Call(b_draw_sprite, knife, other, {kStand, 0, 262, 552});
        const double arm = game::Real(knife, v_knife_x);
        if (game::Gt(arm, 0))
            game::Call(b_draw_sprite, knife, other, {kArm, 0, game::Real(knife, v_x) - 75 + arm, game::Real(knife, v_y)});
        QBObjectBase* s = knife;
        QBObjectBase* o = other;
        game::With(s, o, asset::obj_zeit_drop, [&](QBObjectBase* drop) { game::Call(b_draw_self, drop, knife); });
        game::With(s, o, asset::obj_zeit_splash, [&](QBObjectBase* splash) { game::Call(b_draw_self, splash, knife); });
        game::Call(b_draw_self, knife, other);
    });
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_obj_metal_Create_0), VHL_FN(vhl_Object_obj_metal_Alarm_0),
                                  VHL_FN(vhl_Object_obj_metal_Other_7), VHL_FN(vhl_Object_obj_metal_Draw_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
