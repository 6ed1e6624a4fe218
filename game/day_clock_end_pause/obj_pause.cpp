// obj_pause: the pause button of a working day and the pause overlay behind it. A click on it or
// Escape pauses: sound stops, the next frame is taken without the button, the cursor and the smoke,
// the kitchen freezes into that picture under a veil, and resume, restart and leave fly in. The
// resume button hands back through alarm 2. Two seconds before the day ends the button drifts away.
#include "game/base/builtins.h"
#include "game/base/self_values.h"
#include "game/day_clock_end_pause/frozen_kitchen.h"
#include "game/shell/shell_scripts.h"

namespace {
int32_t v_x = -1, v_y = -1, v_depth = -1, v_visible = -1, v_image_xscale = -1, v_image_yscale = -1;
int32_t v_image_alpha = -1, v_paused = -1, v_width = -1, v_height = -1, v_thisisos = -1, v_x1 = -1, v_y1 = -1;
int32_t v_minutes = -1, v_seconds = -1, v_vol1 = -1, v_id = -1;
const VhlVariableLink kVariables[] = {
    {"x", &v_x},         {"y", &v_y},           {"depth", &v_depth},       {"visible", &v_visible},
    {"image_xscale", &v_image_xscale},          {"image_yscale", &v_image_yscale},
    {"image_alpha", &v_image_alpha},            {"paused", &v_paused},     {"width", &v_width},
    {"height", &v_height}, {"thisisos", &v_thisisos}, {"x1", &v_x1},       {"y1", &v_y1},
    {"minutes", &v_minutes}, {"seconds", &v_seconds}, {"vol1", &v_vol1}, {"id", &v_id}};
using namespace game::builtins;
constexpr const char* kLeaveStruct = "vhl_Script____struct___0@vhl_Object_obj_pause_Alarm_0";

// {pressed: 0} for the leave button.
RValue* LeaveMembers(QBObjectBase* self, QBObjectBase*, RValue* result, int argc, RValue** args) {
    VHL_TRACE(kLeaveStruct);
    game::SetMember(self, "pressed", vhl::Arg(argc, args, 0));
    return result;
}

constexpr double kOpeningScale = 0.73, kPop = 0.03, kFade = 0.1;

bool Exists(QBObjectBase* self, double object) { return game::CallBool(b_instance_exists, self, self, {object}); }
bool Paused(QBObjectBase* self) { return RValue_ToBool(vhl::Read(self, v_paused).get()); }

bool PointerIdle(QBObjectBase* self, int device) {
    return !game::CallBool(b_device_mouse_check_button, self, self, {device, 1});
}
bool OtherPointersIdle(QBObjectBase* self) { return PointerIdle(self, 1) && PointerIdle(self, 2); }

// No pause over a fade, an open overlay or a veil, twice, or in the day's last second.
bool PauseAllowed(QBObjectBase*& self, QBObjectBase*& other) {
    for (double object : {asset::obj_fade_out, asset::obj_pause_resume, asset::obj_resume_fade_out,
                          asset::obj_restart_fade_in})
        if (Exists(self, object)) return false;
    if (Paused(self)) return false;
    return game::With(self, other, asset::obj_oclock, [&](QBObjectBase* clock) {
        return !(game::Eq(game::Real(clock, v_minutes), 0) && game::Le(game::Real(clock, v_seconds), 1));
    });
}

using game::self_values::Scale;

void Open(QBObjectBase*& self, QBObjectBase*& other) {
    vhl::SetReal(self, v_visible, 1);
    game::ObjSetQuiet(asset::obj_cursor, v_visible, *game::Num(1));
    game::Run(vhl_Script_scr_pause, self, other);
    if (game::Eq(game::GReal(v_thisisos), 0))
        game::Call(b_instance_activate_object, self, other, {asset::obj_cursor});
    const double row = game::GReal(v_height) / 2 + game::GReal(v_y1);
    game::Run(vhl_Script_scr_vibrate, self, other);
    game::Call(b_audio_play_sound, self, other, {asset::snd_pause_open, 1, false, game::GReal(v_vol1)});
    game::Call(b_instance_create_depth, self, other, {1100, row, -14, asset::obj_pause_resume});
    game::Call(b_instance_create_depth, self, other, {800, row, -14, asset::obj_pause_restart});
    game::Call(b_instance_create_depth, self, other,
               {500, row, -14, asset::obj_pause_leave, game::NewStruct(kLeaveStruct, LeaveMembers, self, {0})});
    game::Call(b_instance_create_depth, self, other,
               {game::GReal(v_x1) - 120, game::GReal(v_y1) + 10, -10, asset::obj_settings_gear});
}
}  // namespace

