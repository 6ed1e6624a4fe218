// obj_kavrerma: the meat cone. It starts the day's music, waits for its own texture group before it
// turns back and forth, drops oil from eight spots, and squashes when tapped. The spit draws it; the
// knives' cuts are in obj_kavrerma_slicing.cpp.
#include <cmath>
#include <string>

#include "game/base/builtins.h"
#include "game/base/self_values.h"
#include "game/meat_cone_wrapping_serving/cone.h"
#include "game/shell/shell_scripts.h"

namespace {
int32_t v_image_speed = -1, v_image_index = -1, v_image_xscale = -1, v_image_yscale = -1, v_sprite_index = -1,
        v_zeit_to_last = -1, v_zeit_to = -1, v_add = -1, v_knife_x = -1, v_knife_y = -1, v_last_snd_cut = -1,
        v_mode = -1, v_id = -1, v_day = -1, v_up_knife = -1, v_vol2 = -1, v_lag = -1, v_music = -1;
const VhlVariableLink kVariables[] = {
    {"image_speed", &v_image_speed}, {"image_index", &v_image_index}, {"image_xscale", &v_image_xscale},
    {"image_yscale", &v_image_yscale}, {"sprite_index", &v_sprite_index}, {"zeit_to_last", &v_zeit_to_last},
    {"zeit_to", &v_zeit_to}, {"add", &v_add}, {"knife_x", &v_knife_x}, {"knife_y", &v_knife_y},
    {"last_snd_cut", &v_last_snd_cut}, {"mode", &v_mode}, {"id", &v_id}, {"day", &v_day},
    {"up_knife", &v_up_knife}, {"vol2", &v_vol2}, {"lag", &v_lag}, {"music", &v_music}};
using namespace game::builtins;
// These are references, so each short name is the builtin itself and not a copy.
game::Builtin& b_mouse_x = b_device_mouse_x;
game::Builtin& b_mouse_y = b_device_mouse_y;
game::Builtin& b_pressed = b_device_mouse_check_button_pressed;
game::Builtin& b_tg_load = b_texturegroup_load;
game::Builtin& b_tg_status = b_texturegroup_get_status;

constexpr const char* kGroup = "tg_kavrasto";
constexpr double kTurnSpeed = 0.35, kLastFrame = 69, kHoldSteps = 20;
constexpr double kSquashed = 0.95, kGrow = 0.01;

// The oil spots 1..8, each with its own {to: k} literal.
struct Spot {
    // Where the drop is created, in room coordinates.
    double x, y;
    const char* literal;
};
// Row k is spot k + 1. The order matters: the row, its literal and kSpotRoutines[k] are used
// together, both when a drop is made and in the function table.
constexpr Spot kSpots[8] = {
    {268, 450, "vhl_Script____struct___0@vhl_Object_obj_kavrerma_Alarm_2"},
    {280, 455, "vhl_Script____struct___1@vhl_Object_obj_kavrerma_Alarm_2"},
    {295, 460, "vhl_Script____struct___2@vhl_Object_obj_kavrerma_Alarm_2"},
    {303, 460, "vhl_Script____struct___3@vhl_Object_obj_kavrerma_Alarm_2"},
    {316, 460, "vhl_Script____struct___4@vhl_Object_obj_kavrerma_Alarm_2"},
    {332, 460, "vhl_Script____struct___5@vhl_Object_obj_kavrerma_Alarm_2"},
    {342, 450, "vhl_Script____struct___6@vhl_Object_obj_kavrerma_Alarm_2"},
    {353, 400, "vhl_Script____struct___7@vhl_Object_obj_kavrerma_Alarm_2"}};

// Fills the new struct of a drop by storing the first argument as its "to" member. K changes only
// the name that is traced; it gives each literal a routine of its own.
template <int K>
RValue* DropSpot(QBObjectBase* self, QBObjectBase*, RValue* result, int argc, RValue** args) {
    VHL_TRACE(kSpots[K].literal);
    game::SetMember(self, "to", vhl::Arg(argc, args, 0));
    return result;
}
constexpr CompiledRoutine kSpotRoutines[8] = {DropSpot<0>, DropSpot<1>, DropSpot<2>, DropSpot<3>,
                                              DropSpot<4>, DropSpot<5>, DropSpot<6>, DropSpot<7>};

double Random(QBObjectBase* self, double lo, double hi) {
    return game::CallReal(b_irandom_range, self, self, {lo, hi});
}
using game::self_values::Is;

// The next spot away from the last one and the neighbours it splashed.
double NextSpot(QBObjectBase* self, QBObjectBase* other, double last) {
    // The cases exclude one another, so at most one draw is made. After spot 4, for example, 3, 4
    // and 5 are left out. Last is 0 before the first drop, which opens all eight spots. A value
    // outside 0 to 8 would return 0, which matches no spot in Alarm_2.
    auto choose = [&](std::initializer_list<game::Arg> spots) { return game::CallReal(b_choose, self, other, spots); };
    double to = 0;
    if (game::Eq(last, 0)) to = Random(self, 1, 8);
    if (game::Eq(last, 1) || game::Eq(last, 2)) to = Random(self, 3, 8);
    if (game::Eq(last, 3)) to = choose({1, 2, 5, 6, 7, 8});
    if (game::Eq(last, 4)) to = choose({1, 2, 6, 7, 8});
    if (game::Eq(last, 5)) to = choose({1, 2, 3, 6, 7, 8});
    if (game::Eq(last, 6)) to = choose({1, 2, 3, 4, 5, 8});
    if (game::Eq(last, 7)) to = choose({1, 2, 3, 4, 5});
    if (game::Eq(last, 8)) to = choose({1, 2, 3, 4, 5, 6});
    return to;
}
}  // namespace

