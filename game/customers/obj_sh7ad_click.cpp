// obj_sh7ad_click: the invisible tap area that runs along with a beggar carrying coins. A tap on it
// catches him: he is hidden for a while, the coins fly back out from where he was, and a picture
// stays in his place. On his first day a pulsing hand points at him.
#include "game/base/builtins.h"
#include "game/base/self_values.h"
#include "game/customers/street_taps.h"
#include "game/shell/shell_scripts.h"
#include "runner/core/instance.h"

namespace {
// Ids shared by the handlers here. Several are also used on other objects: the leaving beggar, the
// spawner and the coins' control.
int32_t v_mode = -1, v_sh7ad_hint = -1, v_scale_hint = -1, v_scale_hint_add = -1, v_image_xscale = -1,
        v_image_yscale = -1, v_speed = -1, v_depth = -1, v_x = -1, v_thief_chance = -1, v_zbon_id = -1,
        v_visible = -1, v_walk_was = -1, v_walk_mode = -1, v_inst = -1, v_coins = -1, v_to = -1, v_day = -1,
        v_up_thief = -1, v_vol1 = -1, v_alarm = -1;
const VhlVariableLink kVariables[] = {{"mode", &v_mode},
                                      {"sh7ad_hint", &v_sh7ad_hint},
                                      {"scale_hint", &v_scale_hint},
                                      {"scale_hint_add", &v_scale_hint_add},
                                      {"image_xscale", &v_image_xscale},
                                      {"image_yscale", &v_image_yscale},
                                      {"speed", &v_speed},
                                      {"depth", &v_depth},
                                      {"x", &v_x},
                                      {"thief_chance", &v_thief_chance},
                                      {"zbon_id", &v_zbon_id},
                                      {"visible", &v_visible},
                                      {"walk_was", &v_walk_was},
                                      {"walk_mode", &v_walk_mode},
                                      {"inst", &v_inst},
                                      {"coins", &v_coins},
                                      {"to", &v_to},
                                      {"day", &v_day},
                                      {"up_thief", &v_up_thief},
                                      {"vol1", &v_vol1},
                                      {"alarm", &v_alarm}};
using namespace game::builtins;
// References that give the per-device mouse functions shorter names; each takes the device number
// as its first argument.
game::Builtin& b_mouse_x = b_device_mouse_x;
game::Builtin& b_mouse_y = b_device_mouse_y;
game::Builtin& b_pressed = b_device_mouse_check_button_pressed;

// The same name is used to build the struct in Catch and to register PayoutStruct in kFunctions,
// so the two must stay equal.
constexpr char kPayoutStruct[] = "vhl_Script____struct___741@vhl_Object_obj_sh7ad_click_Step_1";
// kBeggar is matched with zbon_id, kHintDay with the global day. The hint's scale swings between 1
// and kHintTop, and kBackSteps is the count given to the hidden beggar's alarm 2.
constexpr double kBeggar = 37, kHintDay = 11, kHintStep = 0.06, kHintTop = 1.9, kBackSteps = 120;

// {to: to, coins: coins}
RValue* PayoutStruct(QBObjectBase* self, QBObjectBase*, RValue* result, int argc, RValue** args) {
    VHL_TRACE(kPayoutStruct);
    // Arguments arrive by position: Catch must pass `to` first and `coins` second.
    game::SetMember(self, "to", vhl::Arg(argc, args, 0));
    game::SetMember(self, "coins", vhl::Arg(argc, args, 1));
    return result;
}

using game::self_values::R;

// A caught beggar may bring the thief: the spawner's chance sends him, or grows (unclamped here).
void ThiefRoll(QBObjectBase* self, QBObjectBase* other) {
    const double level = game::GReal(v_up_thief);
    // The roll is made at levels 0 and 1 alone; at any other level neither the alarm nor the
    // chance is touched.
    if (!game::Eq(level, 0) && !game::Eq(level, 1)) return;
    // The lines below read and write the spawner's variables, so it has to exist.
    if (!game::CallBool(b_instance_exists, self, other, {asset::obj_zbayen})) return;
    const double r = game::CallReal(b_random, self, other, {1});
    // The draw lies between 0 and 1, so a chance of 0.2 sends the thief about one time in five.
    // Success starts the spawner's alarm 1 with 70 to 120 steps and leaves the chance as it was.
    if (game::Lt(r, game::ObjReal(asset::obj_zbayen, v_thief_chance))) {
        const double steps = game::CallReal(b_irandom_range, self, other, {70, 120});
        game::ObjSet(asset::obj_zbayen, v_alarm, *game::Num(steps).get(), 1);
    } else {
        // A miss adds 1.5 percentage points, for example 0.2 becomes 0.215, so each miss makes the
        // next catch likelier to bring him.
        const double chance = game::ObjReal(asset::obj_zbayen, v_thief_chance) + 0.015;
        game::ObjSet(asset::obj_zbayen, v_thief_chance, *game::Num(chance).get());
    }
}

// Stops the tap area, rolls for the thief, then deals with the beggar himself: hide him, pay out
// his coins, and set the alarm that ends the wait. The order inside matters, as his coins and walk
// mode are read before they are cleared.
void Catch(QBObjectBase*& self, QBObjectBase*& other) {
    vhl::SetReal(self, v_speed, 0);
    // Set before anything else can ask: Step_1 goes on to the other fingers after this call, and a
    // second finger on him must not catch him again.
    vhl::SetReal(self, v_mode, 1);
    vhl::SetReal(self, v_depth, 205);
    ThiefRoll(self, other);
    game::With(self, other, asset::obj_zbon_leave, [&](QBObjectBase* beggar) {
        // The loop visits every leaving customer, and all but the beggar are passed over.
        if (!game::Eq(R(beggar, v_zbon_id), kBeggar)) return;
        game::Run(vhl_Script_scr_vibrate, beggar, other);
        const double pitch = game::CallReal(b_random_range, beggar, other, {0.95, 1.05});
        game::Call(b_audio_play_sound, beggar, other, {asset::snd_beggar_caught, 1, false, game::G(v_vol1), 0, pitch});
        game::ObjSetQuiet(asset::obj_zbayen, v_alarm, *game::Num(16).get(), 3);
        vhl::SetReal(beggar, v_visible, 0);
        // Saved before the next lines clear it; the other way round, walk_was would hold 0 and his
        // way of walking would be lost.
        const LocalValue walk = game::Value(beggar, v_walk_mode);
        vhl::Set(beggar, v_walk_was, *walk.get());
        vhl::SetReal(beggar, v_walk_mode, 0);
        vhl::SetReal(beggar, v_speed, 0);
        // The struct takes the coins now, ahead of the line that sets his own count to 0. The new
        // instance has `to` and `coins` before its Create event runs, so that event can already
        // use them.
        LocalValue payout = game::NewStruct(kPayoutStruct, PayoutStruct, beggar,
                                            {game::Value(beggar, v_to), game::Value(beggar, v_coins)});
        LocalValue inst = game::Call(b_instance_create_depth, beggar, other,
                                     {R(beggar, v_x), 445, 0, asset::obj_coins_control, payout});
        vhl::Set(beggar, v_inst, *inst.get());
        // The returned id limits the loop to the control just made, so user event 2 isn't run on
        // other controls in play.
        game::With(beggar, other, RValue_ToReal(inst.get()), [&](QBObjectBase* control) {
            game::Call(b_event_user, control, other, {2});
        });
        vhl::SetReal(beggar, v_coins, 0);
        game::SetAlarm(beggar, 2, kBackSteps);
    });
}
}  // namespace

