// obj_thief: the thief who walks along the counter while paid coins fly, his hand taking the coins it
// touches. Each counted tap is a punch that slows him; the last one knocks him down and throws the
// taken coins back into play. Past the counter's end he escapes with them.
#include "game/base/builtins.h"
#include "game/base/self_values.h"
#include "game/customers/street_taps.h"
#include "game/shell/shell_scripts.h"
#include "runner/core/instance.h"

namespace {
// Ids shared by the handlers here; some are set on the hand, the band, the spawner or the coins'
// control as well.
int32_t v_vmode = -1, v_the_speed = -1, v_head_angle = -1, v_head_index = -1, v_col = -1, v_hits = -1,
        v_silvers = -1, v_bronzes = -1, v_golds = -1, v_last_punch_1 = -1, v_last_punch_2 = -1, v_last_ouch_1 = -1,
        v_last_ouch_2 = -1, v_inst = -1, v_to = -1, v_mode = -1, v_alarm = -1, v_image_speed = -1, v_hspeed = -1,
        v_vspeed = -1, v_x = -1, v_y = -1, v_ystart = -1, v_up_thief = -1, v_up_wasa3 = -1, v_catched_thief = -1,
        v_width = -1, v_vol1 = -1;
const VhlVariableLink kVariables[] = {
    {"vmode", &v_vmode},         {"the_speed", &v_the_speed},       {"head_angle", &v_head_angle},
    {"head_index", &v_head_index}, {"col", &v_col},                 {"hits", &v_hits},
    {"silvers", &v_silvers},     {"bronzes", &v_bronzes},           {"golds", &v_golds},
    {"last_punch_1", &v_last_punch_1}, {"last_punch_2", &v_last_punch_2}, {"last_ouch_1", &v_last_ouch_1},
    {"last_ouch_2", &v_last_ouch_2}, {"inst", &v_inst},             {"to", &v_to},
    {"mode", &v_mode},           {"alarm", &v_alarm},               {"image_speed", &v_image_speed},
    {"hspeed", &v_hspeed},       {"vspeed", &v_vspeed},             {"x", &v_x},
    {"y", &v_y},                 {"ystart", &v_ystart},             {"up_thief", &v_up_thief},
    {"up_wasa3", &v_up_wasa3},   {"catched_thief", &v_catched_thief}, {"width", &v_width},
    {"vol1", &v_vol1}};
using namespace game::builtins;
game::Builtin& b_mouse_x = b_device_mouse_x;
game::Builtin& b_mouse_y = b_device_mouse_y;
game::Builtin& b_pressed = b_device_mouse_check_button_pressed;

// Used both to build the hand's struct and to register HandStruct, so the two uses must stay the
// same.
constexpr char kHandStruct[] = "vhl_Script____struct___742@vhl_Object_obj_thief_Create_0";
// kDown is the hit count that knocks him down and also marks him as down from then on.
// kLeftOfCounter is the smallest x at which a tap counts, kSinkTo the y below which he is removed,
// and kBob the swing to each side of ystart.
constexpr double kDown = 5, kLeftOfCounter = 393, kSinkTo = 585, kBob = 5, kThiefCoins = 6;

// {hspeed: hspeed}
RValue* HandStruct(QBObjectBase* self, QBObjectBase*, RValue* result, int argc, RValue** args) {
    VHL_TRACE(kHandStruct);
    game::SetMember(self, "hspeed", vhl::Arg(argc, args, 0));
    return result;
}

using game::self_values::R;
using game::self_values::Set;
using game::self_values::Add;
using game::self_values::Is;
void Every(int32_t object, int32_t id, double v) { game::ObjSetQuiet(object, id, *game::Num(v).get()); }

void DestroyEvery(QBObjectBase*& self, QBObjectBase*& other, int32_t object) {
    game::With(self, other, object, [&](QBObjectBase* i) { game::Call(b_instance_destroy, i, other); });
}

// The alarm band leaves; the alarm sound fades and the spawner stops it later.
void SendOverlayAway(QBObjectBase*& self, QBObjectBase*& other, bool fadeAlarm) {
    game::With(self, other, asset::obj_thief_black, [&](QBObjectBase* band) {
        Set(band, v_vspeed, 10);
        Set(band, v_mode, 2);
        if (!fadeAlarm) return;
        // The fade to silence takes 2500 milliseconds, while the spawner's alarm 4 is counted in
        // steps.
        game::Call(b_audio_sound_gain, band, other, {asset::snd_thief_alarm, 0, 2500});
        game::ObjSetQuiet(asset::obj_zbayen, v_alarm, *game::Num(200).get(), 4);
    });
}

// A sound number 1..4 other than the last two, unless 100 draws in a row fail.
double FreshNumber(QBObjectBase* self, int32_t last1, int32_t last2) {
    double n = 1;
    // With two numbers barred, two of the four remain, so at least half of the draws succeed and
    // the limit is hardly ever met.
    for (int tries = 0; tries < 100; ++tries) {
        n = game::CallReal(b_irandom_range, self, self, {1, 4});
        if (!game::Eq(n, R(self, last1)) && !game::Eq(n, R(self, last2))) break;
    }
    // The older number is overwritten first, then the newer. With 3 and 1 remembered, a draw of 4
    // leaves 4 and 3, and 1 may come again.
    Set(self, last2, R(self, last1));
    Set(self, last1, n);
    return n;
}

void PlayNumbered(QBObjectBase* self, const char* prefix, double n, double low, double high) {
    // The cast to int gives "snd_punch_3" and not a name with decimals. The sound is looked up by
    // that name, so renaming one of these assets breaks the link without a compile error.
    const std::string name = prefix + std::to_string(int(n));
    const double sound = game::CallReal(b_asset_get_index, self, self, {name.c_str()});
    const double pitch = game::CallReal(b_random_range, self, self, {low, high});
    game::Call(b_audio_play_sound, self, self, {sound, 1, false, game::G(v_vol1), 0, pitch});
}

// The end of the counter depends on up_wasa3: 1604, 1760, or 1810 plus half of what the width has
// over 1600. A width of 1920 gives 1970. At any other level he doesn't escape.
bool Escaped(QBObjectBase* self) {
    const double level = game::GReal(v_up_wasa3), x = R(self, v_x);
    return (game::Eq(level, 0) && game::Gt(x, 1604)) || (game::Eq(level, 1) && game::Gt(x, 1760)) ||
           (game::Eq(level, 2) && game::Gt(x, 1810 + (game::GReal(v_width) - 1600) / 2));
}

// The hand is an instance with its own movement, so each later change of his speed must be passed
// on or the two would separate.
void HandsKeepPace(QBObjectBase* self) { Every(asset::obj_thief_hand, v_hspeed, R(self, v_hspeed)); }

// Knocked down: he sinks, his hand is gone, the band leaves and the taken coins fly back (a payout is
// made even when he took nothing).
void KnockDown(QBObjectBase*& self, QBObjectBase*& other) {
    // A punch may have left alarm 0 running; if it went off now, it would put the head's picture
    // back to normal while he sinks.
    game::SetAlarm(self, 0, -1);
    Set(self, v_hspeed, 0);
    Set(self, v_vspeed, 1.5);
    DestroyEvery(self, other, asset::obj_thief_hand);
    SendOverlayAway(self, other, false);
    LocalValue inst = game::Call(b_instance_create_depth, self, other, {R(self, v_x), 445, 0, asset::obj_coins_control});
    vhl::Set(self, v_inst, *inst.get());
    // Read from the thief before the loop, whose callback works on the new control.
    const double silvers = R(self, v_silvers), bronzes = R(self, v_bronzes), golds = R(self, v_golds);
    game::With(self, other, RValue_ToReal(inst.get()), [&](QBObjectBase* control) {
        Set(control, v_to, kThiefCoins);
        Set(control, v_silvers, silvers);
        Set(control, v_bronzes, bronzes);
        Set(control, v_golds, golds);
        // The event comes after the counts are in place, and is left out when there are no coins
        // to throw.
        if (game::Gt(silvers + bronzes + golds, 0)) game::Call(b_event_user, control, other, {1});
    });
}

// None lets the loop try the next finger, Stop ends the tap handling for this step, and Punch is a
// hit that counts.
enum class Press { None, Stop, Punch };
Press ReadPress(QBObjectBase* self, int device) {
    if (!game::CallBool(b_pressed, self, self, {device, 1})) return Press::None;
    const double mx = game::CallReal(b_mouse_x, self, self, {device}), my = game::CallReal(b_mouse_y, self, self, {device});
    if (!game::CallBool(b_position_meeting, self, self, {mx, my, double(static_cast<CInstance*>(self)->id)}))
        return Press::None;
    // These taps do touch him but don't count: too far left, already down, or refused.
    // StreetTapRefused is asked last, when the first two tests have passed.
    if (game::Lt(mx, kLeftOfCounter) || Is(self, v_hits, kDown) || customers::StreetTapRefused(self, mx, my))
        return Press::Stop;
    return Press::Punch;
}
}  // namespace

