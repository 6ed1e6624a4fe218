// obj_zbon_leave: a customer walking away from the counter. He steps back, shrinking to 0.7, turns
// and walks off to the right, and is gone past the street's end. His creation restarts the
// spawner's arrivals when a full counter had stopped them. The beggar runs off with his coins,
// carrying a tap area along.
#include <cmath>

#include "game/base/builtins.h"
#include "game/customers/customer_look.h"
#include "game/shell/shell_scripts.h"

namespace {
// Runs a departure in two stages told apart by image_xscale. While it is above 0.7, Step shrinks
// him through StepBack; in the step that would reach 0.7 it calls Turn instead, which fixes the
// scale, starts the motion to the right and, for a beggar with coins, calls BeggarRuns. After that
// the motion and Bob carry him until PastTheStreet holds and Step destroys him. The beggar is
// paired with obj_sh7ad_click: it is created with his hspeed, Draw shows its hint beside him, and
// it is destroyed by Alarm 2 or when he gets away.
int32_t v_to = -1, v_zbon_id = -1, v_body = -1, v_head = -1, v_eyes = -1, v_blink = -1, v_mood = -1, v_coins = -1,
        v_yy = -1, v_walk_mode = -1, v_walk_was = -1, v_depth_will = -1, v_flip_head = -1, v_flip_body = -1,
        v_next_zbon_alarm = -1, v_sh7ad_chance = -1, v_sh7ad_hint = -1, v_scale_hint = -1, v_x = -1, v_y = -1,
        v_depth = -1, v_speed = -1, v_hspeed = -1, v_visible = -1, v_image_xscale = -1, v_image_yscale = -1,
        v_up_wasa3 = -1, v_upgrades = -1, v_day = -1, v_vol1 = -1;
const VhlVariableLink kVariables[] = {{"to", &v_to},
                                      {"zbon_id", &v_zbon_id},
                                      {"body", &v_body},
                                      {"head", &v_head},
                                      {"eyes", &v_eyes},
                                      {"blink", &v_blink},
                                      {"mood", &v_mood},
                                      {"coins", &v_coins},
                                      {"yy", &v_yy},
                                      {"walk_mode", &v_walk_mode},
                                      {"walk_was", &v_walk_was},
                                      {"depth_will", &v_depth_will},
                                      {"flip_head", &v_flip_head},
                                      {"flip_body", &v_flip_body},
                                      {"next_zbon_alarm", &v_next_zbon_alarm},
                                      {"sh7ad_chance", &v_sh7ad_chance},
                                      {"sh7ad_hint", &v_sh7ad_hint},
                                      {"scale_hint", &v_scale_hint},
                                      {"x", &v_x},
                                      {"y", &v_y},
                                      {"depth", &v_depth},
                                      {"speed", &v_speed},
                                      {"hspeed", &v_hspeed},
                                      {"visible", &v_visible},
                                      {"image_xscale", &v_image_xscale},
                                      {"image_yscale", &v_image_yscale},
                                      {"up_wasa3", &v_up_wasa3},
                                      {"upgrades", &v_upgrades},
                                      {"day", &v_day},
                                      {"vol1", &v_vol1}};
using namespace game::builtins;

constexpr char kTapStruct[] = "vhl_Script____struct___119@vhl_Object_obj_zbon_leave_Step_0";
// The beggar loses both amounts each step, 0.00525 in all. From scale 1 the others need 85 steps
// to reach 0.7025 and turn in the 86th; he needs 57 and turns in the 58th.
constexpr double kTurnScale = 0.7, kShrink = 0.0035, kBeggarShrink = 0.00175;
// Bob tests yy for equality with 15 and 0, so kBobTop must stay a whole multiple of kRise and of
// kSink.
constexpr double kBobTop = 15, kRise = 1.5, kSink = 0.75;
constexpr double kWhite = 16777215;

// {hspeed: hspeed}
RValue* TapStruct(QBObjectBase* self, QBObjectBase*, RValue* result, int argc, RValue** args) {
    VHL_TRACE(kTapStruct);
    game::SetMember(self, "hspeed", vhl::Arg(argc, args, 0));
    return result;
}

// True for the four kinds that hold a number, so a variable that is unset or holds text is turned
// away before RValue_ToReal.
bool Number(const LocalValue& v) {
    const uint32_t kind = RValue_Kind(v.get());
    return kind == KIND_NUMBER || kind == KIND_INT32 || kind == KIND_INT64 || kind == KIND_BOOL;
}

bool Beggar(QBObjectBase* self) { return game::Eq(game::Real(self, v_zbon_id), customers::kBeggar); }

// 1540 is both the common gate and the limit of level 0; levels 1 and 2 ask for more. At x = 1600
// he is gone on level 0 but still walking on level 1, until he passes 1660. Any other level gives
// false.
bool PastTheStreet(QBObjectBase* self) {
    const double x = game::Real(self, v_x), level = game::GReal(v_up_wasa3);
    if (!game::Gt(game::Real(self, v_speed), 0) || !game::Gt(x, 1540)) return false;
    return game::Eq(level, 0) || (game::Eq(level, 1) && game::Gt(x, 1660)) || (game::Eq(level, 2) && game::Gt(x, 1900));
}

// GameMaker keeps speed and direction in line with hspeed, so PastTheStreet sees the change
// through speed.
void AddHspeed(QBObjectBase* self, double d) { vhl::SetReal(self, v_hspeed, game::Real(self, v_hspeed) + d); }

// The beggar with his payment runs, faster with more upgrades; his tap area runs along.
void BeggarRuns(QBObjectBase* self, QBObjectBase* other) {
    // Adds to the 2 that Turn has just set, giving 5, so motion_set has to come first.
    AddHspeed(self, 3);
    if (game::Eq(game::GReal(v_day), 11)) {
        // Day 11 drops him back to walking pace, but the upgrade bonuses below still count: with
        // 12 upgrades he runs at 4 on that day and at 7 on others.
        vhl::SetReal(self, v_hspeed, 2);
        const double pitch = game::CallReal(b_random_range, self, other, {0.9, 1.1});
        game::Call(b_audio_play_sound, self, other, {asset::snd_beggar_away, 1, false, game::G(v_vol1), 0, pitch});
    }
    const double upgrades = game::GReal(v_upgrades);
    if (game::Gt(upgrades, 5)) AddHspeed(self, 1);
    if (game::Gt(upgrades, 10)) AddHspeed(self, 1);
    // Taken after the last change to hspeed. An earlier copy would let the tap area fall behind
    // him.
    LocalValue tap = game::NewStruct(kTapStruct, TapStruct, self, {game::Value(self, v_hspeed)});
    game::Call(b_instance_create_depth, self, other,
               {game::Real(self, v_x), game::Real(self, v_y) - 35, -10, asset::obj_sh7ad_click, tap});
}

// Runs once: it leaves the scale at 0.7, and Step calls it only while the scale is above that.
void Turn(QBObjectBase* self, QBObjectBase* other) {
    vhl::SetReal(self, v_image_xscale, kTurnScale);
    vhl::SetReal(self, v_image_yscale, kTurnScale);
    game::Call(b_motion_set, self, other, {0, 2});
    if (Beggar(self) && game::Gt(game::Real(self, v_coins), 0)) BeggarRuns(self, other);
    // Held back until now, so he keeps his old depth while stepping back and changes it only as he
    // walks off.
    vhl::SetReal(self, v_depth, game::Real(self, v_depth_will));
    const double id = game::Real(self, v_zbon_id);
    if (game::Le(id, 12) || game::Eq(id, 30) || game::Eq(id, customers::kBeggar)) {
        // Mirroring is kept apart from image_xscale, which Step and StepBack use as a positive
        // size; Draw multiplies the two.
        vhl::SetReal(self, v_flip_head, -1);
        vhl::SetReal(self, v_flip_body, -1);
    }
    // Here only the head is mirrored and the body keeps its side.
    if (game::Eq(id, 29) || game::Eq(id, 36)) vhl::SetReal(self, v_flip_head, -1);
}

void StepBack(QBObjectBase* self) {
    vhl::SetReal(self, v_image_xscale, game::Real(self, v_image_xscale) - kShrink);
    vhl::SetReal(self, v_image_yscale, game::Real(self, v_image_yscale) - kShrink);
    if (!Beggar(self)) return;
    // Step looks ahead by kShrink alone, so this larger step can jump past the turn. At 0.704 the
    // look-ahead gives 0.7005 and he steps back, landing at 0.69875; left there, Step's test for a
    // scale above 0.7 would fail and he would never turn.
    vhl::SetReal(self, v_image_xscale, game::Real(self, v_image_xscale) - kBeggarShrink);
    vhl::SetReal(self, v_image_yscale, game::Real(self, v_image_yscale) - kBeggarShrink);
    // Just above the turn scale, so that the turn itself runs in the next step.
    if (game::Le(game::Real(self, v_image_xscale), kTurnScale)) {
        vhl::SetReal(self, v_image_xscale, 0.70001);
        vhl::SetReal(self, v_image_yscale, 0.70001);
    }
}

// Any walk_mode other than 1 or -1 holds yy where it is.
void Bob(QBObjectBase* self) {
    if (game::Eq(game::Real(self, v_walk_mode), 1)) {
        vhl::SetReal(self, v_yy, game::Real(self, v_yy) + kRise);
        if (game::Eq(game::Real(self, v_yy), kBobTop)) vhl::SetReal(self, v_walk_mode, -1);
    }
    // A separate test, not an else: in the step where yy reaches 15 it also falls to 14.25. The
    // cycle is therefore 29 steps, one fewer than in obj_zbon_come.
    if (game::Eq(game::Real(self, v_walk_mode), -1)) {
        vhl::SetReal(self, v_yy, game::Real(self, v_yy) - kSink);
        if (game::Eq(game::Real(self, v_yy), 0)) vhl::SetReal(self, v_walk_mode, 1);
    }
}

// With getaway set, each tap area removed also brings the sound and the vibration, so a beggar
// without one leaves silently.
void DestroyTapAreas(QBObjectBase*& self, QBObjectBase*& other, bool getaway) {
    game::With(self, other, asset::obj_sh7ad_click, [&](QBObjectBase* tap) {
        game::Call(b_instance_destroy, tap, other);
        if (!getaway) return;
        game::Call(b_audio_play_sound, tap, other, {asset::snd_beggar_away, 1, false, game::G(v_vol1)});
        game::Run(vhl_Script_scr_vibrate_custom, tap, other, {1300, 50});
    });
}
}  // namespace

