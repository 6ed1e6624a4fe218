// obj_timeout_leave: the last end-of-day overlay. Hidden at first, it starts the banner's dance,
// flies up from below and lands; a release on it fades over to the results board. Where a prize
// bag is offered it brings the bag and will not leave while the bag's prize is undecided.
#include "game/base/builtins.h"
#include "game/day_clock_end_pause/press_button.h"
#include "game/shell/shell_scripts.h"

namespace {
// thisisos, coins_today and day are read as globals. The x, y and mode slots also serve to read or
// write the bag and the prize.
int32_t v_scale = -1, v_pressed = -1, v_mode = -1, v_add = -1, v_x = -1, v_y = -1, v_vspeed = -1;
int32_t v_visible = -1, v_thisisos = -1, v_coins_today = -1, v_day = -1, v_alarm = -1;
const VhlVariableLink kVariables[] = {
    {"scale", &v_scale},     {"pressed", &v_pressed},   {"mode", &v_mode},         {"add", &v_add},
    {"x", &v_x},             {"y", &v_y},               {"vspeed", &v_vspeed},     {"visible", &v_visible},
    {"thisisos", &v_thisisos}, {"coins_today", &v_coins_today}, {"day", &v_day},   {"alarm", &v_alarm}};
using namespace game::builtins;

// Outcome of a release, kept in `pressed` until Step acts on it: 3 goes back to 0 so the button
// can be pressed again, 2 moves the mode on to 2.
constexpr double kPressedRefused = 3, kPressedLeaving = 2;

bool Exists(QBObjectBase* self, double object) { return game::CallBool(b_instance_exists, self, self, {object}); }

// Whether the bag still holds the leave back: on day 2 until it is opened, and while its prize flies.
bool BagHoldsBack(QBObjectBase*& self, QBObjectBase*& other) {
    // Without a bag nothing can hold the leave back, and the reads of the bag's position below
    // rely on its existing.
    if (!Exists(self, asset::obj_timeout_bag)) return false;
    const bool prize = Exists(self, asset::obj_timeout_prize);
    // On day 2 the absence of a prize instance is the test, so the 30 steps between opening the
    // bag and the prize appearing still refuse. Each refusal puts a hint on the bag. On other days
    // an unopened bag doesn't block.
    if (game::Eq(game::GReal(v_day), 2) && !prize) {
        game::Call(b_instance_create_depth, self, other,
                   {game::ObjReal(asset::obj_timeout_bag, v_x), game::ObjReal(asset::obj_timeout_bag, v_y) + 7, -21,
                    asset::obj_circle_hint});
        return true;
    }
    // The prize's mode is read only if the prize exists: 0 while it flies, 1 once it has been
    // added to the coins.
    return prize && game::Eq(game::ObjReal(asset::obj_timeout_prize, v_mode), 0);
}
}  // namespace

GAME_EVENT(vhl_Object_obj_timeout_leave_Create_0) {
    VHL_TRACE("vhl_Object_obj_timeout_leave_Create_0");
    vhl::SetReal(self, v_scale, 1);
    vhl::SetReal(self, v_pressed, 0);
    // Mode -1 keeps the flight in Step idle until Alarm_0 sets it to 0, 15 steps later.
    vhl::SetReal(self, v_mode, -1);
    game::SetAlarm(self, 0, 15);
    // Requested this early so that loading can run during the wait and the flight, before a
    // release can start the fade.
    game::Call(b_texturegroup_load, self, other, {"tg_board"});
}

GAME_EVENT(vhl_Object_obj_timeout_leave_Alarm_0) {
    VHL_TRACE("vhl_Object_obj_timeout_leave_Alarm_0");
    game::ObjSetQuiet(asset::obj_timeout, v_alarm, *game::Num(1), 5);
    vhl::SetReal(self, v_visible, 1);
    // Negative is upwards. `add` is the braking that Step puts on this speed, weaker each step.
    vhl::SetReal(self, v_vspeed, -60);
    vhl::SetReal(self, v_add, 4.7);
    vhl::SetReal(self, v_mode, 0);
    const double takings = game::GReal(v_coins_today);
    // A bag needs takings of at least 20, but on day 2 more than 1 is enough: takings of 12 bring
    // one on day 2 and none on day 3. The smallest whole takings that qualify, 2, give a prize of
    // 1.
    const bool bag = game::Gt(game::GReal(v_thisisos), 0) &&
                     (game::Gt(takings, 19) || (game::Eq(game::GReal(v_day), 2) && game::Gt(takings, 1)));
    if (!bag) return;
    // The button moves first and the bag is placed from its new x. Created at 800, it goes to 900
    // and the bag to 700, evenly about the middle.
    vhl::SetReal(self, v_x, game::Real(self, v_x) + 100);
    game::Call(b_instance_create_depth, self, other,
               {game::Real(self, v_x) - 200, game::Real(self, v_y), -19, asset::obj_timeout_bag});
}

