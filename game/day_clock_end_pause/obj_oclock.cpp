// obj_oclock: the day's clock. It counts the day down one second per 60 steps (two 30-step ticks,
// the colon blinking), warns through the last ten seconds and, when the time is up, hands the day
// over to the end-of-day controller. On day 1 it waits for the first sandwich to start it.
#include <cmath>
#include <string>

#include "game/base/builtins.h"
#include "game/base/sprite_font.h"
#include "game/day_clock_end_pause/music.h"
#include "game/shell/sfx.h"
#include "game/shell/shell_scripts.h"

namespace {
// Each slot is paired with its variable name in kVariables below; a variable added to only one of
// the two lists leaves its slot at -1.
int32_t v_x = -1, v_y = -1, v_depth = -1, v_image_xscale = -1, v_image_yscale = -1, v_room = -1;
int32_t v_minutes = -1, v_seconds = -1, v_dots = -1, v_snd_turn = -1, v_snd = -1, v_font = -1;
int32_t v_width = -1, v_height = -1, v_time = -1, v_day = -1, v_vol1 = -1, v_vol2 = -1, v_vol3 = -1;
int32_t v_ten_sec_left = -1, v_alarm = -1;
const VhlVariableLink kVariables[] = {
    {"x", &v_x},           {"y", &v_y},           {"depth", &v_depth},           {"image_xscale", &v_image_xscale},
    {"image_yscale", &v_image_yscale},            {"room", &v_room},             {"minutes", &v_minutes},
    {"seconds", &v_seconds}, {"dots", &v_dots},   {"snd_turn", &v_snd_turn},     {"snd", &v_snd},
    {"font", &v_font},     {"width", &v_width},   {"height", &v_height},         {"time", &v_time},
    {"day", &v_day},       {"vol1", &v_vol1},     {"vol2", &v_vol2},             {"vol3", &v_vol3},
    {"ten_sec_left", &v_ten_sec_left}, {"alarm", &v_alarm}};
using namespace game::builtins;

// Steps between two runs of alarm 0. Two ticks make one clock second, so 30 means half a second at
// 60 steps a second.
constexpr double kTick = 30;
constexpr double kWhite = 0xFFFFFF;

// Enlarges the clock and leaves the shrinking to alarm 1, which takes 0.01 off per step: a pulse
// of 1.15 is gone after about 15 steps, one of 1.4 after about 40. A new pulse during an old one
// simply starts again from its own scale.
void Pulse(QBObjectBase* self, double scale) {
    vhl::SetReal(self, v_image_xscale, scale);
    vhl::SetReal(self, v_image_yscale, scale);
    game::SetAlarm(self, 1, 1);
}

// The last ten seconds' tick sounds, "a" on half-second ticks and "b" (with a pulse) on whole ones;
// the time-up sound starts on the half tick of the last second.
void TickSounds(QBObjectBase* self, double seconds, bool whole) {
    // Seconds can be 1 here only on the half tick, since the alarm skips this call on the whole
    // tick that ends the day. The gain is set with a time of 0, so it applies at once.
    if (game::Eq(seconds, 1) && !game::CallBool(b_audio_is_playing, self, self, {asset::snd_time_up})) {
        game::Call(b_audio_play_sound, self, self, {asset::snd_time_up, 4, false});
        game::Call(b_audio_sound_gain, self, self, {asset::snd_time_up, game::GReal(v_vol3), 0});
    }
    if (whole) Pulse(self, 1.15);
    // Builds an asset name such as snd_timer_a1 and looks it up at run time, so the four sounds
    // must keep this naming. The turn flips after each whole tick, which gives the order a1, b1,
    // a2, b2.
    const std::string name =
        std::string("snd_timer_") + (whole ? "b" : "a") + std::to_string(int(game::Real(self, v_snd_turn)));
    vhl::Set(self, v_snd, *game::Call(b_asset_get_index, self, self, {name.c_str()}));
    Shell_PlaySfx(self, game::Real(self, v_snd));
}

// Creates obj_timeout and at once runs its user event 0, which hides what must stay out of the
// picture and arms the freeze.
void EndTheDay(QBObjectBase*& self, QBObjectBase*& other) {
    game::ObjSetQuiet(asset::obj_basbousa_icon, v_alarm, *game::Num(-1), 1);
    game::Call(b_instance_create_depth, self, other, {800, 270, -8, asset::obj_timeout});
    Music_Stop(self);
    game::With(self, other, asset::obj_timeout,
               [&](QBObjectBase* end) { game::Call(b_event_user, end, self, {0}); });
    // The tick that calls this has already armed the next one, so it is cancelled here, last;
    // otherwise the clock would go on ticking at 0:00.
    game::SetAlarm(self, 0, -1);
}

// Pads whole seconds to two places: 9 gives "09", 10 gives "10".
std::string TwoDigits(double seconds) {
    const int s = int(seconds);
    return (seconds > 9 ? "" : "0") + std::to_string(s);
}
}  // namespace

