// obj_signs_click: the hit area over the task signs, made by the left arm. At worker level 0 a press
// on a sign runs one step of its job; at level 1 it is parked off screen and its alarm is the worker
// himself, a job step every 10 steps, the most urgent job first, until nothing is needed.
#include "game/base/builtins.h"
#include "game/cook_orders/cook_figure.h"
#include "game/cook_orders/job_stations.h"
#include "runner/core/instance.h"

namespace {
int32_t v_y = -1, v_image_yscale = -1, v_mode = -1, v_signs = -1, v_turn = -1, v_up_juice = -1, v_xstart = -1,
        v_ystart = -1;
int32_t v_signy[3] = {-1, -1, -1};
int32_t v_scale[4] = {-1, -1, -1, -1};
const VhlVariableLink kVariables[] = {
    {"y", &v_y}, {"image_yscale", &v_image_yscale}, {"mode", &v_mode}, {"signs", &v_signs}, {"turn", &v_turn},
    {"up_juice", &v_up_juice}, {"xstart", &v_xstart}, {"ystart", &v_ystart}, {"sign2y", &v_signy[0]},
    {"sign3y", &v_signy[1]}, {"sign4y", &v_signy[2]}, {"s1scale", &v_scale[0]}, {"s2scale", &v_scale[1]},
    {"s3scale", &v_scale[2]}, {"s4scale", &v_scale[3]}};
using namespace game::builtins;
game::Builtin& b_device_pressed = b_device_mouse_check_button_pressed;

// The lower edges of signs 1..3 in sign heights (image_yscale) below y, for two, three and four signs.
constexpr double kBands[3][3] = {{4, 0, 0}, {2.8, 5.2, 0}, {2.2, 4, 5.9}};

double Arm(int32_t id) { return cook::Of(asset::obj_arm_left, id); }

bool SignOut(int sign) { return sign == 1 || game::Eq(Arm(v_signy[sign - 2]), 90); }

// The job of sign n: with three signs the third is kibbeh when there is no juice station.
int JobOf(int signs, int sign) {
    if (signs == 3 && sign == 3 && game::Eq(game::GReal(v_up_juice), -1)) return cook::kKibbeh;
    return sign;
}

void Run(QBObjectBase* self, QBObjectBase* other, int signs, int sign) {
    cook::SetOf(asset::obj_arm_left, v_scale[sign - 1], 0.8);
    game::Call(b_event_user, self, other, {JobOf(signs, sign)});
}

// Each sign's band tested on its own, with the press point read afresh.
void Bands(QBObjectBase* self, QBObjectBase* other, int device, int signs) {
    const double y = game::Real(self, v_y), s = game::Real(self, v_image_yscale);
    const double* limits = kBands[signs - 2];
    for (int sign = 1; sign <= signs; ++sign) {
        const double py = game::CallReal(b_device_mouse_y, self, other, {device});
        const bool above = sign == signs || game::Lt(py, y + limits[sign - 1] * s);
        const bool below = sign == 1 || game::Ge(py, y + limits[sign - 2] * s);
        if (above && below && SignOut(sign)) Run(self, other, signs, sign);
    }
}

// One device's press; false ends the event.
bool Press(QBObjectBase*& self, QBObjectBase*& other, int device) {
    if (!game::CallBool(b_device_pressed, self, other, {device, 1})) return true;
    if (!game::CallBool(b_position_meeting, self, other,
                        {game::CallReal(b_device_mouse_x, self, other, {device}),
                         game::CallReal(b_device_mouse_y, self, other, {device}),
                         double(static_cast<CInstance*>(self)->id)}))
        return true;
    if (!game::CallBool(b_instance_exists, self, other, {asset::obj_arm_left})) return true;
    if (game::Lt(Arm(v_mode), 1)) return false;
    bool placed = true;
    game::With(self, other, asset::obj_arm_box, [&](QBObjectBase* box) {
        if (!game::Eq(game::Real(box, v_mode), 0)) placed = false;
        return placed;
    });
    if (!placed) return false;
    const double signs = Arm(v_signs);
    if (game::Eq(signs, 2)) {
        const double py = game::CallReal(b_device_mouse_y, self, other, {device});
        if (game::Lt(py, game::Real(self, v_y) + 4 * game::Real(self, v_image_yscale)))
            Run(self, other, 2, 1);
        else if (SignOut(2))
            Run(self, other, 2, 2);
        return false;
    }
    if (game::Eq(signs, 3)) {
        Bands(self, other, device, 3);
        return false;
    }
    if (game::Eq(signs, 4)) Bands(self, other, device, 4);
    return true;
}

bool Needed(QBObjectBase*& self, QBObjectBase*& other, cook::Job job) {
    if (job == cook::kPickles || job == cook::kMayo) return game::Lt(cook::ComingLevel(self, other, job), 100);
    bool needed = false;
    game::With(self, other, job == cook::kJuice ? asset::obj_juice : asset::obj_pyrex,
               [&](QBObjectBase* station) { needed = needed || cook::AnyEmpty(station, job); });
    return needed;
}

bool Done(QBObjectBase*& self, QBObjectBase*& other, cook::Job job) {
    if (job == cook::kPickles || job == cook::kMayo) return game::Ge(cook::ComingLevel(self, other, job), 100);
    bool done = false;
    game::With(self, other, job == cook::kJuice ? asset::obj_juice : asset::obj_pyrex,
               [&](QBObjectBase* station) { done = done || cook::AllTaken(station, job); });
    return done;
}

// Nothing left to do: signs gone at once, the arm and the box back, the worker to the counter.
void PackUp(QBObjectBase*& self, QBObjectBase*& other) {
    game::SetAlarm(self, 0, -1);
    game::With(self, other, asset::obj_arm_left, [&](QBObjectBase* arm) {
        vhl::SetReal(arm, v_mode, -1);
        for (int32_t id : v_signy) vhl::SetReal(arm, id, 0);
        cook::Pose(90, 0.4, 0, 0.83);
        game::Call(b_move_towards_point, arm, other,
                   {game::Real(arm, v_xstart), game::Real(arm, v_ystart), 8});
        cook::SetOf(asset::obj_arm_box, v_mode, -1);
    });
}
}  // namespace

