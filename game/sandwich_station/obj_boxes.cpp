// obj_boxes: a filling box's press. The box sinks two frames and comes back in five steps while its
// filling sinks with it, cut at the bottom; for its short life it draws all four fillings, since the
// counter draws them only while no press runs. A tap on the meat box also clears the fading slices
// lying in it.
#include "game/base/builtins.h"
#include "game/base/game_code.h"
#include "game/bread_fillings/gauges.h"

namespace {
int32_t v_image_speed = -1, v_image_index = -1, v_sprite_index = -1, v_add = -1, v_count = -1, v_mode = -1,
        v_image_alpha = -1;
int32_t v_cap_index[4] = {-1, -1, -1, -1};
const VhlVariableLink kVariables[] = {
    {"image_speed", &v_image_speed}, {"image_index", &v_image_index}, {"sprite_index", &v_sprite_index},
    {"add", &v_add}, {"count", &v_count}, {"mode", &v_mode}, {"image_alpha", &v_image_alpha},
    {"cap1_index", &v_cap_index[0]}, {"cap2_index", &v_cap_index[1]}, {"cap3_index", &v_cap_index[2]},
    {"cap4_index", &v_cap_index[3]}};
using namespace game::builtins;

// The pressed box's sprite of each gauge: meat, pickles, mayo, fries.
constexpr double kBoxSprites[4] = {78, 79, 80, 81};
}  // namespace

GAME_EVENT(vhl_Object_obj_boxes_Create_0) {
    VHL_TRACE("vhl_Object_obj_boxes_Create_0");
    (void)other;
    vhl::SetReal(self, v_image_speed, 0);
    vhl::SetReal(self, v_add, 1);
    vhl::SetReal(self, v_count, 0);
    game::SetAlarm(self, 0, 1);
}

// Down a frame a step twice, one step held at the bottom, then up a frame a step; after the fifth
// run Alarm 1 ends the press in the same alarm pass.
GAME_EVENT(vhl_Object_obj_boxes_Alarm_0) {
    VHL_TRACE("vhl_Object_obj_boxes_Alarm_0");
    (void)other;
    game::SetAlarm(self, 0, 1);
    vhl::SetReal(self, v_count, game::Real(self, v_count) + 1);
    vhl::SetReal(self, v_image_index, game::Real(self, v_image_index) + game::Real(self, v_add));
    const double count = game::Real(self, v_count);
    if (game::Eq(count, 2)) {
        game::SetAlarm(self, 0, 2);
        vhl::SetReal(self, v_add, -1);
    }
    if (game::Eq(count, 5)) {
        game::SetAlarm(self, 0, -1);
        game::SetAlarm(self, 1, 1);
    }
}

GAME_EVENT(vhl_Object_obj_boxes_Alarm_1) {
    VHL_TRACE("vhl_Object_obj_boxes_Alarm_1");
    game::Call(b_instance_destroy, self, other);
}

GAME_EVENT(vhl_Object_obj_boxes_Draw_0) {
    VHL_TRACE("vhl_Object_obj_boxes_Draw_0");
    game::Call(b_draw_self, self, other);
    const double sprite = game::Real(self, v_sprite_index);
    int pressed = -1;
    for (int n = 0; n < 4 && pressed < 0; ++n)
        if (game::Eq(sprite, kBoxSprites[n])) pressed = n;
    if (pressed < 0) return;
    // How far the filling sinks and how much of its bottom is cut, by the press's depth.
    const double count = game::Real(self, v_count);
    double sink = 0, cut = 0;
    if (game::Eq(count, 0) || game::Eq(count, 4)) cut = 6, sink = 7;
    if (game::Eq(count, 1) || game::Eq(count, 3)) cut = 8, sink = 14;
    if (game::Eq(count, 2)) cut = 12, sink = 21;
    auto frame = [](int n) { return game::ObjReal(asset::obj_table, v_cap_index[n]); };
    const Gauge& g = kGauges[pressed];
    game::Call(b_draw_sprite_part, self, other, {g.sprite, frame(pressed), 0, 0, g.w, g.h - cut, g.x, g.y + sink});
    for (int n = 0; n < 4; ++n)
        if (n != pressed) game::Call(b_draw_sprite, self, other, {kGauges[n].sprite, frame(n), kGauges[n].x, kGauges[n].y});
    if (pressed != 0) return;
    game::With(self, other, asset::obj_kavrerma_cuts, [&](QBObjectBase* slice) {
        if (game::Eq(game::Real(slice, v_mode), 1)) vhl::SetReal(slice, v_image_alpha, 0);
    });
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_obj_boxes_Create_0), VHL_FN(vhl_Object_obj_boxes_Alarm_0),
                                  VHL_FN(vhl_Object_obj_boxes_Alarm_1), VHL_FN(vhl_Object_obj_boxes_Draw_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