GAME_EVENT(vhl_Object_obj_zbon_leave_Create_0) {
    VHL_TRACE("vhl_Object_obj_zbon_leave_Create_0");
    // Begins at 15 and on the way back, the same point of the bob at which obj_zbon_come hands
    // over.
    vhl::SetReal(self, v_yy, kBobTop);
    vhl::SetReal(self, v_walk_mode, -1);
    // Turn applies this later. Place 1 gives 319 and place 5 gives 315, and since a higher depth
    // is drawn further back, leavers from lower places pass behind those from higher ones.
    vhl::SetReal(self, v_depth_will, 320 - game::Real(self, v_to));
    vhl::SetReal(self, v_flip_head, 1);
    vhl::SetReal(self, v_flip_body, 1);
    game::With(self, other, asset::obj_zbayen, [&](QBObjectBase* spawner) {
        // An alarm of -1 is idle in GameMaker. A countdown that is already running is left alone,
        // so a departure never delays the next arrival.
        if (!game::Eq(game::Alarm(spawner, 0), -1)) return;
        const double next = game::Real(spawner, v_next_zbon_alarm);
        // The wait is drawn between half and all of next_zbon_alarm: 301 gives 150 to 301 steps. A
        // value of 1 could give 0, which the next line raises to 1.
        game::SetAlarm(spawner, 0,
                       game::CallReal(b_irandom_range, spawner, other, {std::trunc(next * 0.5), std::trunc(next)}));
        if (game::Lt(game::Alarm(spawner, 0), 1)) game::SetAlarm(spawner, 0, 1);
    });
}