GAME_EVENT(vhl_Object_obj_thief_Create_0) {
    VHL_TRACE("vhl_Object_obj_thief_Create_0");
    Set(self, v_image_speed, 0);
    Set(self, v_vmode, 1);
    // Once a first catch has been recorded he walks twice as fast.
    Set(self, v_the_speed, game::Eq(game::GReal(v_catched_thief), 1) ? 8 : 4);
    // Must come before the hand's struct is built below, as the hand copies this speed.
    Set(self, v_hspeed, R(self, v_the_speed));
    Set(self, v_vspeed, 1);
    Set(self, v_head_angle, 0);
    Set(self, v_head_index, 0);
    Set(self, v_col, 255);
    const double level = game::GReal(v_up_thief);
    if (game::Eq(level, 0)) Set(self, v_hits, 0);
    // Starting at 4 means one punch knocks him down, against five at level 0. ThiefRoll of
    // obj_sh7ad_click acts at the same two levels.
    if (game::Eq(level, 1)) Set(self, v_hits, 4);
    Set(self, v_silvers, 0);
    Set(self, v_bronzes, 0);
    Set(self, v_golds, 0);
    LocalValue hand = game::NewStruct(kHandStruct, HandStruct, self, {game::Value(self, v_hspeed)});
    // The struct gives the hand its speed at creation, so the two move together from the start.
    game::Call(b_instance_create_depth, self, other, {R(self, v_x), R(self, v_y), 0, asset::obj_thief_hand, hand});
    if (game::Eq(level, 1)) game::Call(b_instance_create_depth, self, other, {800, 700, -50, asset::obj_thief_black});
    // The value -1 matches none of the numbers 1 to 4, so the first draw is free.
    for (int32_t id : {v_last_punch_1, v_last_punch_2, v_last_ouch_1, v_last_ouch_2}) Set(self, id, -1);
}

