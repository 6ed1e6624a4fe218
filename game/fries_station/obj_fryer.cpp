// obj_fryer: the deep fryer. Cut potatoes start a run of timer_set seconds; when it ends the basket
// jumps up and waits, and a click (or, at the top fryer level, the fryer itself) throws the fries
// into the box. The light, the basket and a seconds counter show the state.
#include "game/base/builtins.h"
#include "game/base/self_values.h"
#include "game/base/sprite_font.h"
#include "game/fries_station/fries.h"
#include "game/fries_station/fryer_empty.h"
#include "game/shell/shell_scripts.h"

namespace {
// full is the basket frame, 0 for empty and 1..6 with fries; yy is the basket's height offset,
// negative when raised; timer counts the seconds left and light is the lamp's frame. The numbers
// start at -1 and are tied to their names through kVariables, so a new one needs a row there.
int32_t v_full = -1, v_full_dir = -1, v_yy = -1, v_timer = -1, v_timer_set = -1, v_light = -1, v_light_spr = -1,
        v_font = -1, v_image_speed = -1, v_image_index = -1, v_image_xscale = -1, v_image_yscale = -1, v_x = -1,
        v_y = -1, v_up_fryer = -1, v_up_patata = -1, v_day = -1, v_vol1 = -1, v_lag = -1, v_cap4 = -1;
const VhlVariableLink kVariables[] = {
    {"full", &v_full},           {"full_dir", &v_full_dir},       {"yy", &v_yy},
    {"timer", &v_timer},         {"timer_set", &v_timer_set},     {"light", &v_light},
    {"light_spr", &v_light_spr}, {"font", &v_font},               {"image_speed", &v_image_speed},
    {"image_index", &v_image_index}, {"image_xscale", &v_image_xscale}, {"image_yscale", &v_image_yscale},
    {"x", &v_x},                 {"y", &v_y},                     {"up_fryer", &v_up_fryer},
    {"up_patata", &v_up_patata}, {"day", &v_day},                 {"vol1", &v_vol1},
    {"lag", &v_lag},             {"cap4", &v_cap4}};
using namespace game::builtins;

// kTick is the steps between two counts of timer. kRaised is the basket's offset when a run ends,
// kWaiting the offset where it stops until emptied; both are negative because y grows downwards.
constexpr double kTick = 60, kRaised = -26, kWaiting = -10, kBounce = 1.05, kWhite = 16777215;
constexpr double kCounterRed = 10202, kCounterGrey = 4210752;

using game::self_values::Is;
using game::self_values::Add;
void Ring(QBObjectBase* self, QBObjectBase* other, double x, double y) {
    game::Call(b_instance_create_depth, self, other, {x, y, -10, asset::obj_circle_hint});
}
}  // namespace

GAME_EVENT(vhl_Object_obj_fryer_Create_0) {
    VHL_TRACE("vhl_Object_obj_fryer_Create_0");
    (void)other;
    vhl::SetReal(self, v_image_speed, 0);
    // With image_speed at 0 this frame stays put, so image_index doubles as the fryer's level here
    // and in the Draw.
    vhl::SetReal(self, v_image_index, game::GReal(v_up_fryer));
    vhl::SetReal(self, v_full, 0);
    vhl::SetReal(self, v_full_dir, 1);
    vhl::SetReal(self, v_yy, 0);
    game::SetAlarm(self, 0, 60);
    vhl::SetReal(self, v_timer, 0);
    // Alarm 11 creates the potato cutter one step later.
    game::SetAlarm(self, 11, 1);
    vhl::SetReal(self, v_light, 0);
    const double level = game::Real(self, v_image_index);
    if (game::Eq(level, 0)) vhl::SetReal(self, v_light_spr, asset::spr_fryer_light_0);
    else if (game::Eq(level, 1)) vhl::SetReal(self, v_light_spr, asset::spr_fryer_light_1);
    else if (game::Eq(level, 2)) vhl::SetReal(self, v_light_spr, asset::spr_fryer_light_2);
    // 48 is the character code of the digit 0, the first character the sprite font covers.
    vhl::SetReal(self, v_font, game::SpriteFont(self, asset::spr_fryer_digits, 48, false, 1));
    const double up = game::GReal(v_up_fryer);
    if (game::Eq(up, 0)) vhl::SetReal(self, v_timer_set, 15);
    else if (game::Eq(up, 1)) vhl::SetReal(self, v_timer_set, 10);
    else if (game::Eq(up, 2)) vhl::SetReal(self, v_timer_set, 5);
    // Comes after the level's choice so that it overrides it: on day 1 a run takes 12 seconds at
    // any level.
    if (game::Eq(game::GReal(v_day), 1)) vhl::SetReal(self, v_timer_set, 12);
}