GAME_EVENT(vhl_Object_obj_kavrerma_Create_0) {
    VHL_TRACE("vhl_Object_obj_kavrerma_Create_0");
    vhl::SetReal(self, v_image_speed, 0);
    game::SetAlarm(self, 2, Random(self, 35, 140));
    // A zeit_to_last of 0 tells NextSpot that no drop has fallen yet.
    for (int32_t id : {v_zeit_to_last, v_add, v_knife_x, v_knife_y}) vhl::SetReal(self, id, 0);
    // Day 0 or less (a broken save) plays the first day's music rather than indexing before the list.
    const double day = std::max(game::GReal(v_day), 1.0);
    // The list has eight tracks and then starts over: day 1 gives music_1, day 8 gives music_8 and
    // day 9 music_1 again.
    const std::string name = "music_" + std::to_string(int(std::fmod(day - 1, 8)) + 1);
    game::SetG(v_music, game::CallReal(b_asset_get_index, self, other, {name.c_str()}));
    const double music = game::GReal(v_music);
    // A track still playing is stopped first, because Alarm_3 starts it afresh 10 steps later and
    // two copies would sound together.
    if (game::CallBool(b_audio_is_playing, self, other, {music})) game::Call(b_audio_stop_sound, self, other, {music});
    game::SetAlarm(self, 3, 10);
    if (game::Gt(game::GReal(v_up_knife), 0)) vhl::SetReal(self, v_last_snd_cut, 2);
    game::SetAlarm(self, 4, 10);
    // Status 0 means unloaded. Asking for the load now gives it a head start on the first poll,
    // which Alarm_4 makes in 10 steps.
    if (game::Eq(game::CallReal(b_tg_status, self, other, {kGroup}), 0)) game::Call(b_tg_load, self, other, {kGroup});
}

// Taps.
GAME_EVENT(vhl_Object_obj_kavrerma_Step_1) {
    VHL_TRACE("vhl_Object_obj_kavrerma_Step_1");
    // Up to three fingers are looked at, one by one. A "continue" drops this finger only, while a
    // "return" ends the event for the remaining ones too.
    for (int i = 0; i < 3; ++i) {
        if (!game::CallBool(b_pressed, self, other, {i, 1})) continue;
        const double mx = game::CallReal(b_mouse_x, self, other, {i});
        const double my = game::CallReal(b_mouse_y, self, other, {i});
        // Passing the instance's own id limits the test to this cone, not any other instance of
        // the object.
        if (!game::CallBool(b_position_meeting, self, other, {mx, my, game::Value(self, v_id)})) continue;
        // While the arm works the task signs, a tap on a sign over the cone is the signs'.
        if (game::CallBool(b_position_meeting, self, other, {mx, my, asset::obj_signs_click})) {
            bool signs = false;
            game::With(self, other, asset::obj_arm_left, [&](QBObjectBase* arm) {
                if (game::Gt(game::Real(arm, v_mode), 0)) signs = true;
                // Returning false ends the walk, so one working arm is enough.
                return !signs;
            });
            if (signs) return;
        }
        // The vibration comes before the knife and size checks, so a tap that squashes nothing is
        // still felt.
        game::Run(vhl_Script_scr_vibrate, self, other);
        if (game::Eq(game::GReal(v_up_knife), 2)) {
            bool sweeping = false;
            game::With(self, other, asset::obj_knife_3, [&](QBObjectBase* knife) {
                // Only a knife in mode 2 takes the tap. It gets the squash sounds and the cone
                // keeps its size.
                if (!Is(knife, v_mode, 2)) return true;
                // The knife has no alarm-2 event: this brings no drop forward.
                game::SetAlarm(knife, 2, 1);
                Cone_SquashSounds(knife, 1, 1.2);
                sweeping = true;
                return false;
            });
            if (sweeping) return;
        }
        // Only a cone at full size can be squashed. A tap at 0.97, or a second finger in the same
        // step, stops here, so squashes don't pile up or restart the growth.
        if (!Is(self, v_image_xscale, 1)) continue;
        vhl::SetReal(self, v_image_xscale, kSquashed);
        vhl::SetReal(self, v_image_yscale, kSquashed);
        game::SetAlarm(self, 1, 1);
        // Pulls the next oil drop forward to the coming step. Alarm_2 then sets its usual wait
        // again.
        game::SetAlarm(self, 2, 1);
        // Create_0 leaves add at 0, and with that Alarm_1 would repeat without the cone ever
        // growing, so the tap has to set it.
        vhl::SetReal(self, v_add, kGrow);
        Cone_SquashSounds(self, 1, 1.2);
        if (game::Eq(game::GReal(v_day), 1))
            game::Call(b_instance_create_depth, self, other, {233, 594, -12, asset::obj_circle_hint});
    }
}