GAME_EVENT(vhl_Object_obj_timeout_leave_Step_0) {
    VHL_TRACE("vhl_Object_obj_timeout_leave_Step_0");
    // A speed of 0 in mode 0 would end the flight for good without a landing. With these numbers
    // the speed passes from about -1.05 to 0.8 on the way and misses 0; check this again when
    // changing -60, 4.7 or 0.15.
    if (game::Eq(game::Real(self, v_mode), 0) && !game::Eq(game::Real(self, v_vspeed), 0)) {
        const double add = game::Real(self, v_add);
        // The first step lowers add to 4.55 and the speed to -55.45. After about 19 steps the
        // button turns and sinks back a little, and after about 28 add reaches 0.5 and it stops.
        if (game::Gt(add, 0.5)) {
            vhl::SetReal(self, v_add, add - 0.15);
            vhl::SetReal(self, v_vspeed, game::Real(self, v_vspeed) + (add - 0.15));
        } else {
            vhl::SetReal(self, v_add, 0);
            vhl::SetReal(self, v_vspeed, 0);
            game::Run(vhl_Script_scr_vibrate_custom, self, other, {60, 200});
            vhl::SetReal(self, v_mode, 1);
            // Mode 1 makes the bag stop following this button and start its afterimages; alarm 2
            // brings up its first hint one step later.
            game::With(self, other, asset::obj_timeout_bag, [&](QBObjectBase* bag) {
                vhl::SetReal(bag, v_mode, 1);
                game::SetAlarm(bag, 2, 1);
            });
        }
    }
    // The outcome of a release is settled only when the button scaling reports true, so neither a
    // refusal nor a leave takes effect in the middle of the animation.
    if (!PressButton_GrowBack(self)) return;
    const double pressed = game::Real(self, v_pressed);
    if (game::Eq(pressed, kPressedLeaving)) vhl::SetReal(self, v_mode, 2);
    if (game::Eq(pressed, kPressedRefused)) vhl::SetReal(self, v_pressed, 0);
}

GAME_EVENT(vhl_Object_obj_timeout_leave_Mouse_4) {
    VHL_TRACE("vhl_Object_obj_timeout_leave_Mouse_4");
    PressButton_Press(self, other);
}

GAME_EVENT(vhl_Object_obj_timeout_leave_Mouse_11) {
    VHL_TRACE("vhl_Object_obj_timeout_leave_Mouse_11");
    PressButton_Leave(self, other);
}

GAME_EVENT(vhl_Object_obj_timeout_leave_Mouse_7) {
    VHL_TRACE("vhl_Object_obj_timeout_leave_Mouse_7");
    if (!PressButton_Held(self)) return;
    game::Run(vhl_Script_c2, self, other);
    // Asked before anything irreversible starts: the fade, the muting and the gameplay audio stop
    // must not run on a refused release.
    if (BagHoldsBack(self, other)) {
        vhl::SetReal(self, v_pressed, kPressedRefused);
        return;
    }
    vhl::SetReal(self, v_pressed, kPressedLeaving);
    game::Run(vhl_Script_scr_fade_in, self, other, {3});
    // Fades the sound to silence over 1000 milliseconds instead of cutting it off.
    game::Call(b_audio_sound_gain, self, other, {asset::snd_time_up, 0, 1000});
    game::Run(vhl_Script_scr_stop_ag_gameplay, self, other);
}

GAME_EVENT(vhl_Object_obj_timeout_leave_Draw_0) {
    VHL_TRACE("vhl_Object_obj_timeout_leave_Draw_0");
    (void)other;
    PressButton_Draw(self, 0, 1);
}

namespace {
const VhlFunction kFunctions[] = {
    VHL_FN(vhl_Object_obj_timeout_leave_Create_0), VHL_FN(vhl_Object_obj_timeout_leave_Alarm_0),
    VHL_FN(vhl_Object_obj_timeout_leave_Step_0),   VHL_FN(vhl_Object_obj_timeout_leave_Mouse_4),
    VHL_FN(vhl_Object_obj_timeout_leave_Mouse_11), VHL_FN(vhl_Object_obj_timeout_leave_Mouse_7),
    VHL_FN(vhl_Object_obj_timeout_leave_Draw_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