// Clicks: the first that empties the basket ends the event; every other gets the feedback.
GAME_EVENT(vhl_Object_obj_fryer_Step_1) {
    VHL_TRACE("vhl_Object_obj_fryer_Step_1");
    const double upPatata = game::GReal(v_up_patata);
    const double vol1 = game::GReal(v_vol1);
    for (int i = 0; i < 3; ++i) {
        if (!fries::PressedOnSelf(self, other, i)) continue;
        // full alone is not enough, as the content also passes through 6 while bobbing during a
        // run; the timer must have reached 0 too.
        const bool ready = Is(self, v_full, 6) && Is(self, v_timer, 0);
        if (fries::ReadyToEmpty(self)) {
            fries::EmptyBasket(self, other);
            // At the top level Step_0 may have just set alarm 5; stopping it keeps the automatic
            // emptying from following this one.
            game::SetAlarm(self, 5, -1);
            game::Run(vhl_Script_scr_vibrate, self, other);
            return;
        }
        // Fries are waiting but the box holds 100: a ring at the box shows what is in the way.
        if (ready && game::Eq(game::ObjReal(asset::obj_table, v_cap4), 100)) Ring(self, other, 815, 587);
        // An empty fryer with no cut potatoes about points the player to the cutter instead, but
        // only below potato level 2.
        if (Is(self, v_full, 0) && game::Lt(upPatata, 2) &&
            !game::CallBool(b_instance_exists, self, other, {asset::obj_patata_cuts})) {
            game::With(self, other, asset::obj_patata_click, [&](QBObjectBase* cutter) {
                // The ring marks the centre of the cutter's 8 x 8 area as scaled.
                Ring(cutter, self, game::Real(cutter, v_x) + game::Real(cutter, v_image_xscale) / 2 * 8,
                     game::Real(cutter, v_y) + game::Real(cutter, v_image_yscale) / 2 * 8);
                return false;  // the first cutter only
            });
        }
        // Stopped first so that quick clicks do not pile up copies of the sound.
        game::Call(b_audio_stop_sound, self, other, {asset::snd_fryer_click});
        game::Call(b_audio_play_sound, self, other,
                   {asset::snd_fryer_click, 1, false, vol1 * 0.75, 0, Station_Random(self, 0.95, 1.05)});
        vhl::SetReal(self, v_image_xscale, kBounce);
        vhl::SetReal(self, v_image_yscale, kBounce);
        // Alarm 4 ends the bounce after 5 steps; another click within that time starts the wait
        // again.
        game::SetAlarm(self, 4, 5);
        game::Run(vhl_Script_scr_vibrate, self, other);
    }
}