GAME_EVENT(vhl_Object_obj_sh7ad_click_Create_0) {
    VHL_TRACE("vhl_Object_obj_sh7ad_click_Create_0");
    (void)other;
    // The scale stretches the collision mask as well, which makes the area that Step_1 tests large
    // enough for a finger.
    vhl::SetReal(self, v_image_xscale, 9);
    vhl::SetReal(self, v_image_yscale, 13);
    vhl::SetReal(self, v_mode, 0);
    // On other days the handler ends here, with alarm 0 not started and the two pulse variables
    // not set, so code that reads them must look at sh7ad_hint first.
    if (!game::Eq(game::GReal(v_day), kHintDay)) {
        vhl::SetReal(self, v_sh7ad_hint, 0);
        return;
    }
    vhl::SetReal(self, v_sh7ad_hint, 1);
    vhl::SetReal(self, v_scale_hint, 1);
    vhl::SetReal(self, v_scale_hint_add, kHintStep);
    game::SetAlarm(self, 0, 1);
}

// The pointing hand's pulse, every step.
GAME_EVENT(vhl_Object_obj_sh7ad_click_Alarm_0) {
    VHL_TRACE("vhl_Object_obj_sh7ad_click_Alarm_0");
    (void)other;
    game::SetAlarm(self, 0, 1);
    const double scale = R(self, v_scale_hint) + R(self, v_scale_hint_add);
    vhl::SetReal(self, v_scale_hint, scale);
    // Turning the sign of the step at either end makes the pulse swing. From 1 to 1.9 is 0.9 /
    // 0.06, or 15 steps, and the way back is as long.
    if (game::Ge(scale, kHintTop) || game::Le(scale, 1)) vhl::SetReal(self, v_scale_hint_add, -R(self, v_scale_hint_add));
}

GAME_EVENT(vhl_Object_obj_sh7ad_click_Step_1) {
    VHL_TRACE("vhl_Object_obj_sh7ad_click_Step_1");
    // The instance's own id, so the hit test below looks at this tap area and not at another of
    // its kind.
    const double me = static_cast<CInstance*>(self)->id;
    // Up to three fingers, devices 0 to 2, are looked at in each step.
    for (int i = 0; i <= 2; ++i) {
        if (!game::CallBool(b_pressed, self, other, {i, 1})) continue;
        const double mx = game::CallReal(b_mouse_x, self, other, {i}), my = game::CallReal(b_mouse_y, self, other, {i});
        if (!game::CallBool(b_position_meeting, self, other, {mx, my, me})) continue;
        // A refused tap ends the whole step, the remaining fingers included, while a finger that
        // misses the area just passes on to the next.
        if (customers::StreetTapRefused(self, mx, my)) return;
        if (game::Eq(R(self, v_mode), 0)) Catch(self, other);
    }
}

GAME_EVENT(vhl_Object_obj_sh7ad_click_Draw_0) {
    VHL_TRACE("vhl_Object_obj_sh7ad_click_Draw_0");
    // Having a Draw event replaces the default drawing, so nothing shows until the catch. The
    // picture then keeps a fixed height of 415 and follows the area's x, which stands still by
    // then.
    if (game::Eq(R(self, v_mode), 1))
        game::Call(b_draw_sprite, self, other, {asset::spr_beggar_caught, 0, R(self, v_x) + 4, 415});
}

namespace {
// The struct's constructor is listed under its own name, the one NewStruct is given; the events
// use their function names.
const VhlFunction kFunctions[] = {VhlFunction{kPayoutStruct, reinterpret_cast<void*>(&PayoutStruct)},
                                  VHL_FN(vhl_Object_obj_sh7ad_click_Create_0), VHL_FN(vhl_Object_obj_sh7ad_click_Alarm_0),
                                  VHL_FN(vhl_Object_obj_sh7ad_click_Step_1), VHL_FN(vhl_Object_obj_sh7ad_click_Draw_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