// The end of a hold: the turn starts back the other way.
GAME_EVENT(vhl_Object_obj_kavrerma_Alarm_0) {
    VHL_TRACE("vhl_Object_obj_kavrerma_Alarm_0");
    (void)other;
    // Other_7 has parked the cone on exactly one end frame before starting this alarm, so one of
    // the two tests picks the direction: backwards from 69, forwards from 0.
    if (Is(self, v_image_index, kLastFrame)) vhl::SetReal(self, v_image_speed, -kTurnSpeed);
    if (Is(self, v_image_index, 0)) vhl::SetReal(self, v_image_speed, kTurnSpeed);
}

// Growing back after a squash.
GAME_EVENT(vhl_Object_obj_kavrerma_Alarm_1) {
    VHL_TRACE("vhl_Object_obj_kavrerma_Alarm_1");
    (void)other;
    const double grown = game::Real(self, v_image_xscale) + game::Real(self, v_add);
    // Growth is cut off at exactly 1 because Step_1 accepts a tap only at that scale. From 0.95
    // with add at 0.01 it takes about five calls, one a step.
    if (game::Ge(grown, 1)) {
        vhl::SetReal(self, v_image_xscale, 1);
        vhl::SetReal(self, v_image_yscale, 1);
        return;
    }
    vhl::SetReal(self, v_image_xscale, grown);
    vhl::SetReal(self, v_image_yscale, game::Real(self, v_image_xscale));
    game::SetAlarm(self, 1, 1);
}

// An oil drop. On a slow device none falls, but the spot still moves on.
GAME_EVENT(vhl_Object_obj_kavrerma_Alarm_2) {
    VHL_TRACE("vhl_Object_obj_kavrerma_Alarm_2");
    // The next drop is scheduled first, so the chain goes on whether or not one falls this time.
    game::SetAlarm(self, 2, Random(self, 40, 160));
    const double last = game::Real(self, v_zeit_to_last);
    vhl::SetReal(self, v_zeit_to, NextSpot(self, other, last));
    // The automatic knife's stand hides spot 1.
    if (game::Eq(game::GReal(v_up_knife), 2) && Is(self, v_zeit_to, 1)) {
        // The new draw runs from 2 to 8 and ignores NextSpot's neighbour rule. If it hits the last
        // spot it is made once more, which makes a repeat rare, about 1 in 49, but not impossible.
        vhl::SetReal(self, v_zeit_to, Random(self, 2, 8));
        if (Is(self, v_zeit_to, last)) vhl::SetReal(self, v_zeit_to, Random(self, 2, 8));
    }
    if (game::Eq(game::GReal(v_lag), 0)) {
        for (int k = 0; k < 8; ++k) {
            if (!Is(self, v_zeit_to, k + 1)) continue;
            // The struct carries the spot number into the new drop as its variable "to". With
            // zeit_to at 4, k is 3 and the drop starts at 303, 460.
            LocalValue to = game::NewStruct(kSpots[k].literal, kSpotRoutines[k], self, {k + 1});
            game::Call(b_instance_create_depth, self, other, {kSpots[k].x, kSpots[k].y, -2, asset::obj_zeit_drop, to});
            break;
        }
    }
    vhl::SetReal(self, v_zeit_to_last, game::Real(self, v_zeit_to));
}

