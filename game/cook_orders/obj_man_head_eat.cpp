// obj_man_head: eating a sandwich dropped on the worker (user event 0, Alarm 6), the turn to the
// station when he is pressed (user event 1), and the mouth while he talks (Alarms 7 and 8).
#include <cmath>
#include <string>

#include "game/base/builtins.h"
#include "game/cook_orders/cook_figure.h"
#include "game/cook_orders/man_head.h"

namespace {
// Each id stays -1 until the table below links it by name. One id, such as v_angle_speed, serves
// head and body alike: the instance passed with it decides whose value is meant.
int32_t v_lang = -1, v_vol1 = -1, v_snd = -1, v_snd_eat = -1, v_eating_mode = -1, v_open_times = -1,
        v_image_index = -1, v_image_angle = -1, v_blink = -1, v_look = -1, v_x_look_new = -1, v_y_look_new = -1,
        v_angle = -1, v_angle_new = -1, v_angle_speed = -1, v_mode_7ak_a = -1, v_mode_7ak_b = -1, v_hide = -1,
        v_xx = -1, v_yy = -1, v_last_kalam_feedme = -1;
// Slot 0 belongs to last_kalam_1, so each index is one below the number in the name.
int32_t v_last_kalam[10] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
int32_t v_last_snd_eat[5] = {-1, -1, -1, -1, -1};
const VhlVariableLink kVariables[] = {
    {"lang", &v_lang}, {"vol1", &v_vol1}, {"snd", &v_snd}, {"snd_eat", &v_snd_eat},
    {"eating_mode", &v_eating_mode}, {"open_times", &v_open_times}, {"image_index", &v_image_index},
    {"image_angle", &v_image_angle}, {"blink", &v_blink}, {"look", &v_look}, {"x_look_new", &v_x_look_new},
    {"y_look_new", &v_y_look_new}, {"angle", &v_angle}, {"angle_new", &v_angle_new},
    {"angle_speed", &v_angle_speed}, {"mode_7ak_a", &v_mode_7ak_a}, {"mode_7ak_b", &v_mode_7ak_b},
    {"hide", &v_hide}, {"xx", &v_xx}, {"yy", &v_yy}, {"last_kalam_feedme", &v_last_kalam_feedme},
    {"last_kalam_1", &v_last_kalam[0]}, {"last_kalam_2", &v_last_kalam[1]}, {"last_kalam_3", &v_last_kalam[2]},
    {"last_kalam_4", &v_last_kalam[3]}, {"last_kalam_5", &v_last_kalam[4]}, {"last_kalam_6", &v_last_kalam[5]},
    {"last_kalam_7", &v_last_kalam[6]}, {"last_kalam_8", &v_last_kalam[7]}, {"last_kalam_9", &v_last_kalam[8]},
    {"last_kalam_10", &v_last_kalam[9]}, {"last_snd_eat_1", &v_last_snd_eat[0]},
    {"last_snd_eat_2", &v_last_snd_eat[1]}, {"last_snd_eat_3", &v_last_snd_eat[2]},
    {"last_snd_eat_4", &v_last_snd_eat[3]}, {"last_snd_eat_5", &v_last_snd_eat[4]}};
using namespace game::builtins;

using cook::IRange;

std::string Whole(double n) { return std::to_string(static_cast<long long>(std::llround(n))); }

double Sound(QBObjectBase* self, QBObjectBase* other, const std::string& name) {
    return game::CallReal(b_asset_get_index, self, other, {name.c_str()});
}

// The old sound is stopped before snd_eat is overwritten, because that variable is what tells this
// code which sound to stop. InitSpeech gives it a first value for the first stop.
void PlayEating(QBObjectBase* self, QBObjectBase* other, const std::string& name) {
    game::Call(b_audio_stop_sound, self, other, {game::Real(self, v_snd_eat)});
    vhl::SetReal(self, v_snd_eat, Sound(self, other, name));
    game::Call(b_audio_play_sound, self, other, {game::Real(self, v_snd_eat), 1, false, game::GReal(v_vol1) * 0.45});
}

// A new opening sound, none of the last five.
double OpeningNumber(QBObjectBase* self, QBObjectBase* other) {
    double n = 0;
    // Twelve numbers against five remembered ones leave at least seven free, so a draw fails at
    // most 5 times in 12. The cap keeps the loop finite; if it were reached, the last draw would
    // be used although it repeats.
    for (int draw = 0; draw < 100; ++draw) {
        n = IRange(self, other, 1, 12);
        bool heard = false;
        for (int32_t id : v_last_snd_eat) heard = heard || game::Eq(game::Real(self, id), n);
        if (!heard) break;
    }
    // Shifts from the oldest end, so each value is copied before its slot is overwritten: 3, 7, 1,
    // 0, 0 with a new 9 becomes 9, 3, 7, 1, 0.
    for (int k = 4; k > 0; --k) vhl::SetReal(self, v_last_snd_eat[k], game::Real(self, v_last_snd_eat[k - 1]));
    vhl::SetReal(self, v_last_snd_eat[0], n);
    return n;
}

// Eating or turning cuts a running arm gesture short.
void StopGesture(QBObjectBase*& self, QBObjectBase*& other) {
    game::With(self, other, asset::obj_arm_right, [&](QBObjectBase* arm) {
        const bool a = game::Gt(game::Real(arm, v_mode_7ak_a), 0), b = game::Gt(game::Real(arm, v_mode_7ak_b), 0);
        // An arm with neither mode above 0 keeps its frame and its alarms.
        if (!a && !b) return;
        vhl::SetReal(arm, v_image_index, 1);
        game::SetAlarm(arm, 2, IRange(arm, other, 800, 1200));
        for (int n : {3, 4, 5}) game::SetAlarm(arm, n, -1);
        if (a) vhl::SetReal(arm, v_mode_7ak_a, -1);
        if (b) vhl::SetReal(arm, v_mode_7ak_b, -1);
    });
}

// Call this before SetMood: it looks at the mood still in force, which both callers then
// overwrite. Called afterwards it would see 5 or 6 and leave the body's alarm 0 as it was.
void ResumeBreathAfterSinking(QBObjectBase* body) {
    if (cook::MoodIs(cook::Mood(), {2, 2.1})) game::SetAlarm(body, 0, 90);
}
}  // namespace

