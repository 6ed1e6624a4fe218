// obj_knife_click: the knife holder. It shows the resting knife; a press hands the player the knife
// (or catches the one flying home), unless the game is paused or the press belongs to the juice
// rack or the cook's signs. At the top knife level the automatic knife replaces it.
#include "game/base/builtins.h"
#include "game/sandwich_station/station.h"

namespace {
int32_t v_mo_i = -1, v_spr = -1, v_image_speed = -1, v_image_index = -1, v_id = -1, v_visible = -1, v_mode = -1,
        v_j1 = -1, v_sign2y = -1, v_sign3y = -1, v_sign4y = -1, v_depth = -1, v_spd = -1, v_xhold = -1,
        v_yhold = -1, v_up_knife = -1, v_up_man = -1, v_up_debs = -1, v_up_juice = -1;
const VhlVariableLink kVariables[] = {
    {"mo_i", &v_mo_i},         {"spr", &v_spr},         {"image_speed", &v_image_speed},
    {"image_index", &v_image_index}, {"id", &v_id},     {"visible", &v_visible},
    {"mode", &v_mode},         {"j1", &v_j1},           {"sign2y", &v_sign2y},
    {"sign3y", &v_sign3y},     {"sign4y", &v_sign4y},   {"depth", &v_depth},
    {"spd", &v_spd},           {"xhold", &v_xhold},     {"yhold", &v_yhold},
    {"up_knife", &v_up_knife}, {"up_man", &v_up_man},   {"up_debs", &v_up_debs},
    {"up_juice", &v_up_juice}};
using namespace game::builtins;
game::Builtin& b_mouse_x = b_device_mouse_x;
game::Builtin& b_mouse_y = b_device_mouse_y;
game::Builtin& b_pressed = b_device_mouse_check_button_pressed;

// An '@' cannot stand in a standard C++ identifier, so the functions below go by another name.
// Sharing these constants keeps the trace, NewStruct and the registration on the same string.
constexpr const char* kKnife0 = "vhl_Script____struct___50@vhl_Object_obj_knife_click_Step_1";
constexpr const char* kKnife1 = "vhl_Script____struct___51@vhl_Object_obj_knife_click_Step_1";

// Body of both struct functions: argument 0, the pointer index, becomes mo_i, which
// instance_create_depth sets on the new knife before its Create asks for the grip point.
RValue* HeldBy(QBObjectBase* self, RValue* result, int argc, RValue** args) {
    game::SetMember(self, "mo_i", vhl::Arg(argc, args, 0));
    return result;
}

bool Exists(QBObjectBase* self, QBObjectBase* other, double object) {
    return game::CallBool(b_instance_exists, self, other, {object});
}

// While the worker is untrained, a press on a raised task sign, or any press while the third sign
// is up, is the cook's. The signs come with the arm: without it they count as lowered.
bool CooksSigns(QBObjectBase* self, QBObjectBase* other, double mx, double my) {
    if (!game::Eq(game::GReal(v_up_man), 0)) return false;
    // The sign heights are variables of the arm, so its existence is checked first and guards each
    // read below.
    const bool arm = Exists(self, other, asset::obj_arm_left);
    if (arm && game::CallBool(b_position_meeting, self, other, {mx, my, asset::obj_signs_click}) &&
        (game::Gt(game::ObjReal(asset::obj_arm_left, v_sign2y), 80) ||
         game::Gt(game::ObjReal(asset::obj_arm_left, v_sign3y), 50)))
        return true;
    return arm && game::Eq(game::ObjReal(asset::obj_arm_left, v_sign4y), 90);
}
}  // namespace

RValue* vhl_Script____struct___50_obj_knife_click_Step_1(QBObjectBase* self, QBObjectBase*, RValue* result, int argc,
                                                         RValue** args) {
    VHL_TRACE(kKnife0);
    return HeldBy(self, result, argc, args);
}