GAME_EVENT(vhl_Object_obj_oclock_Create_0) {
    VHL_TRACE("vhl_Object_obj_oclock_Create_0");
    (void)other;
    const double width = game::GReal(v_width), height = game::GReal(v_height);
    // On a wide view the clock moves left by 14% of the extra width: at 1800 that is 200 * 0.14 =
    // 28.
    if (game::Gt(width, 1600))
        vhl::SetReal(self, v_x, game::Real(self, v_x) - game::CallReal(b_round, self, self, {(width - 1600) * 0.14}));
    if (game::Gt(height, 780))
        vhl::SetReal(self, v_y, game::Real(self, v_y) - game::CallReal(b_round, self, self, {(height - 780) * 0.5}));
    // Tests x after the shift above, so the view's width can decide whether the clock gets this
    // depth.
    if (game::Le(game::Real(self, v_x), 175)) vhl::SetReal(self, v_depth, -9);
    vhl::SetReal(self, v_dots, 1);
    const double time = game::GReal(v_time);
    // Splits the day's length into whole minutes and the rest: 200 becomes 3 minutes and 20
    // seconds.
    const double minutes = std::floor(time / 60);
    vhl::SetReal(self, v_minutes, minutes);
    vhl::SetReal(self, v_seconds, time - minutes * 60);
    // Anywhere else, and on day 1, alarm 0 stays unset and the clock stands still until alarm 2
    // starts it.
    if (game::Eq(game::Real(self, v_room), asset::room_game) && game::Gt(game::GReal(v_day), 1))
        game::SetAlarm(self, 0, kTick);
    vhl::SetReal(self, v_font, game::SpriteFont(self, asset::spr_clock_digits, '0', false, 2));
    vhl::SetReal(self, v_snd_turn, 1);
    // This global outlives the clock. Left at 1 from an earlier day, it would make the resume
    // button bring the music back at a quarter of its volume.
    game::SetG(v_ten_sec_left, 0);
}