namespace cook {
void InitSpeech(QBObjectBase* head, QBObjectBase* other) {
    const double lang = game::GReal(v_lang);
    vhl::SetReal(head, v_snd,
                 Sound(head, other, "snd_man_" + Whole(lang) + "_" + Whole(IRange(head, other, 1, 18))));
    for (int k = 0; k < 4; ++k) vhl::SetReal(head, v_last_kalam[k], 0);
    if (game::Eq(lang, 0)) {
        for (int k = 4; k < 10; ++k) vhl::SetReal(head, v_last_kalam[k], 0);
        vhl::SetReal(head, v_last_kalam_feedme, 0);
    }
    vhl::SetReal(head, v_snd_eat, asset::snd_eat);
    // Zero lies outside the 1 to 12 that OpeningNumber draws, so an empty slot rules nothing out.
    for (int32_t id : v_last_snd_eat) vhl::SetReal(head, id, 0);
}
}  // namespace cook

GAME_EVENT(vhl_Object_obj_man_head_Other_10) {
    VHL_TRACE("vhl_Object_obj_man_head_Other_10");
    game::SetAlarm(self, 11, -1);
    vhl::SetReal(self, v_eating_mode, 1);
    // The number of chews. Eight ticks three steps apart make about 24 steps each, so 3 to 6 chews
    // last roughly 70 to 145 steps.
    vhl::SetReal(self, v_open_times, IRange(self, other, 3, 6));
    cook::SetAlarmOf(self, other, asset::obj_man_body, 1, -1);
    game::SetAlarm(self, 0, IRange(self, other, 60, 200));
    for (int n : {3, 4, 5}) game::SetAlarm(self, n, -1);
    game::SetAlarm(self, 6, 2);
    // Alarm 6 has to start from frame 0: it plays the opening sound there and turns round at
    // exactly 4, so a mouth left at frame 5 by talking would count past the turn.
    vhl::SetReal(self, v_image_index, 0);
    vhl::SetReal(self, v_blink, 0);
    vhl::SetReal(self, v_x_look_new, IRange(self, other, -1, 1));
    vhl::SetReal(self, v_y_look_new, IRange(self, other, -1, 4));
    StopGesture(self, other);
    // At the station he eats as he stands.
    if (game::Eq(cook::Mood(), 6)) return;
    game::With(self, other, asset::obj_man_body, [&](QBObjectBase* body) {
        ResumeBreathAfterSinking(body);
        vhl::SetReal(body, v_angle_new, 90);
        // A fiftieth of the distance, so the turn takes 50 steps whatever its size: from 102 to 90
        // the speed is 0.24. It is a magnitude without direction.
        vhl::SetReal(body, v_angle_speed, std::abs(game::Real(body, v_image_angle) - 90) * 0.02);
    });
    cook::SetMood(5);
    game::SetAlarm(self, 1, IRange(self, other, 70, 220));
    game::SetAlarm(self, 2, IRange(self, other, 60, 200));
    vhl::SetReal(self, v_angle_new, 0);
    vhl::SetReal(self, v_angle_speed, std::abs(game::Real(self, v_angle)) * 0.02);
}