GAME_EVENT(vhl_Object_obj_zbon_leave_Alarm_0) {
    VHL_TRACE("vhl_Object_obj_zbon_leave_Alarm_0");
    customers::Blink(self, other);
}

GAME_EVENT(vhl_Object_obj_zbon_leave_Alarm_1) {
    VHL_TRACE("vhl_Object_obj_zbon_leave_Alarm_1");
    customers::ToggleEyes(self, other);
}

// Puts him back into a plain walk at speed 2, even if he had been running. walk_was must hold 1 or
// -1 by now, or the bob stands still; yy goes on from where it was.
GAME_EVENT(vhl_Object_obj_zbon_leave_Alarm_2) {
    VHL_TRACE("vhl_Object_obj_zbon_leave_Alarm_2");
    vhl::SetReal(self, v_visible, 1);
    vhl::SetReal(self, v_hspeed, 2);
    LocalValue was = game::Value(self, v_walk_was);
    vhl::Set(self, v_walk_mode, *was.get());
    DestroyTapAreas(self, other, false);
}

GAME_EVENT(vhl_Object_obj_zbon_leave_Step_0) {
    VHL_TRACE("vhl_Object_obj_zbon_leave_Step_0");
    // Tested first, so the step that ends him does no shrinking or bobbing on a destroyed
    // instance.
    if (PastTheStreet(self)) {
        if (Beggar(self)) {
            // Set whenever the beggar gets off the street, whether or not he had coins or a tap
            // area.
            game::ObjSetQuiet(asset::obj_zbayen, v_sh7ad_chance, *game::Num(0.1).get());
            DestroyTapAreas(self, other, true);
        }
        game::Call(b_instance_destroy, self, other);
        return;
    }
    // False for good once Turn has set 0.7, which leaves only Bob to run while he walks.
    if (game::Gt(game::Real(self, v_image_xscale), kTurnScale)) {
        if (game::Le(game::Real(self, v_image_xscale) - kShrink, kTurnScale))
            Turn(self, other);
        else
            StepBack(self);
    }
    Bob(self);
}