RValue* vhl_Script____struct___51_obj_knife_click_Step_1(QBObjectBase* self, QBObjectBase*, RValue* result, int argc,
                                                         RValue** args) {
    VHL_TRACE(kKnife1);
    return HeldBy(self, result, argc, args);
}

GAME_EVENT(vhl_Object_obj_knife_click_Create_0) {
    VHL_TRACE("vhl_Object_obj_knife_click_Create_0");
    const double level = game::GReal(v_up_knife);
    if (game::Eq(level, 2)) {
        game::Call(b_instance_destroy, self, other);
        return;
    }
    vhl::SetReal(self, v_mo_i, -1);
    // Alarm_0 picks a frame as the tap area, and a running animation would change it.
    vhl::SetReal(self, v_image_speed, 0);
    // The delay of a step lets the rack run its Create first when both start with the room, since
    // Alarm_0 reads its j1.
    game::SetAlarm(self, 0, 1);
    if (game::Eq(level, 0)) vhl::SetReal(self, v_spr, asset::spr_knife_rest_0);
    if (game::Eq(level, 1)) vhl::SetReal(self, v_spr, asset::spr_knife_rest_1);
}

// The tap area's layout, once: it leaves room for the molasses bottle and for a full juice rack.
GAME_EVENT(vhl_Object_obj_knife_click_Alarm_0) {
    VHL_TRACE("vhl_Object_obj_knife_click_Alarm_0");
    (void)other;
    const bool debs = game::Gt(game::GReal(v_up_debs), -1), noDebs = game::Eq(game::GReal(v_up_debs), -1);
    const double juice = game::GReal(v_up_juice);
    // A rack whose first place was never set holds no glass (the rack sets its places at Create).
    bool fullRack = false;
    // At -1 the rack is not read at all. Otherwise j1 has to be a number, and equal to 2, for the
    // rack to count as full.
    if (!game::Eq(juice, -1)) {
        LocalValue j1 = game::ObjRead(asset::obj_juice, v_j1);
        fullRack = RValue_Kind(j1.get()) == KIND_NUMBER && game::Eq(RValue_ToReal(j1.get()), 2);
    }
    const bool rackNotFull = game::Eq(juice, -1) || !fullRack;
    const bool rackFull = game::Gt(juice, -1) && fullRack;
    // The frame works out as 1 for the bottle plus 2 for a full rack: up_debs 0, up_juice 1 and j1
    // 2 give frame 3.
    if (noDebs && rackNotFull)
        vhl::SetReal(self, v_image_index, 0);
    else if (debs && rackNotFull)
        vhl::SetReal(self, v_image_index, 1);
    else if (noDebs && rackFull)
        vhl::SetReal(self, v_image_index, 2);
    else if (debs && rackFull)
        vhl::SetReal(self, v_image_index, 3);
}

