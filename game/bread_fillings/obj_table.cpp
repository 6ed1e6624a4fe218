// obj_table: the counter controller. It owns the four boxes' fill levels and gauge frames (kept by
// scr_cap1..4), clears the counter places when the kitchen starts, starts the day-1 welcome and the
// frame-rate probe, draws the counter with the gauges, and pulses when pressed.
#include "game/base/builtins.h"
#include "game/base/game_code.h"
#include "game/bread_fillings/gauges.h"

namespace {
int32_t v_image_speed = -1, v_image_index = -1, v_add = -1, v_x = -1, v_y = -1;
int32_t v_cap[4] = {-1, -1, -1, -1}, v_cap_index[4] = {-1, -1, -1, -1};
int32_t v_cap4minus = -1, v_cap1add = -1, v_cap1cuts = -1;
int32_t v_place[3] = {-1, -1, -1}, v_roll_ready[3] = {-1, -1, -1};
int32_t v_up_paket = -1, v_day = -1;
const VhlVariableLink kVariables[] = {
    {"image_speed", &v_image_speed}, {"image_index", &v_image_index}, {"add", &v_add}, {"x", &v_x}, {"y", &v_y},
    {"cap1", &v_cap[0]}, {"cap2", &v_cap[1]}, {"cap3", &v_cap[2]}, {"cap4", &v_cap[3]},
    {"cap1_index", &v_cap_index[0]}, {"cap2_index", &v_cap_index[1]}, {"cap3_index", &v_cap_index[2]},
    {"cap4_index", &v_cap_index[3]}, {"cap4minus", &v_cap4minus}, {"cap1add", &v_cap1add},
    {"cap1cuts", &v_cap1cuts}, {"place1", &v_place[0]}, {"place2", &v_place[1]}, {"place3", &v_place[2]},
    {"roll_1_ready", &v_roll_ready[0]}, {"roll_2_ready", &v_roll_ready[1]}, {"roll_3_ready", &v_roll_ready[2]},
    {"up_paket", &v_up_paket}, {"day", &v_day}};
using namespace game::builtins;

constexpr double kCounterSprite = 297, kCounterSideSprite = 295;
constexpr double kPulseTop = 3, kPulseHold = 3;
}  // namespace

GAME_EVENT(vhl_Object_obj_table_Create_0) {
    VHL_TRACE("vhl_Object_obj_table_Create_0");
    vhl::SetReal(self, v_image_speed, 0);
    vhl::SetReal(self, v_add, 1);
    for (int32_t id : v_cap) vhl::SetReal(self, id, 0);
    vhl::SetReal(self, v_cap4minus, 0);
    for (int32_t id : v_cap_index) vhl::SetReal(self, id, 0);
    vhl::SetReal(self, v_cap1add, 1);
    vhl::SetReal(self, v_cap1cuts, 0);
    for (int32_t id : v_place) game::SetG(id, 0);
    // Without the wrapping device the ready flags are not used, so they are left as they were.
    if (game::Gt(game::GReal(v_up_paket), 0))
        for (int32_t id : v_roll_ready) game::SetG(id, 0);
    if (game::Eq(game::GReal(v_day), 1)) game::Call(b_instance_create_depth, self, other, {0, 0, -30, asset::obj_welcome});
    game::Call(b_instance_create_depth, self, other, {0, 0, 0, asset::obj_lag});
}

GAME_EVENT(vhl_Object_obj_table_Mouse_4) {
    VHL_TRACE("vhl_Object_obj_table_Mouse_4");
    (void)other;
    vhl::SetReal(self, v_image_index, 1);
    vhl::SetReal(self, v_add, 1);
    game::SetAlarm(self, 0, 1);
}

// The pulse: up one frame a step to the top, held there, then down a frame a step to rest.
GAME_EVENT(vhl_Object_obj_table_Alarm_0) {
    VHL_TRACE("vhl_Object_obj_table_Alarm_0");
    (void)other;
    vhl::SetReal(self, v_image_index, game::Real(self, v_image_index) + game::Real(self, v_add));
    const double frame = game::Real(self, v_image_index);
    if (game::Eq(frame, kPulseTop)) {
        vhl::SetReal(self, v_add, -1);
        game::SetAlarm(self, 0, kPulseHold);
    } else if (!game::Eq(frame, 0)) {
        game::SetAlarm(self, 0, 1);
    }
}

GAME_EVENT(vhl_Object_obj_table_Draw_0) {
    VHL_TRACE("vhl_Object_obj_table_Draw_0");
    game::Call(b_draw_sprite, self, other, {kCounterSideSprite, 0, 1355, 758});
    game::Call(b_draw_sprite, self, other, {kCounterSprite, 0, game::Real(self, v_x), game::Real(self, v_y)});
    // While a box is pressed, its animation draws the gauges.
    if (game::CallBool(b_instance_exists, self, other, {asset::obj_boxes})) return;
    for (int n = 0; n < 4; ++n)
        game::Call(b_draw_sprite, self, other,
                   {kGauges[n].sprite, game::Real(self, v_cap_index[n]), kGauges[n].x, kGauges[n].y});
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_obj_table_Create_0), VHL_FN(vhl_Object_obj_table_Mouse_4),
                                  VHL_FN(vhl_Object_obj_table_Alarm_0), VHL_FN(vhl_Object_obj_table_Draw_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