GAME_EVENT(vhl_Object_obj_signs_click_Step_1) {
    VHL_TRACE("vhl_Object_obj_signs_click_Step_1");
    for (int device = 0; device < 3; ++device)
        if (!Press(self, other, device)) return;
}

GAME_EVENT(vhl_Object_obj_signs_click_Alarm_0) {
    VHL_TRACE("vhl_Object_obj_signs_click_Alarm_0");
    if (!game::CallBool(b_instance_exists, self, other, {asset::obj_arm_box}) ||
        !game::Eq(cook::Of(asset::obj_arm_box, v_mode), 0)) {
        game::SetAlarm(self, 0, 1);
        return;
    }
    game::SetAlarm(self, 0, 10);
    // A free worker takes the most urgent job: juice, pickles, mayo, kibbeh.
    for (cook::Job job : {cook::kJuice, cook::kPickles, cook::kMayo, cook::kKibbeh})
        if (game::Eq(game::Real(self, v_turn), -1) && Needed(self, other, job)) vhl::SetReal(self, v_turn, job);
    const double turn = game::Real(self, v_turn);
    if (game::Eq(turn, -1)) {
        PackUp(self, other);
        return;
    }
    const auto job = static_cast<cook::Job>(int(turn));
    game::Call(b_event_user, self, other, {int(job)});
    if (Done(self, other, job)) vhl::SetReal(self, v_turn, -1);
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_obj_signs_click_Step_1), VHL_FN(vhl_Object_obj_signs_click_Alarm_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