GAME_EVENT(vhl_Object_obj_kavrerma_Alarm_3) {
    VHL_TRACE("vhl_Object_obj_kavrerma_Alarm_3");
    const double music = game::GReal(v_music);
    // The last argument makes the track loop. The gain is set right after the start with a time of
    // 0, so the volume applies at once and doesn't fade in.
    game::Call(b_audio_play_sound, self, other, {music, 4, 1});
    game::Call(b_audio_sound_gain, self, other, {music, game::GReal(v_vol2), 0});
}

// Polls the cone's texture group: every 3 steps while it loads, a new load and 30 steps when unloaded.
GAME_EVENT(vhl_Object_obj_kavrerma_Alarm_4) {
    VHL_TRACE("vhl_Object_obj_kavrerma_Alarm_4");
    // A status above 1 means the textures are in memory. Only then does the cone get its sprite
    // and start turning, and leaving without setting the alarm ends the polling.
    if (game::Gt(game::CallReal(b_tg_status, self, other, {kGroup}), 1)) {
        vhl::SetReal(self, v_sprite_index, asset::spr_cone);
        vhl::SetReal(self, v_image_speed, kTurnSpeed);
        return;
    }
    // The short wait is the default. The unloaded case below overwrites it with 30 to give the new
    // load time.
    game::SetAlarm(self, 4, 3);
    if (game::Eq(game::CallReal(b_tg_status, self, other, {kGroup}), 0)) {
        game::SetAlarm(self, 4, 30);
        game::Call(b_tg_load, self, other, {kGroup});
    }
}

// A run ended: hold its last frame, then turn back.
GAME_EVENT(vhl_Object_obj_kavrerma_Other_7) {
    VHL_TRACE("vhl_Object_obj_kavrerma_Other_7");
    (void)other;
    vhl::SetReal(self, v_image_speed, 0);
    // The index carries a fraction, so 0.15 has to count as frame 0.
    const double frame = std::floor(game::Real(self, v_image_index));
    if (game::Eq(frame, 0)) {
        // By now the index has wrapped round: a forward run past 69 shows up as 0 and a backward
        // one as 69. Each branch therefore puts the cone back on the opposite end, where it really
        // stopped, and Alarm_0 reads that frame 20 steps later to choose the way back.
        vhl::SetReal(self, v_image_index, kLastFrame);
        game::SetAlarm(self, 0, kHoldSteps);
    } else if (game::Eq(frame, kLastFrame)) {
        vhl::SetReal(self, v_image_index, 0);
        game::SetAlarm(self, 0, kHoldSteps);
    }
}

// The spit draws the cone.
GAME_EVENT(vhl_Object_obj_kavrerma_Draw_0) {
    // The event is empty but must stay registered. Without a Draw event the engine would draw the
    // sprite by itself, and the cone would appear a second time beside the spit's drawing.
    VHL_TRACE("vhl_Object_obj_kavrerma_Draw_0");
    (void)self, (void)other;
}

namespace {
// The first eight rows register the struct routines under the same literals that Alarm_2 hands to
// NewStruct, so name and routine must stay paired by index. The cast is there because the table
// keeps plain pointers.
const VhlFunction kFunctions[] = {
    VhlFunction{kSpots[0].literal, reinterpret_cast<void*>(kSpotRoutines[0])},
    VhlFunction{kSpots[1].literal, reinterpret_cast<void*>(kSpotRoutines[1])},
    VhlFunction{kSpots[2].literal, reinterpret_cast<void*>(kSpotRoutines[2])},
    VhlFunction{kSpots[3].literal, reinterpret_cast<void*>(kSpotRoutines[3])},
    VhlFunction{kSpots[4].literal, reinterpret_cast<void*>(kSpotRoutines[4])},
    VhlFunction{kSpots[5].literal, reinterpret_cast<void*>(kSpotRoutines[5])},
    VhlFunction{kSpots[6].literal, reinterpret_cast<void*>(kSpotRoutines[6])},
    VhlFunction{kSpots[7].literal, reinterpret_cast<void*>(kSpotRoutines[7])},
    VHL_FN(vhl_Object_obj_kavrerma_Create_0),
    VHL_FN(vhl_Object_obj_kavrerma_Step_1),
    VHL_FN(vhl_Object_obj_kavrerma_Alarm_0),
    VHL_FN(vhl_Object_obj_kavrerma_Alarm_1),
    VHL_FN(vhl_Object_obj_kavrerma_Alarm_2),
    VHL_FN(vhl_Object_obj_kavrerma_Alarm_3),
    VHL_FN(vhl_Object_obj_kavrerma_Alarm_4),
    VHL_FN(vhl_Object_obj_kavrerma_Other_7),
    VHL_FN(vhl_Object_obj_kavrerma_Draw_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
