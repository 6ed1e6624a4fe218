// obj_cola_bubbles: four bubbles rising in a poured cup, drawn at offsets from the instance so they go
// wherever the cup moves them. They start 20 steps apart and each starts over once full-grown.
#include "game/base/builtins.h"
#include "game/base/self_values.h"
#include "game/drinks_side_stations/cola_station.h"

namespace {
constexpr int kBubbles = 4;
int32_t v_num = -1, v_depth = -1, v_x = -1, v_y = -1, v_image_alpha = -1;
// One slot per bubble: x and y offset from the instance, and scale.
int32_t v_ix[kBubbles] = {-1, -1, -1, -1}, v_iy[kBubbles] = {-1, -1, -1, -1}, v_is[kBubbles] = {-1, -1, -1, -1};
const VhlVariableLink kVariables[] = {
    {"num", &v_num}, {"depth", &v_depth}, {"x", &v_x}, {"y", &v_y}, {"image_alpha", &v_image_alpha},
    {"i1x", &v_ix[0]}, {"i1y", &v_iy[0]}, {"i1s", &v_is[0]}, {"i2x", &v_ix[1]}, {"i2y", &v_iy[1]}, {"i2s", &v_is[1]},
    {"i3x", &v_ix[2]}, {"i3y", &v_iy[2]}, {"i3s", &v_is[2]}, {"i4x", &v_ix[3]}, {"i4y", &v_iy[3]}, {"i4s", &v_is[3]}};
using namespace game::builtins;

// A cup at this depth is drawn with the carried sprite, so the value has to match the depth given
// to the instance.
constexpr double kWhite = 16777215, kCarriedDepth = -21;
// A bubble lives 82 steps: 81 bring the scale from 0.25 to 0.979, and the next passes 0.98. In
// that time it rises 65.6, from 50 below the instance to about 16 above it.
constexpr double kParkedY = 2000, kStartY = 50, kStartScale = 0.25, kGrow = 0.009, kRise = 0.8, kFullGrown = 0.98;
constexpr double kNextStart = 20;

using game::self_values::R;
using game::self_values::Set;

// n counts from 0. The sideways offset is drawn anew on every start, a whole number from -15 to
// 15, so a bubble does not keep to one column.
void Start(QBObjectBase* self, QBObjectBase* other, int n) {
    Set(self, v_ix[n], game::CallReal(b_irandom_range, self, other, {-15, 15}));
    Set(self, v_iy[n], kStartY);
    Set(self, v_is[n], kStartScale);
}
}  // namespace

GAME_EVENT(vhl_Object_obj_cola_bubbles_Create_0) {
    VHL_TRACE("vhl_Object_obj_cola_bubbles_Create_0");
    (void)other;
    game::SetAlarm(self, 0, 1);
    Set(self, v_num, 0);
    for (int n = 0; n < kBubbles; ++n) {
        Set(self, v_ix[n], 0);
        // Waiting bubbles are parked far below, since Step_0 moves and grows them as well. The
        // last one waits about 61 steps and reaches a scale near 0.55. A wait of 109 steps would
        // bring it to full size and start it before its turn.
        Set(self, v_iy[n], kParkedY);
        Set(self, v_is[n], 0);
    }
}

GAME_EVENT(vhl_Object_obj_cola_bubbles_Alarm_0) {
    VHL_TRACE("vhl_Object_obj_cola_bubbles_Alarm_0");
    Set(self, v_num, R(self, v_num) + 1);
    const double num = R(self, v_num);
    // The first alarm makes `num` 1 and starts bubble 0; the fourth starts bubble 3.
    for (int n = 0; n < kBubbles; ++n)
        if (game::Eq(num, double(n + 1))) Start(self, other, n);
    // After the last start the alarm stays off, and the restarts in Step_0 keep the bubbles going.
    if (!game::Eq(num, kBubbles)) game::SetAlarm(self, 0, kNextStart);
}

GAME_EVENT(vhl_Object_obj_cola_bubbles_Step_0) {
    VHL_TRACE("vhl_Object_obj_cola_bubbles_Step_0");
    for (int n = 0; n < kBubbles; ++n) {
        Set(self, v_is[n], R(self, v_is[n]) + kGrow);
        Set(self, v_iy[n], R(self, v_iy[n]) - kRise);
    }
    // The test follows the growth, so a full-grown bubble is reset in the same step and not drawn
    // at that size.
    for (int n = 0; n < kBubbles; ++n)
        if (game::Ge(R(self, v_is[n]), kFullGrown)) Start(self, other, n);
}

GAME_EVENT(vhl_Object_obj_cola_bubbles_Draw_0) {
    VHL_TRACE("vhl_Object_obj_cola_bubbles_Draw_0");
    // The depth is read at each draw, so the sprite changes as soon as the cup's depth does.
    const double sprite =
        game::Eq(R(self, v_depth), kCarriedDepth) ? asset::spr_cup_bubble_carried : asset::spr_cup_bubble;
    // All four share the instance's alpha, so fading the instance fades them together.
    const double x = R(self, v_x), y = R(self, v_y), alpha = R(self, v_image_alpha);
    for (int n = 0; n < kBubbles; ++n) {
        const double scale = R(self, v_is[n]);
        game::Call(b_draw_sprite_ext, self, other,
                   {sprite, 0, x + R(self, v_ix[n]), y + R(self, v_iy[n]), scale, scale, 0, kWhite, alpha});
    }
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_obj_cola_bubbles_Create_0), VHL_FN(vhl_Object_obj_cola_bubbles_Alarm_0),
                                  VHL_FN(vhl_Object_obj_cola_bubbles_Step_0), VHL_FN(vhl_Object_obj_cola_bubbles_Draw_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