// One chew is eight steps of this alarm: frames 0 to 4 opening (its sound at the first), 4 to 0
// closing; the swallow starts half way through the last closing.
GAME_EVENT(vhl_Object_obj_man_head_Alarm_6) {
    VHL_TRACE("vhl_Object_obj_man_head_Alarm_6");
    // Re-armed before anything else, so the early returns below keep the chewing going; the end of
    // the last chew cancels it.
    game::SetAlarm(self, 6, 3);
    const double mode = game::Real(self, v_eating_mode);
    if (game::Eq(mode, 1)) {
        if (game::Eq(game::Real(self, v_image_index), 0))
            PlayEating(self, other, "snd_man_eat_a_" + Whole(OpeningNumber(self, other)));
        vhl::SetReal(self, v_image_index, game::Real(self, v_image_index) + 1);
        if (game::Eq(game::Real(self, v_image_index), 4)) vhl::SetReal(self, v_eating_mode, -1);
    } else if (game::Eq(mode, -1)) {
        vhl::SetReal(self, v_image_index, game::Real(self, v_image_index) - 1);
        const double frame = game::Real(self, v_image_index);
        if (game::Eq(game::Real(self, v_open_times), 1) && game::Eq(frame, 2))
            PlayEating(self, other, "snd_man_eat_b_" + Whole(IRange(self, other, 1, 6)));
        if (!game::Eq(frame, 0)) return;
        vhl::SetReal(self, v_eating_mode, 1);
        // Counts the finished chews down, for example 3, 2, 1, 0. The test is for exactly 0, so
        // open_times has to start at 1 or more.
        vhl::SetReal(self, v_open_times, game::Real(self, v_open_times) - 1);
        if (!game::Eq(game::Real(self, v_open_times), 0)) return;
        game::SetAlarm(self, 6, -1);
        // With obj_arm_left present he goes to mood 6. Otherwise he returns to mood 0, and alarm
        // 11, switched off when the meal began, is started again.
        if (game::CallBool(b_instance_exists, self, other, {asset::obj_arm_left})) {
            cook::SetMood(6);
        } else {
            cook::SetMood(0);
            game::SetAlarm(self, 11, IRange(self, other, 120, 300));
        }
    }
}