// The raised basket sinks to its waiting height, and after emptying on down into the oil.
GAME_EVENT(vhl_Object_obj_fryer_Step_0) {
    VHL_TRACE("vhl_Object_obj_fryer_Step_0");
    const double up = game::GReal(v_up_fryer);
    // yy is negative only between the end of a run and the basket's return to the oil, so in every
    // other step there is nothing to move.
    if (!game::Lt(game::Real(self, v_yy), 0)) return;
    if (game::Lt(game::Real(self, v_yy), kWaiting)) {
        Add(self, v_yy, 1);
        // yy rises by whole steps from -26, so it meets -10 exactly, after 16 steps. The next step
        // no longer enters this branch, which means alarm 5 is set once per run.
        if (game::Eq(up, 2) && Is(self, v_yy, kWaiting) &&
            !game::CallBool(b_instance_exists, self, other, {asset::obj_fryer_patata}))
            game::SetAlarm(self, 5, 2);
    } else if (Is(self, v_full, 0)) {
        // The basket hangs at -10 until full is 0, then needs 10 more steps down to 0.
        Add(self, v_yy, 1);
    }
}

// A load of cut potatoes starts (or restarts) a run.
GAME_EVENT(vhl_Object_obj_fryer_Other_10) {
    VHL_TRACE("vhl_Object_obj_fryer_Other_10");
    const double vol1 = game::GReal(v_vol1);
    game::Call(b_audio_play_sound, self, other, {asset::snd_fry_start, 2, false, vol1});
    // A restart can find the frying sound of the previous run still playing; it is ended so that
    // only one is heard.
    if (game::CallBool(b_audio_is_playing, self, other, {asset::snd_fryer}))
        game::Call(b_audio_stop_sound, self, other, {asset::snd_fryer});
    game::Call(b_audio_play_sound, self, other, {asset::snd_fryer, 3, false, vol1 * 0.4});
    // full_dir is not reset, so a restart may find it at -1. Alarm 2 copes: it counts 1 down to 0,
    // puts it back to 1 and turns the direction.
    vhl::SetReal(self, v_full, 1);
    // Alarm 0 has no branch for light 2 and is stopped below, so the lamp stays steady for the
    // whole run.
    vhl::SetReal(self, v_light, 2);
    vhl::SetReal(self, v_timer, game::Real(self, v_timer_set));
    game::SetAlarm(self, 0, -1);
    // The first second is counted after a full 60 steps; a restart also replaces whatever was left
    // of the old one.
    game::SetAlarm(self, 1, kTick);
    game::SetAlarm(self, 2, 2);
    game::SetAlarm(self, 3, 12);
    if (game::Eq(game::GReal(v_lag), 0))
        game::Call(b_instance_create_depth, self, other,
                   {game::Real(self, v_x), game::Real(self, v_y), -3, asset::obj_fryer_bubbles});
    // Clears smoke left from an earlier run before alarm 3 makes the new one.
    if (game::CallBool(b_instance_exists, self, other, {asset::obj_fryer_smokes}))
        game::Call(b_instance_destroy, self, other, {asset::obj_fryer_smokes});
}

// The light: the idle flash, or the ready flash while fries wait.
GAME_EVENT(vhl_Object_obj_fryer_Alarm_0) {
    VHL_TRACE("vhl_Object_obj_fryer_Alarm_0");
    (void)other;
    const bool filled = game::Gt(game::Real(self, v_full), 0);
    // With fries in the basket the lamp swaps between 0 and 3 every 25 steps. With an empty one it
    // shows 1 for 15 steps and 0 for 100. Each branch sets the alarm again, so a combination that
    // matches none ends the flashing.
    if (filled && Is(self, v_light, 0)) {
        vhl::SetReal(self, v_light, 3);
        game::SetAlarm(self, 0, 25);
    } else if (filled && Is(self, v_light, 3)) {
        vhl::SetReal(self, v_light, 0);
        game::SetAlarm(self, 0, 25);
    } else if (Is(self, v_light, 0)) {
        vhl::SetReal(self, v_light, 1);
        game::SetAlarm(self, 0, 15);
    } else if (Is(self, v_light, 1)) {
        vhl::SetReal(self, v_light, 0);
        game::SetAlarm(self, 0, 100);
    }
}