GAME_EVENT(vhl_Object_obj_thief_Step_1) {
    VHL_TRACE("vhl_Object_obj_thief_Step_1");
    for (int i = 0; i <= 2; ++i) {
        const Press press = ReadPress(self, i);
        if (press == Press::None) continue;
        if (press == Press::Stop) return;
        Add(self, v_hits, 1);
        Set(self, v_head_angle, 30);
        Set(self, v_head_index, 1);
        Set(self, v_col, 150);
        // Run for the last punch too: it starts alarm 1, which later chooses between pain and
        // knock-down by the hit count.
        game::Call(b_event_user, self, other, {0});
        if (game::Lt(R(self, v_hits), kDown)) {
            // A speed of 4 drops to 1.2 and one of 8 to 2.4; Step_0 then wins it back by 0.5 a
            // step.
            Set(self, v_hspeed, R(self, v_the_speed) * 0.3);
            HandsKeepPace(self);
            game::SetAlarm(self, 0, 10);
            // At most one punch short of the knock-down counts in a step, even with several
            // fingers on him.
            return;
        }
        // The loop may go on after this, but a further finger on him gets Stop, since the hits are
        // now at kDown.
        if (Is(self, v_hits, kDown)) KnockDown(self, other);
    }
}

GAME_EVENT(vhl_Object_obj_thief_Step_0) {
    VHL_TRACE("vhl_Object_obj_thief_Step_0");
    // Tested first, and no payout is made here, so whatever coins he holds go with him.
    if (Escaped(self)) {
        DestroyEvery(self, other, asset::obj_thief_hand);
        SendOverlayAway(self, other, true);
        game::Call(b_instance_destroy, self, other);
        return;
    }
    if (Is(self, v_hits, kDown)) {
        Add(self, v_head_angle, 0.3);
        // The colour stops at 250 and so doesn't reach 255, the value at which Draw switches to
        // the upright, untinted head. He keeps his tilted head all the way down.
        if (game::Lt(R(self, v_col), 250)) Add(self, v_col, 1);
        if (game::Gt(R(self, v_y), kSinkTo)) game::Call(b_instance_destroy, self, other);
        return;
    }
    // From 1.2 the speed goes 1.7, 2.2 and so on to 4.2, where it stays: six steps and slightly
    // over the full 4. The hand gets the same value each time.
    if (game::Lt(R(self, v_hspeed), R(self, v_the_speed))) {
        Add(self, v_hspeed, 0.5);
        HandsKeepPace(self);
    }
    const double ystart = R(self, v_ystart);
    // vmode holds the vertical direction, 1 for down. Testing it with the limit makes him turn
    // once per side; the position alone would turn him again if he were still outside on the next
    // step.
    if (Is(self, v_vmode, 1) && game::Gt(R(self, v_y), ystart + kBob)) {
        Set(self, v_vmode, -R(self, v_vmode));
        Set(self, v_vspeed, -R(self, v_vspeed));
    }
    if (Is(self, v_vmode, -1) && game::Lt(R(self, v_y), ystart - kBob)) {
        Set(self, v_vmode, -R(self, v_vmode));
        Set(self, v_vspeed, -R(self, v_vspeed));
    }
    // A tilt of 30 is gone after 15 steps, while the colour needs 21 to climb from 150 to 255. The
    // tint has to outlast the tilt, because Draw ignores the angle once the colour is 255.
    if (game::Gt(R(self, v_head_angle), 0)) Add(self, v_head_angle, -2);
    if (game::Lt(R(self, v_col), 255)) {
        Add(self, v_col, 5);
        if (game::Gt(R(self, v_col), 255)) Set(self, v_col, 255);
    }
}