GAME_EVENT(vhl_Object_obj_knife_click_Step_1) {
    VHL_TRACE("vhl_Object_obj_knife_click_Step_1");
    // Pointers 0 to 2 are looked at in turn; continue moves on to the next one, while a return
    // from the event drops the rest for this step.
    for (int i = 0; i < 3; ++i) {
        if (!game::CallBool(b_pressed, self, other, {i, 1})) continue;
        const double mx = game::CallReal(b_mouse_x, self, other, {i});
        const double my = game::CallReal(b_mouse_y, self, other, {i});
        if (!game::CallBool(b_position_meeting, self, other, {mx, my, game::Value(self, v_id)})) continue;
        // The test runs the other way from what the name suggests: obj_pause is visible during
        // play, and a hidden one means the game is paused.
        if (!(game::ObjReal(asset::obj_pause, v_visible) > 0.5)) return;  // paused
        vhl::SetReal(self, v_mo_i, i);
        // The press is the rack's while obj_juice_take exists in a mode other than 2. In mode 2,
        // or without it, the knife can be taken even where the two areas overlap.
        if (Exists(self, other, asset::obj_juice_take) &&
            game::CallBool(b_position_meeting, self, other, {mx, my, asset::obj_juice}) &&
            !game::Eq(game::ObjReal(asset::obj_juice_take, v_mode), 2))
            return;
        const double held = game::Real(self, v_mo_i);
        if (CooksSigns(self, other, game::CallReal(b_mouse_x, self, other, {held}),
                       game::CallReal(b_mouse_y, self, other, {held}))) {
            vhl::SetReal(self, v_mo_i, -1);
            return;
        }
        if (Exists(self, other, asset::obj_knife)) {
            // Only a knife flying home is caught; one in the hand stays there.
            game::With(self, other, asset::obj_knife, [&](QBObjectBase* knife) {
                // Leaves the lambda, not the event. It also covers two presses in one step: the
                // second finds the knife just made, with mo_i already set, and changes nothing.
                if (!game::Eq(game::Real(knife, v_mo_i), -1)) return;
                vhl::SetReal(knife, v_mo_i, held);
                // Back in front: the release had set -18, and lower depths are drawn later.
                vhl::SetReal(knife, v_depth, -20);
                // The speed starts over at 2 as in the knife's Create, and mode 0 lets its Step_0
                // build it up towards the pointer. fly_mode is still 0 from the release, so the
                // knife is not tossed again but turns the short way.
                vhl::SetReal(knife, v_spd, 2);
                game::Call(b_move_towards_point, knife, other,
                           {mx + game::Real(knife, v_xhold), my - game::Real(knife, v_yhold), game::Real(knife, v_spd)});
                vhl::SetReal(knife, v_mode, 0);
            });
            continue;
        }
        Station_PlaySound(self, asset::snd_knife_take, 1, Station_Random(self, 0.75, 0.9));
        // Letting the knife go fades this sound's gain to 0, so the gain is put back to 1 before
        // the sound is played again. Stopping it first keeps a copy that is still fading from
        // becoming loud beside the new one.
        game::Call(b_audio_stop_sound, self, other, {asset::snd_knife_drawn});
        game::Call(b_audio_sound_gain, self, other, {asset::snd_knife_drawn, 1, 0});
        Station_PlaySound(self, asset::snd_knife_drawn, 1, Station_Random(self, 0.88, 0.95));
        const double level = game::GReal(v_up_knife);
        if (game::Eq(level, 0)) {
            LocalValue init = game::NewStruct(kKnife0, vhl_Script____struct___50_obj_knife_click_Step_1, self, {held});
            // The knife keeps this point as xstart, ystart and flies back to it. It differs from
            // the 208, 628 of the resting picture, which is another sprite.
            game::Call(b_instance_create_depth, self, other, {223, 610, -20, asset::obj_knife, init});
        }
        if (game::Eq(level, 1)) {
            LocalValue init = game::NewStruct(kKnife1, vhl_Script____struct___51_obj_knife_click_Step_1, self, {held});
            game::Call(b_instance_create_depth, self, other, {225, 606, -20, asset::obj_knife, init});
        }
    }
}

GAME_EVENT(vhl_Object_obj_knife_click_Draw_0) {
    VHL_TRACE("vhl_Object_obj_knife_click_Draw_0");
    // The resting picture gives way as soon as a knife exists and returns once ReturnHome has
    // destroyed it.
    if (!Exists(self, other, asset::obj_knife))
        game::Call(b_draw_sprite, self, other, {game::Real(self, v_spr), 0, 208, 628});
}

namespace {
// The first two rows are written out because their registered names differ from the C++ function
// names; a new struct function needs a row of this kind.
const VhlFunction kFunctions[] = {
    VhlFunction{kKnife0, reinterpret_cast<void*>(&vhl_Script____struct___50_obj_knife_click_Step_1)},
    VhlFunction{kKnife1, reinterpret_cast<void*>(&vhl_Script____struct___51_obj_knife_click_Step_1)},
    VHL_FN(vhl_Object_obj_knife_click_Create_0), VHL_FN(vhl_Object_obj_knife_click_Alarm_0),
    VHL_FN(vhl_Object_obj_knife_click_Step_1), VHL_FN(vhl_Object_obj_knife_click_Draw_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