// One second of the run; the last one raises the basket.
GAME_EVENT(vhl_Object_obj_fryer_Alarm_1) {
    VHL_TRACE("vhl_Object_obj_fryer_Alarm_1");
    Add(self, v_timer, -1);
    // Set again before the test and cancelled further down on the last second. With timer_set 5
    // the basket rises on the fifth tick, 300 steps after the start.
    game::SetAlarm(self, 1, kTick);
    if (!Is(self, v_timer, 0)) return;
    // A negative yy is what wakes Step_0, which lets the basket sink from here to its waiting
    // height.
    vhl::SetReal(self, v_yy, kRaised);
    game::With(self, other, asset::obj_fryer_smokes, [&](QBObjectBase* smoke) { Add(smoke, v_y, -10); });
    // Starts the ready flash at 3; after 25 steps alarm 0 carries it on for as long as full is
    // above 0.
    vhl::SetReal(self, v_light, 3);
    game::SetAlarm(self, 0, 25);
    game::SetAlarm(self, 1, -1);
    game::Call(b_instance_destroy, self, other, {asset::obj_fryer_bubbles});
    game::Call(b_audio_play_sound, self, other, {asset::snd_fry_end, 1, false, game::GReal(v_vol1)});
    game::Call(b_audio_stop_sound, self, other, {asset::snd_fryer});
}

// The basket content bobs 1..6..1 while the run lasts and rests at 6 after it.
GAME_EVENT(vhl_Object_obj_fryer_Alarm_2) {
    VHL_TRACE("vhl_Object_obj_fryer_Alarm_2");
    (void)other;
    // The alarm is not set again here, so the bobbing ends within 3 steps of the run's end, and
    // full rests at the 6 that the click test in Step_1 asks for.
    if (Is(self, v_timer, 0)) {
        vhl::SetReal(self, v_full_dir, 1);
        vhl::SetReal(self, v_full, 6);
        return;
    }
    game::SetAlarm(self, 2, 3);
    if (Is(self, v_full_dir, 1)) {
        Add(self, v_full, 1);
        // Stepping past the end only turns the direction, so 6 shows for two turns of 3 steps: 5,
        // 6, 6, 5. The lower end does the same with 1, and full never falls to 0, which would mean
        // an empty basket.
        if (Is(self, v_full, 7)) {
            vhl::SetReal(self, v_full, 6);
            vhl::SetReal(self, v_full_dir, -1);
        }
    } else if (Is(self, v_full_dir, -1)) {
        Add(self, v_full, -1);
        if (Is(self, v_full, 0)) {
            vhl::SetReal(self, v_full, 1);
            vhl::SetReal(self, v_full_dir, 1);
        }
    }
}

GAME_EVENT(vhl_Object_obj_fryer_Alarm_3) {
    VHL_TRACE("vhl_Object_obj_fryer_Alarm_3");
    // The smoke appears 12 steps into a run, and like the bubbles only while lag is 0.
    if (game::Eq(game::GReal(v_lag), 0))
        game::Call(b_instance_create_depth, self, other,
                   {game::Real(self, v_x), game::Real(self, v_y), -5, asset::obj_fryer_smokes});
}

GAME_EVENT(vhl_Object_obj_fryer_Alarm_4) {
    VHL_TRACE("vhl_Object_obj_fryer_Alarm_4");
    (void)other;
    // Exactly 1 matters: the Draw compares the scale with 1 to choose its resting layout.
    vhl::SetReal(self, v_image_xscale, 1);
    vhl::SetReal(self, v_image_yscale, 1);
}

// Automatic emptying at the top fryer level, only while the box is at most half full; no retry.
GAME_EVENT(vhl_Object_obj_fryer_Alarm_5) {
    VHL_TRACE("vhl_Object_obj_fryer_Alarm_5");
    // With more than 50 in the box nothing happens, and the basket keeps hanging until a click
    // empties it.
    if (game::Le(game::ObjReal(asset::obj_table, v_cap4), 50)) fries::EmptyBasket(self, other);
}

GAME_EVENT(vhl_Object_obj_fryer_Alarm_11) {
    VHL_TRACE("vhl_Object_obj_fryer_Alarm_11");
    game::Call(b_instance_create_depth, self, other, {1488, 460, -4, asset::obj_patata_click});
}