GAME_EVENT(vhl_Object_obj_pause_Create_0) {
    VHL_TRACE("vhl_Object_obj_pause_Create_0");
    const double width = game::GReal(v_width), height = game::GReal(v_height), os = game::GReal(v_thisisos);
    double x = game::Real(self, v_x), y = game::Real(self, v_y);
    if (game::Gt(width, 1600)) {
        x += game::CallReal(b_round, self, other, {(width - 1600) * 0.6});
        if (game::Eq(os, 0)) x -= 18;
    }
    if (game::Eq(os, 2) && game::Eq(height, 780)) x -= 35;
    if (game::Gt(height, 780)) y -= game::CallReal(b_round, self, other, {(height - 780) * 0.5});
    vhl::SetReal(self, v_x, x);
    vhl::SetReal(self, v_y, y);
    game::Call(b_instance_create_depth, self, other, {x - 74, y - 1, game::Real(self, v_depth), asset::obj_coin_icon});
    vhl::SetReal(self, v_paused, 0);
    FrozenKitchen_Setup(self);
}

GAME_EVENT(vhl_Object_obj_pause_Step_1) {
    VHL_TRACE("vhl_Object_obj_pause_Step_1");
    if (!game::CallBool(b_device_mouse_check_button_pressed, self, other, {0, 1})) return;
    if (!OtherPointersIdle(self)) return;
    const double mx = game::CallReal(b_device_mouse_x, self, other, {0});
    const double my = game::CallReal(b_device_mouse_y, self, other, {0});
    if (!game::CallBool(b_position_meeting, self, other, {mx, my, game::Value(self, v_id)}))
        return;
    if (!PauseAllowed(self, other)) return;
    game::Call(b_event_user, self, other, {0});
}

// Escape pauses as a click would, wherever the pointer is; it never resumes. Unlike a click it can
// come while the mouse's own button is down, dragging a cup, a bag or the knife: the pause would
// swallow that button's release, and the item would follow the pointer after the resume with no
// button held. So Escape waits for the mouse too, as a click waits for the other pointers.
GAME_EVENT(vhl_Object_obj_pause_KeyPress_27) {
    VHL_TRACE("vhl_Object_obj_pause_KeyPress_27");
    if (!PointerIdle(self, 0) || !OtherPointersIdle(self) || !PauseAllowed(self, other)) return;
    game::Call(b_event_user, self, other, {0});
}

GAME_EVENT(vhl_Object_obj_pause_Other_10) {
    VHL_TRACE("vhl_Object_obj_pause_Other_10");
    game::Call(b_audio_pause_all, self, other);
    if (Exists(self, asset::obj_pause_resume)) {
        game::Call(b_instance_destroy, self, other, {asset::obj_pause_resume});
        game::Call(b_instance_destroy, self, other, {asset::obj_pause_restart});
    }
    Scale(self, 0.7);
    vhl::SetReal(self, v_visible, 0);
    game::ObjSetQuiet(asset::obj_cursor, v_visible, *game::Num(0));
    game::ObjSetQuiet(asset::obj_fryer_smokes, v_visible, *game::Num(0));
    game::SetAlarm(self, 0, 2);
}