GAME_EVENT(vhl_Object_obj_thief_Alarm_0) {
    VHL_TRACE("vhl_Object_obj_thief_Alarm_0");
    (void)other;
    Set(self, v_head_index, 0);
}

// Four steps after a punch: a pain sound, or the knock-down's sound (and the first catch ever saved).
GAME_EVENT(vhl_Object_obj_thief_Alarm_1) {
    VHL_TRACE("vhl_Object_obj_thief_Alarm_1");
    // The hit count is read when the alarm goes off, not when the punch landed, so a knock-down
    // within those four steps replaces the pain sound.
    if (!Is(self, v_hits, kDown)) {
        PlayNumbered(self, "snd_ouch_", FreshNumber(self, v_last_ouch_1, v_last_ouch_2), 0.95, 1.05);
        return;
    }
    if (game::Eq(game::GReal(v_catched_thief), 0)) {
        // Set ahead of the save so that the saved game contains it; it also makes later thieves
        // faster.
        game::SetG(v_catched_thief, 1);
        game::Run(vhl_Script_scr_game_save, self, other);
    }
    game::Call(b_audio_play_sound, self, other, {asset::snd_thief_down, 1, false, game::G(v_vol1)});
    // Create brings the alarm band at level 1 alone, so the fade is needed only there.
    if (game::Eq(game::GReal(v_up_thief), 1)) {
        game::Call(b_audio_sound_gain, self, other, {asset::snd_thief_alarm, 0, 2500});
        game::ObjSetQuiet(asset::obj_zbayen, v_alarm, *game::Num(200).get(), 4);
    }
}

// The punch itself: a punch sound, a buzz, and the pain 4 steps later.
GAME_EVENT(vhl_Object_obj_thief_Other_10) {
    VHL_TRACE("vhl_Object_obj_thief_Other_10");
    PlayNumbered(self, "snd_punch_", FreshNumber(self, v_last_punch_1, v_last_punch_2), 0.9, 1.1);
    game::Run(vhl_Script_scr_vibrate_custom, self, other, {70, 250});
    // A new punch within the four steps restarts the count, so quick punches share one reaction.
    game::SetAlarm(self, 1, 4);
}

GAME_EVENT(vhl_Object_obj_thief_Draw_0) {
    VHL_TRACE("vhl_Object_obj_thief_Draw_0");
    const double x = R(self, v_x), y = R(self, v_y);
    if (game::Lt(R(self, v_hits), kDown)) {
        // The body stays at ystart while the parts drawn at y bob up and down. Once he is down,
        // everything is drawn at y so that he sinks as a whole.
        game::Call(b_draw_sprite, self, other, {asset::spr_thief_body, 0, x, R(self, v_ystart)});
    } else {
        game::Call(b_draw_sprite, self, other, {asset::spr_thief_body, 0, x, y});
        game::Call(b_draw_sprite, self, other, {asset::spr_thief_extra, 0, x, y});
    }
    if (game::Eq(game::GReal(v_up_wasa3), 1) && game::Gt(x, 1324))
        game::Call(b_draw_sprite, self, other, {asset::spr_thief_extra, 0, x, y});
    // A Draw event replaces the default drawing, so his own sprite has to be asked for; the head
    // comes after it and lies on top.
    game::Call(b_draw_self, self, other);
    const double col = R(self, v_col);
    if (game::Eq(col, 255)) {
        game::Call(b_draw_sprite, self, other, {asset::spr_thief_head, 0, x, y});
        return;
    }
    // Red stays full while green and blue follow col: 150 is a clear red, and near 255 the tint is
    // almost white.
    const double tint = game::CallReal(b_make_colour_rgb, self, other, {255, col, col});
    game::Call(b_draw_sprite_ext, self, other,
               {asset::spr_thief_head, game::Value(self, v_head_index), x, y, 1, 1, R(self, v_head_angle), tint, 1});
}

namespace {
// The hand's constructor is listed under the name that NewStruct is given in Create.
const VhlFunction kFunctions[] = {VhlFunction{kHandStruct, reinterpret_cast<void*>(&HandStruct)},
                                  VHL_FN(vhl_Object_obj_thief_Create_0), VHL_FN(vhl_Object_obj_thief_Step_1),
                                  VHL_FN(vhl_Object_obj_thief_Step_0),   VHL_FN(vhl_Object_obj_thief_Alarm_0),
                                  VHL_FN(vhl_Object_obj_thief_Alarm_1),  VHL_FN(vhl_Object_obj_thief_Other_10),
                                  VHL_FN(vhl_Object_obj_thief_Draw_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