GAME_EVENT(vhl_Object_obj_fryer_Draw_0) {
    VHL_TRACE("vhl_Object_obj_fryer_Draw_0");
    const double x = game::Real(self, v_x), y = game::Real(self, v_y), yy = game::Real(self, v_yy);
    const double sx = game::Real(self, v_image_xscale), sy = game::Real(self, v_image_yscale);
    // During the bounce the sprites are drawn scaled and with slightly different offsets, so the
    // two sets of numbers belong together and should be changed as pairs.
    const bool rest = game::Eq(sx, 1);
    // The part behind the basket is drawn only while the basket is off the bottom. It comes first,
    // then the basket, then the fryer itself, so each later one covers the earlier.
    if (game::Lt(yy, 0)) {
        if (rest) game::Call(b_draw_sprite, self, other, {asset::spr_fryer_behind, 0, x, y - 35});
        else game::Call(b_draw_sprite_ext, self, other, {asset::spr_fryer_behind, 0, x, y - 35, sx, sy, 0, kWhite, 1});
    }
    const double full = game::Real(self, v_full);
    // yy shifts only the basket: just raised at rest it is drawn at y - 81, waiting at y - 65.
    if (rest) game::Call(b_draw_sprite, self, other, {asset::spr_fryer_basket, full, x, y - 55 + yy});
    else game::Call(b_draw_sprite_ext, self, other, {asset::spr_fryer_basket, full, x, y - 60 + yy, sx, sy, 0, kWhite, 1});
    game::Call(b_draw_self, self, other);
    const double light = game::Real(self, v_light), lightSpr = game::Real(self, v_light_spr);
    // The lamp is not scaled in the bounce, only moved 2 left and 1 down to stay on the enlarged
    // body.
    if (rest) game::Call(b_draw_sprite, self, other, {lightSpr, light, x - 53, y + 21});
    else game::Call(b_draw_sprite, self, other, {lightSpr, light, x - 55, y + 22});
    // The counter hides for the first frames after each tick.
    if (!game::Lt(game::Alarm(self, 1), 54)) return;
    const double level = game::Real(self, v_image_index);
    if (game::Lt(level, 2)) game::Call(b_draw_set_colour, self, other, {kCounterRed});
    else if (game::Eq(level, 2)) game::Call(b_draw_set_colour, self, other, {kCounterGrey});
    game::Call(b_draw_set_font, self, other, {game::Value(self, v_font)});
    const double timer = game::Real(self, v_timer);
    // A single digit is moved 2 to the right: 10 is drawn at x, 9 at x + 2.
    const double textX = game::Gt(timer, 9) ? x : x + 2;
    game::Call(b_draw_text, self, other, {textX, y + (rest ? 25 : 26), timer});
    // The draw colour is shared by everything drawn afterwards, so it is put back to white.
    game::Call(b_draw_set_colour, self, other, {kWhite});
}

namespace {
// Each event handler needs its row here to be handed over by kRegistrar.
const VhlFunction kFunctions[] = {
    VHL_FN(vhl_Object_obj_fryer_Create_0),  VHL_FN(vhl_Object_obj_fryer_Step_1),
    VHL_FN(vhl_Object_obj_fryer_Step_0),    VHL_FN(vhl_Object_obj_fryer_Other_10),
    VHL_FN(vhl_Object_obj_fryer_Alarm_0),   VHL_FN(vhl_Object_obj_fryer_Alarm_1),
    VHL_FN(vhl_Object_obj_fryer_Alarm_2),   VHL_FN(vhl_Object_obj_fryer_Alarm_3),
    VHL_FN(vhl_Object_obj_fryer_Alarm_4),   VHL_FN(vhl_Object_obj_fryer_Alarm_5),
    VHL_FN(vhl_Object_obj_fryer_Alarm_11),  VHL_FN(vhl_Object_obj_fryer_Draw_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