// The pop back to 1; its first run (0.73, once: 0.7 + 0.03 compares equal) opens the overlay.
GAME_EVENT(vhl_Object_obj_pause_Alarm_0) {
    VHL_TRACE("vhl_Object_obj_pause_Alarm_0");
    Scale(self, game::Real(self, v_image_xscale) + kPop);
    if (game::Eq(game::Real(self, v_image_xscale), kOpeningScale)) Open(self, other);
    if (game::Lt(game::Real(self, v_image_xscale), 1)) game::SetAlarm(self, 0, 1);
    else game::SetAlarm(self, 1, 1);
}

GAME_EVENT(vhl_Object_obj_pause_Alarm_1) {
    VHL_TRACE("vhl_Object_obj_pause_Alarm_1");
    (void)other;
    const double alpha = game::Real(self, v_image_alpha) - kFade;
    vhl::SetReal(self, v_image_alpha, alpha);
    if (game::Gt(alpha, 0)) game::SetAlarm(self, 1, 1);
}

GAME_EVENT(vhl_Object_obj_pause_Alarm_2) {
    VHL_TRACE("vhl_Object_obj_pause_Alarm_2");
    if (!Paused(self) && game::Lt(game::Real(self, v_image_alpha), 1))
        vhl::SetReal(self, v_image_alpha, game::Real(self, v_image_alpha) + kFade);
    if (Paused(self)) {
        game::Run(vhl_Script_scr_pause, self, other);
        game::ObjSetQuiet(asset::obj_fryer_smokes, v_visible, *game::Num(1));
        game::Call(b_instance_create_depth, self, other, {0, 0, -12, asset::obj_resume_fade_out});
    }
    if (game::Lt(game::Real(self, v_image_alpha), 1) || Paused(self)) game::SetAlarm(self, 2, 1);
}

GAME_EVENT(vhl_Object_obj_pause_Alarm_3) {
    VHL_TRACE("vhl_Object_obj_pause_Alarm_3");
    (void)other;
    FrozenKitchen_TakePicture(self);
}

GAME_EVENT(vhl_Object_obj_pause_Alarm_4) {
    VHL_TRACE("vhl_Object_obj_pause_Alarm_4");
    (void)other;
    vhl::SetReal(self, v_x, game::Real(self, v_x) + 1);
    vhl::SetReal(self, v_image_alpha, game::Real(self, v_image_alpha) - 0.05);
    game::SetAlarm(self, 4, 1);
}

GAME_EVENT(vhl_Object_obj_pause_Draw_0) {
    VHL_TRACE("vhl_Object_obj_pause_Draw_0");
    if (Paused(self)) FrozenKitchen_Draw(self);
    game::Call(b_draw_self, self, other);
}

GAME_EVENT(vhl_Object_obj_pause_Other_5) {
    VHL_TRACE("vhl_Object_obj_pause_Other_5");
    (void)other;
    FrozenKitchen_Release(self);
}

namespace {
const VhlFunction kFunctions[] = {
    VhlFunction{kLeaveStruct, reinterpret_cast<void*>(&LeaveMembers)},
    VHL_FN(vhl_Object_obj_pause_Create_0),   VHL_FN(vhl_Object_obj_pause_Step_1),
    VHL_FN(vhl_Object_obj_pause_KeyPress_27), VHL_FN(vhl_Object_obj_pause_Other_10),
    VHL_FN(vhl_Object_obj_pause_Alarm_0),    VHL_FN(vhl_Object_obj_pause_Alarm_1),
    VHL_FN(vhl_Object_obj_pause_Alarm_2),    VHL_FN(vhl_Object_obj_pause_Alarm_3),
    VHL_FN(vhl_Object_obj_pause_Alarm_4),    VHL_FN(vhl_Object_obj_pause_Draw_0),
    VHL_FN(vhl_Object_obj_pause_Other_5)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
