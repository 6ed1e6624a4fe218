// obj_coins_bar: the touch area over the counter top. A press on it (mouse or any of the pointer
// slots) drops a collecting circle under the finger, one per finger; not while paused, not over
// the kibbeh station, not on a fries bag the slots take (a landed coin there is the bar's) and not on
// the cola machine, whose left edge the bar's right end reaches over. At the top anti-thief level
// the hand gathers instead and the bar is gone.
#include "game/base/builtins.h"
#include "game/base/game_code.h"
#include "game/fries_station/bags_and_coins.h"
#include "runner/core/instance.h"

namespace {
int32_t v_image_xscale = -1, v_image_yscale = -1, v_y = -1, v_visible = -1, v_vol1 = -1, v_up_thief = -1,
        v_up_cola = -1, v_up_basbousa = -1, v_up_kibbeh = -1;
const VhlVariableLink kVariables[] = {{"image_xscale", &v_image_xscale}, {"image_yscale", &v_image_yscale},
                                      {"y", &v_y},                       {"visible", &v_visible},
                                      {"vol1", &v_vol1},                 {"up_thief", &v_up_thief},
                                      {"up_cola", &v_up_cola},           {"up_basbousa", &v_up_basbousa},
                                      {"up_kibbeh", &v_up_kibbeh}};
using namespace game::builtins;
game::Builtin& b_mouse_x = b_device_mouse_x;
game::Builtin& b_mouse_y = b_device_mouse_y;
game::Builtin& b_pressed = b_device_mouse_check_button_pressed;

constexpr char kCircleStruct[] = "vhl_Script____struct___52@vhl_Object_obj_coins_bar_Step_1";

// {mo_i: i}
RValue* CircleStruct(QBObjectBase* self, QBObjectBase*, RValue* result, int argc, RValue** args) {
    VHL_TRACE(kCircleStruct);
    game::SetMember(self, "mo_i", vhl::Arg(argc, args, 0));
    return result;
}

bool OverKibbeh(double x, double y) {
    return game::Gt(game::GReal(v_up_kibbeh), -1) && game::Gt(x, 907) && game::Lt(x, 1129) && game::Gt(y, 492);
}
}  // namespace

GAME_EVENT(vhl_Object_obj_coins_bar_Create_0) {
    VHL_TRACE("vhl_Object_obj_coins_bar_Create_0");
    if (game::Eq(game::GReal(v_up_thief), 2)) {
        game::Call(b_instance_destroy, self, other);
        return;
    }
    if (game::Gt(game::GReal(v_up_cola), -1)) vhl::SetReal(self, v_image_xscale, 95);
    if (game::Eq(game::GReal(v_up_basbousa), 0)) {
        vhl::SetReal(self, v_image_yscale, 11);
        vhl::SetReal(self, v_y, 437);
    }
}

// A refused press (paused, over the kibbeh station) ends the look at the devices for this step.
GAME_EVENT(vhl_Object_obj_coins_bar_Step_1) {
    VHL_TRACE("vhl_Object_obj_coins_bar_Step_1");
    for (int i = 0; i < 3; ++i) {
        if (!game::CallBool(b_pressed, self, other, {i, 1})) continue;
        const double x = game::CallReal(b_mouse_x, self, other, {i}), y = game::CallReal(b_mouse_y, self, other, {i});
        if (!game::CallBool(b_position_meeting, self, other, {x, y, double(static_cast<CInstance*>(self)->id)})) continue;
        if (game::Eq(game::ObjReal(asset::obj_pause, v_visible), 0)) return;
        if (OverKibbeh(x, y)) return;
        // A press on a fries bag the slots take starts no circle under the bag in the finger.
        if (fries::SlotsTakePress(self, other, x, y)) continue;
        if (game::CallBool(b_position_meeting, self, other, {x, y, asset::obj_cola_machine})) continue;
        LocalValue literal = game::NewStruct(kCircleStruct, CircleStruct, self, {i});
        game::Call(b_instance_create_depth, self, other, {x, y, -20, asset::obj_coins_circle, literal});
        const double pitch = game::CallReal(b_random_range, self, other, {0.95, 1.05});
        game::Call(b_audio_play_sound, self, other, {asset::snd_potato_follow, 1, false, game::GReal(v_vol1), 0, pitch});
    }
}

namespace {
const VhlFunction kFunctions[] = {VhlFunction{kCircleStruct, reinterpret_cast<void*>(&CircleStruct)},
                                  VHL_FN(vhl_Object_obj_coins_bar_Create_0), VHL_FN(vhl_Object_obj_coins_bar_Step_1)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