GAME_EVENT(vhl_Object_obj_man_head_Other_11) {
    VHL_TRACE("vhl_Object_obj_man_head_Other_11");
    game::SetAlarm(self, 11, -1);
    game::With(self, other, asset::obj_arm_right, [&](QBObjectBase* arm) {
        // Set before the test below, so that an arm at rest is hidden too.
        vhl::SetReal(arm, v_hide, 1);
        // Unlike StopGesture, this also resets an arm whose mode is -1; an arm with both modes at
        // 0 needs nothing more.
        if (game::Eq(game::Real(arm, v_mode_7ak_a), 0) && game::Eq(game::Real(arm, v_mode_7ak_b), 0)) return;
        vhl::SetReal(arm, v_mode_7ak_a, 0);
        vhl::SetReal(arm, v_mode_7ak_b, 0);
        vhl::SetReal(arm, v_image_index, 0);
        game::SetAlarm(arm, 2, IRange(arm, other, 800, 1200));
        for (int n : {3, 4, 5}) game::SetAlarm(arm, n, -1);
        vhl::SetReal(arm, v_xx, 0);
        vhl::SetReal(arm, v_yy, 0);
    });
    // The body turns to the station in 8 steps.
    game::With(self, other, asset::obj_man_body, [&](QBObjectBase* body) {
        ResumeBreathAfterSinking(body);
        vhl::SetReal(body, v_angle_new, 102);
        // An eighth of the distance: from 90 to 102 that is 1.5 a step.
        vhl::SetReal(body, v_angle_speed, std::abs(game::Real(body, v_image_angle) - 102) * 0.125);
    });
    cook::SetMood(6);
    vhl::SetReal(self, v_eating_mode, -1);
    cook::SetAlarmOf(self, other, asset::obj_man_body, 1, -1);
    game::SetAlarm(self, 0, IRange(self, other, 60, 200));
    game::SetAlarm(self, 1, IRange(self, other, 30, 120));
    // Alarm 6 is among these, so a meal in progress breaks off and its ending can't change the
    // mood set above.
    for (int n = 2; n <= 6; ++n) game::SetAlarm(self, n, -1);
    vhl::SetReal(self, v_blink, 0);
    vhl::SetReal(self, v_look, 0);
    vhl::SetReal(self, v_x_look_new, IRange(self, other, -1, 1));
    vhl::SetReal(self, v_y_look_new, IRange(self, other, -1, 4));
    vhl::SetReal(self, v_angle_new, -25);
    // Adding 25 gives the distance to the target of -25; from an angle of 0 the speed is 3.125.
    vhl::SetReal(self, v_angle_speed, std::abs(game::Real(self, v_angle) + 25) * 0.125);
}

// The open mouth changes every 4 to 6 steps, never to the frame it shows.
GAME_EVENT(vhl_Object_obj_man_head_Alarm_7) {
    VHL_TRACE("vhl_Object_obj_man_head_Alarm_7");
    game::SetAlarm(self, 7, IRange(self, other, 4, 6));
    const double now = game::Real(self, v_image_index);
    double frame = now;
    // Frames 5 and 6 are listed twice, so each comes up 2 times in 9 and the others once. Should
    // ten draws all match, the mouth keeps its frame until the next alarm.
    for (int draw = 0; draw < 10; ++draw) {
        frame = game::CallReal(b_choose, self, other, {0, 1, 2, 3, 4, 5, 5, 6, 6});
        if (!game::Eq(frame, now)) break;
    }
    vhl::SetReal(self, v_image_index, frame);
}

// Closes the mouth and stops Alarm 7, which re-arms itself on each run and would otherwise open it
// again.
GAME_EVENT(vhl_Object_obj_man_head_Alarm_8) {
    VHL_TRACE("vhl_Object_obj_man_head_Alarm_8");
    (void)other;
    vhl::SetReal(self, v_image_index, 0);
    game::SetAlarm(self, 7, -1);
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_obj_man_head_Other_10), VHL_FN(vhl_Object_obj_man_head_Other_11),
                                  VHL_FN(vhl_Object_obj_man_head_Alarm_6), VHL_FN(vhl_Object_obj_man_head_Alarm_7),
                                  VHL_FN(vhl_Object_obj_man_head_Alarm_8)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