GAME_EVENT(vhl_Object_obj_oclock_Alarm_0) {
    VHL_TRACE("vhl_Object_obj_oclock_Alarm_0");
    // dots alternates between 1 and -1. Since Create sets it to 1, the first tick gives -1, a half
    // tick, and the second gives 1, a whole one, where the time is counted down.
    const double dots = -game::Real(self, v_dots);
    vhl::SetReal(self, v_dots, dots);
    // Armed before anything else so that EndTheDay can still cancel it further down.
    game::SetAlarm(self, 0, kTick);
    const bool whole = game::Eq(dots, 1);
    const bool lastMinute = game::Eq(game::Real(self, v_minutes), 0);
    const double seconds = game::Real(self, v_seconds);
    // Leaves out just the whole tick at 0:01, where the day ends and no tick sound should play.
    if (lastMinute && game::Le(seconds, 10) && (game::Gt(seconds, 1) || !whole)) TickSounds(self, seconds, whole);
    if (!whole) return;
    // This whole tick turns 0:11 into 0:10. The flag tells the resume button to keep the music at
    // the same quarter volume after a pause.
    if (lastMinute && game::Eq(seconds, 11)) {
        game::SetG(v_ten_sec_left, 1);
        Music_Gain(self, game::GReal(v_vol2) * 0.25, 1000);
    }
    vhl::SetReal(self, v_snd_turn, game::Eq(game::Real(self, v_snd_turn), 2) ? 1 : 2);
    // Starts obj_pause's alarm 4, its drift, on the tick that turns 0:02 into 0:01. From 0:01 on,
    // obj_pause refuses to open as well.
    if (lastMinute && game::Eq(seconds, 2)) game::ObjSetQuiet(asset::obj_pause, v_alarm, *game::Num(1), 4);
    if (lastMinute && game::Eq(seconds, 1)) EndTheDay(self, other);
    // Works on the seconds read at the start of the event, so the tick that ends the day still
    // moves the display from 0:01 to 0:00. With minutes left, 1:00 is followed by 0:59.
    if (game::Gt(seconds, 0)) {
        vhl::SetReal(self, v_seconds, seconds - 1);
    } else if (game::Eq(seconds, 0) && game::Gt(game::Real(self, v_minutes), 0)) {
        vhl::SetReal(self, v_seconds, 59);
        vhl::SetReal(self, v_minutes, game::Real(self, v_minutes) - 1);
    }
}

GAME_EVENT(vhl_Object_obj_oclock_Alarm_1) {
    VHL_TRACE("vhl_Object_obj_oclock_Alarm_1");
    (void)other;
    vhl::SetReal(self, v_image_xscale, game::Real(self, v_image_xscale) - 0.01);
    vhl::SetReal(self, v_image_yscale, game::Real(self, v_image_yscale) - 0.01);
    // Only the x scale is tested; that is enough because Pulse sets both scales to the same value.
    if (game::Gt(game::Real(self, v_image_xscale), 1)) game::SetAlarm(self, 1, 1);
}

GAME_EVENT(vhl_Object_obj_oclock_Alarm_2) {
    VHL_TRACE("vhl_Object_obj_oclock_Alarm_2");
    (void)other;
    // Takes the place of the first half tick: the colon goes out and the next alarm 0 is a whole
    // tick, so the first second falls after 30 steps instead of 60.
    vhl::SetReal(self, v_dots, -game::Real(self, v_dots));
    game::SetAlarm(self, 0, kTick);
    Pulse(self, 1.4);
    Shell_PlaySfx(self, asset::snd_clock_start);
}

GAME_EVENT(vhl_Object_obj_oclock_Draw_0) {
    VHL_TRACE("vhl_Object_obj_oclock_Draw_0");
    const double x = game::Real(self, v_x), y = game::Real(self, v_y);
    game::Call(b_draw_self, self, other);
    game::Call(b_draw_set_font, self, other, {vhl::Read(self, v_font)});
    // The digits are turned by 18 degrees. The seconds stand 44 to the right of the minutes and 15
    // higher, which follows that slope (44 * tan 18° is about 14), so angle and offsets must
    // change together.
    game::Call(b_draw_text_ext_transformed_color, self, other,
               {x - 19, y + 5, vhl::Read(self, v_minutes), 0, 999, 1, 1, 18, kWhite, kWhite, kWhite, kWhite, 1});
    if (game::Eq(game::Real(self, v_dots), 1))
        game::Call(b_draw_sprite, self, other, {asset::spr_clock_colon, 0, x - 14, y + 3});
    const std::string seconds = TwoDigits(game::Real(self, v_seconds));
    game::Call(b_draw_text_ext_transformed_color, self, other,
               {x + 25, y - 10, seconds.c_str(), 0, 999, 1, 1, 18, kWhite, kWhite, kWhite, kWhite, 1});
}

namespace {
// A new event handler has to be listed here as well, because this table is what the registrar is
// given.
const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_obj_oclock_Create_0), VHL_FN(vhl_Object_obj_oclock_Alarm_0),
                                  VHL_FN(vhl_Object_obj_oclock_Alarm_1), VHL_FN(vhl_Object_obj_oclock_Alarm_2),
                                  VHL_FN(vhl_Object_obj_oclock_Draw_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
