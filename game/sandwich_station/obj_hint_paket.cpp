// obj_hint_paket: the first day's paper hint. A wrapping paper with the hint's picture on it slides
// off to the right, fading in, and fades out once its alarm has run.
#include "game/base/builtins.h"
#include "game/base/game_code.h"

namespace {
int32_t v_alpha = -1, v_dele = -1, v_speed = -1, v_x = -1, v_y = -1, v_sprite_index = -1;
const VhlVariableLink kVariables[] = {{"alpha", &v_alpha}, {"dele", &v_dele}, {"speed", &v_speed},
                                      {"x", &v_x},         {"y", &v_y},       {"sprite_index", &v_sprite_index}};
using namespace game::builtins;
constexpr double kShowSteps = 55, kTopSpeed = 6, kWhite = 16777215;

// Writes through the variable id, so it serves the built-in speed as well as the object's own
// alpha.
void Add(QBObjectBase* self, int32_t id, double by) { vhl::SetReal(self, id, game::Real(self, id) + by); }
}  // namespace

GAME_EVENT(vhl_Object_obj_hint_paket_Create_0) {
    VHL_TRACE("vhl_Object_obj_hint_paket_Create_0");
    // Direction 7 is right and slightly up, as GameMaker counts angles counterclockwise. The small
    // start speed matters because Step only changes speed and leaves the direction set here.
    game::Call(b_motion_set, self, other, {7, 0.1});
    vhl::SetReal(self, v_alpha, 0);
    vhl::SetReal(self, v_dele, 0);
    // Counted from creation, so it includes the fade-in of about 20 steps and leaves about 35 at
    // full alpha. With the fade-out of about 25 steps the hint lives for roughly 80.
    game::SetAlarm(self, 0, kShowSteps);
}

GAME_EVENT(vhl_Object_obj_hint_paket_Alarm_0) {
    VHL_TRACE("vhl_Object_obj_hint_paket_Alarm_0");
    (void)other;
    // Only switches Step to the fade-out; the instance must live on until its alpha has run down.
    vhl::SetReal(self, v_dele, 1);
}

GAME_EVENT(vhl_Object_obj_hint_paket_Step_0) {
    VHL_TRACE("vhl_Object_obj_hint_paket_Step_0");
    // The test comes before the addition, so the speed ends just over the limit: 0.1 + 29 × 0.2 =
    // 5.9 still passes and becomes 6.1. It runs in both phases, so the paper keeps moving while it
    // fades.
    if (game::Lt(game::Real(self, v_speed), kTopSpeed)) Add(self, v_speed, 0.2);
    // The dele test keeps the fade-in from adding 0.05 against the 0.04 taken off below, which
    // would keep the hint from ever vanishing.
    if (game::Eq(game::Real(self, v_dele), 0) && game::Lt(game::Real(self, v_alpha), 1)) Add(self, v_alpha, 0.05);
    if (game::Eq(game::Real(self, v_dele), 1)) {
        Add(self, v_alpha, -0.04);
        if (game::Le(game::Real(self, v_alpha), 0)) game::Call(b_instance_destroy, self, other);
    }
}

GAME_EVENT(vhl_Object_obj_hint_paket_Draw_0) {
    VHL_TRACE("vhl_Object_obj_hint_paket_Draw_0");
    const double x = game::Real(self, v_x), y = game::Real(self, v_y), alpha = game::Real(self, v_alpha);
    // Back to front: paper frame 1, paper frame 0, then the picture. All three share position and
    // alpha, so they move and fade as one.
    game::Call(b_draw_sprite_ext, self, other, {asset::spr_paper, 1, x, y, 1, 1, 0, kWhite, alpha});
    game::Call(b_draw_sprite_ext, self, other, {asset::spr_paper, 0, x, y, 1, 1, 0, kWhite, alpha});
    game::Call(b_draw_sprite_ext, self, other, {game::Value(self, v_sprite_index), 0, x, y, 1, 1, 0, kWhite, alpha});
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_obj_hint_paket_Create_0), VHL_FN(vhl_Object_obj_hint_paket_Alarm_0),
                                  VHL_FN(vhl_Object_obj_hint_paket_Step_0), VHL_FN(vhl_Object_obj_hint_paket_Draw_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