GAME_EVENT(vhl_Object_obj_zbon_leave_Draw_0) {
    VHL_TRACE("vhl_Object_obj_zbon_leave_Draw_0");
    const double x = game::Real(self, v_x), y = game::Real(self, v_y), yy = game::Real(self, v_yy);
    const double sx = game::Real(self, v_image_xscale), sy = game::Real(self, v_image_yscale);
    const double flipHead = game::Real(self, v_flip_head), mood = game::Real(self, v_mood);
    game::Call(b_draw_sprite_ext, self, other,
               {game::Value(self, v_body), 0, x, y + yy, sx * game::Real(self, v_flip_body), sy, 0, kWhite, 1});
    // sx also serves as the height scale of head and eyes. That holds because the code changes
    // both scales together; changing image_yscale alone would stretch only the body.
    game::Call(b_draw_sprite_ext, self, other,
               {game::Value(self, v_head), mood, x, y + yy * 0.7, sx * flipHead, sx, 0, kWhite, 1});
    // The eye frames are counted from the mood: mood 2 with blink 1 draws frame 3.
    game::Call(b_draw_sprite_ext, self, other,
               {game::Value(self, v_eyes), mood + game::Real(self, v_blink), x, y + yy * 0.7, sx * flipHead, sx, 0,
                kWhite, 1});
    // Checked before the reads below, so ObjRead is reached only while a tap area exists.
    if (!Beggar(self) || !game::CallBool(b_instance_exists, self, other, {asset::obj_sh7ad_click})) return;
    // The tap area's hint values are its own: read only once it has set them.
    LocalValue hint = game::ObjRead(asset::obj_sh7ad_click, v_sh7ad_hint);
    LocalValue scale = game::ObjRead(asset::obj_sh7ad_click, v_scale_hint);
    if (!Number(hint) || !Number(scale) || !game::Eq(RValue_ToReal(hint.get()), 1)) return;
    const double s = RValue_ToReal(scale.get());
    // The offset grows with the scale: at s = 1 the hand is at x - 10, y - 120, and at 1.2 it
    // moves 8 further left and up.
    game::Call(b_draw_sprite_ext, self, other,
               {asset::spr_hint_hand, 0, x - 10 - (s - 1) * 40, y - 120 - (s - 1) * 40, s, s, -160, kWhite, 1});
}

namespace {
// TapStruct is listed under the same name that NewStruct uses in BeggarRuns; keep the two in step.
const VhlFunction kFunctions[] = {VhlFunction{kTapStruct, reinterpret_cast<void*>(&TapStruct)},
                                  VHL_FN(vhl_Object_obj_zbon_leave_Create_0),
                                  VHL_FN(vhl_Object_obj_zbon_leave_Alarm_0),
                                  VHL_FN(vhl_Object_obj_zbon_leave_Alarm_1),
                                  VHL_FN(vhl_Object_obj_zbon_leave_Alarm_2),
                                  VHL_FN(vhl_Object_obj_zbon_leave_Step_0),
                                  VHL_FN(vhl_Object_obj_zbon_leave_Draw_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
