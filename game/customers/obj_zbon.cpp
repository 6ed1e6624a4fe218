// obj_zbon: a customer waiting at his place `to`. He puts up his order balloon at once and his
// patience bar 42 steps later, breathes and shakes his head by his mood, glows while a served item is
// held over him, takes a dessert when tapped, and on User Event 1 hands over to the walk-out.
#include "game/base/builtins.h"
#include "game/customers/customer_look.h"
#include "game/customers/street_taps.h"
#include "game/customers/unserved_return.h"
#include "game/shell/shell_scripts.h"
#include "runner/core/instance.h"
#include "runner/core/instance_lists.h"

namespace {
// Create sets the resting pose, makes the order and starts two alarms, one for breathing and one
// for the patience bar. Breathing is a loop shared by two events: Alarm 2 ends a pause and starts
// a movement, and Breathe, run from Step 0, ends the movement and sets Alarm 2 for the next pause.
// Step 1 reads taps and passes desserts to the obj_anger bar with the same `to`, and Draw builds
// the figure from the values the other events leave behind. User Event 0 raises the mood, which
// drives speed, pauses, head shake and frames; User Event 1 copies the state to obj_zbon_leave,
// frees the place and destroys this instance.
int32_t v_to = -1, v_zbon_id = -1, v_body = -1, v_head = -1, v_eyes = -1, v_blink = -1, v_glow_y = -1,
        v_glow_body_x = -1, v_glow_body_y = -1, v_glow_head_x = -1, v_glow_head_y = -1, v_yy = -1, v_breath_spd = -1,
        v_breath_mode = -1, v_breath_full = -1, v_mood = -1, v_head_angle = -1, v_head_angle_side = -1,
        v_head_scale = -1, v_glow = -1, v_glow_scale = -1, v_glow_scale_mode = -1, v_touched = -1, v_coins = -1,
        v_inst = -1, v_x = -1, v_y = -1, v_depth = -1, v_image_xscale = -1, v_image_yscale = -1, v_image_index = -1,
        v_mode = -1, v_taking_basbousa = -1, v_visible = -1, v_up_basbousa = -1, v_up_thief = -1, v_basbousas = -1,
        v_vol1 = -1, v_y2 = -1, v_zbonx = -1, v_xx = -1;
// These name p1..p5 on obj_zbayen, not on the customer; User Event 1 clears one of them.
int32_t v_p[5] = {-1, -1, -1, -1, -1};
const VhlVariableLink kVariables[] = {{"to", &v_to},
                                      {"zbon_id", &v_zbon_id},
                                      {"body", &v_body},
                                      {"head", &v_head},
                                      {"eyes", &v_eyes},
                                      {"blink", &v_blink},
                                      {"glow_y", &v_glow_y},
                                      {"glow_body_x", &v_glow_body_x},
                                      {"glow_body_y", &v_glow_body_y},
                                      {"glow_head_x", &v_glow_head_x},
                                      {"glow_head_y", &v_glow_head_y},
                                      {"yy", &v_yy},
                                      {"breath_spd", &v_breath_spd},
                                      {"breath_mode", &v_breath_mode},
                                      {"breath_full", &v_breath_full},
                                      {"mood", &v_mood},
                                      {"head_angle", &v_head_angle},
                                      {"head_angle_side", &v_head_angle_side},
                                      {"head_scale", &v_head_scale},
                                      {"glow", &v_glow},
                                      {"glow_scale", &v_glow_scale},
                                      {"glow_scale_mode", &v_glow_scale_mode},
                                      {"_touched", &v_touched},
                                      {"coins", &v_coins},
                                      {"inst", &v_inst},
                                      {"x", &v_x},
                                      {"y", &v_y},
                                      {"depth", &v_depth},
                                      {"image_xscale", &v_image_xscale},
                                      {"image_yscale", &v_image_yscale},
                                      {"image_index", &v_image_index},
                                      {"mode", &v_mode},
                                      {"taking_basbousa", &v_taking_basbousa},
                                      {"visible", &v_visible},
                                      {"up_basbousa", &v_up_basbousa},
                                      {"up_thief", &v_up_thief},
                                      {"basbousas", &v_basbousas},
                                      {"vol1", &v_vol1},
                                      {"y2", &v_y2},
                                      {"zbonx", &v_zbonx},
                                      {"xx", &v_xx},
                                      {"p1", &v_p[0]},
                                      {"p2", &v_p[1]},
                                      {"p3", &v_p[2]},
                                      {"p4", &v_p[3]},
                                      {"p5", &v_p[4]}};
using namespace game::builtins;
game::Builtin& b_device_pressed = b_device_mouse_check_button_pressed;

constexpr char kOrderStruct[] = "vhl_Script____struct___115@vhl_Object_obj_zbon_Create_0";
constexpr char kAngerStruct[] = "vhl_Script____struct___116@vhl_Object_obj_zbon_Alarm_3";
constexpr char kDessertStruct[] = "vhl_Script____struct___117@vhl_Object_obj_zbon_Step_1";
constexpr char kLeaveStruct[] = "vhl_Script____struct___118@vhl_Object_obj_zbon_Other_11";
constexpr double kWhite = 16777215, kBlack = 0;
// The pulse runs 30 steps each way, (1.1 - 0.8) / 0.01. Glow turns on equality with a bound, so
// the step must divide this range evenly.
constexpr double kGlowLow = 0.8, kGlowHigh = 1.1, kGlowStep = 0.01;
constexpr double kShakeLimit = 2.8;
// Items that make a customer glow while they are held over him, in the order they are tested.
constexpr int32_t kServedItems[] = {asset::obj_sandwich, asset::obj_fries_bag_take, asset::obj_cola_cup_take,
                                    asset::obj_kibbeh_take, asset::obj_juice_take};
// Presses on these are theirs, never a dessert tap.
constexpr int32_t kTapOwners[] = {asset::obj_sh7ad_click, asset::obj_thief};

// Breathing by mood 0..2: the breath's depth bounds, the hold after breathing in, the rest after
// breathing out, and the rest User Event 0 sets.
struct Breath {
    double fullA, fullB, holdMin, holdMax, restMin, restMax, moodUpMin, moodUpMax;
};
// Depths are negative because y grows downwards and a breath lifts the body. The mood 0 row has no
// moodUp range, since User Event 0 looks up rows 1 and 2.
constexpr Breath kBreath[] = {
    {-2, -5, 8, 26, 30, 220, 0, 0}, {-3, -6.5, 6, 20, 15, 100, 14, 80}, {-4, -8, 4, 14, 5, 20, 6, 20}};

// {to: to, zbonx: x} and {to: to, xx: x}
RValue* OrderStruct(QBObjectBase* self, QBObjectBase*, RValue* result, int argc, RValue** args) {
    VHL_TRACE(kOrderStruct);
    // Here self is the new struct, and the arguments must come in the order that Create lists
    // them: place first, then x.
    vhl::Set(self, v_to, vhl::Arg(argc, args, 0));
    vhl::Set(self, v_zbonx, vhl::Arg(argc, args, 1));
    return result;
}
RValue* DessertStruct(QBObjectBase* self, QBObjectBase*, RValue* result, int argc, RValue** args) {
    VHL_TRACE(kDessertStruct);
    vhl::Set(self, v_to, vhl::Arg(argc, args, 0));
    // The same x as in OrderStruct, but stored under the name xx.
    vhl::Set(self, v_xx, vhl::Arg(argc, args, 1));
    return result;
}

// Returns null for a mood outside 0..2. Callers then skip drawing a new depth or setting Alarm 2.
const Breath* BreathOf(QBObjectBase* self) {
    const double mood = game::Real(self, v_mood);
    for (int m = 0; m <= 2; ++m)
        if (game::Eq(mood, m)) return &kBreath[m];
    return nullptr;
}

// Pixels per step, faster with a worse mood: 0.04 to 0.1 at mood 0, 0.24 to 0.3 at mood 2. Callers
// that change the mood must do so first.
double NewBreathSpeed(QBObjectBase* self, QBObjectBase* other) {
    return game::Real(self, v_mood) * 0.1 + game::CallReal(b_random_range, self, other, {0.04, 0.1});
}

// A random pitch between low and high keeps repeated clicks from sounding identical. The 0 before
// it is the start offset in the sound.
void Click(QBObjectBase* self, QBObjectBase* other, int32_t sound, double low, double high) {
    const double pitch = game::CallReal(b_random_range, self, other, {low, high});
    game::Call(b_audio_play_sound, self, other, {sound, 1, false, game::G(v_vol1), 0, pitch});
}

// Used for accepted, refused and out-of-stock taps alike, so the icon reacts whichever way the tap
// ends.
void PulseStockIcon() {
    game::ObjSet(asset::obj_basbousa_icon, v_image_xscale, *game::Num(0.6).get());
    game::ObjSet(asset::obj_basbousa_icon, v_image_yscale, *game::Num(0.6).get());
}

// A refused dessert: a buzz, the release click, and the press click 6 steps later (Alarm 4).
void Refuse(QBObjectBase* self, QBObjectBase* other, QBObjectBase* customer) {
    game::Run(vhl_Script_scr_vibrate, self, other);
    Click(self, other, asset::snd_click_release, 0.95, 1.05);
    // Set on the customer, not on self, which is the bar here: the delayed click lives in
    // obj_zbon's Alarm 4.
    game::SetAlarm(customer, 4, 6);
}

// With stock: the patience bar of this place takes the dessert if its customer is upset.
void OfferDessert(QBObjectBase*& self, QBObjectBase*& other) {
    // Until Alarm 3 has made the bar, no bar matches and the tap has no effect.
    game::With(self, other, asset::obj_anger, [&](QBObjectBase* bar) {
        // While the body runs, With has changed self and other through the references, so other
        // now means the customer. The name keeps this clear inside the nested With.
        QBObjectBase* customer = other;
        if (!game::Eq(game::Real(bar, v_to), game::Real(customer, v_to))) return;
        PulseStockIcon();
        // The bar must have left its first frame, be in mode 1 and not already be receiving a
        // dessert; otherwise the tap is refused and no stock is used.
        if (game::Gt(game::Real(bar, v_image_index), 0) && game::Eq(game::Real(bar, v_mode), 1) &&
            game::Eq(game::Real(bar, v_taking_basbousa), 0)) {
            Click(bar, customer, asset::snd_click_press, 0.9, 1);
            // Makes a further tap fail the test above while this dessert is on its way, so one
            // customer does not use up two.
            vhl::SetReal(bar, v_taking_basbousa, 1);
            // Both of the bar's alarms are stopped, so neither can fire while the dessert is being
            // handed over.
            game::SetAlarm(bar, 0, -1);
            game::SetAlarm(bar, 1, -1);
            game::SetG(v_basbousas, game::GReal(v_basbousas) - 1);
            // Order matters: DessertStruct reads `to` from argument 0 and the customer's x from
            // argument 1.
            LocalValue dessert = game::NewStruct(kDessertStruct, DessertStruct, bar,
                                                 {game::Value(bar, v_to), game::Value(customer, v_x)});
            game::Call(b_instance_create_depth, bar, customer,
                       {880, game::GReal(v_y2) + 65, -21, asset::obj_basbousa_give, dessert});
            game::With(self, other, asset::obj_basbousa_icon, [&](QBObjectBase* icon) {
                // A countdown already running is kept, so a second dessert 100 steps after the
                // first leaves the remaining 260 steps as they are.
                if (game::Lt(game::Alarm(icon, 1), 1)) game::SetAlarm(icon, 1, 360);
                game::Call(b_event_user, icon, other, {0});
            });
        } else {
            Refuse(bar, customer, customer);
        }
    });
}

// Whether a press of device i is a dessert tap on this customer; false also ends the event.
enum class Tap { None, Stop, Taken };
// None lets Step 1 go on to the next device, while Stop means the press hit him but belongs to
// something else.
Tap ReadTap(QBObjectBase* self, QBObjectBase* other, int device) {
    if (!game::CallBool(b_device_pressed, self, other, {device, 1})) return Tap::None;
    const double mx = game::CallReal(b_device_mouse_x, self, other, {device});
    const double my = game::CallReal(b_device_mouse_y, self, other, {device});
    // Testing against his own id keeps a press on a neighbouring customer from counting for this
    // one.
    if (!game::CallBool(b_position_meeting, self, other, {mx, my, double(static_cast<CInstance*>(self)->id)}))
        return Tap::None;
    LocalValue paused = game::ObjRead(asset::obj_pause, v_visible);
    // Taps count only while obj_pause is visible.
    if (!RValue_ToBool(paused.get())) return Tap::Stop;
    // Below y 475, or on a counter station, the press is left to whatever lies there, even where
    // his mask reaches that far.
    if (game::Gt(my, 475) || customers::OnCounterStation(self, mx, my)) return Tap::Stop;
    for (int32_t owner : kTapOwners)
        if (game::CallBool(b_position_meeting, self, other, {mx, my, owner})) return Tap::Stop;
    // While coins fly and up_thief is below 2, the limit moves up from 475 to 415, leaving the
    // strip between to the coins.
    if (game::Eq(game::GReal(v_up_basbousa), 0) && game::Lt(game::GReal(v_up_thief), 2) &&
        game::CallBool(b_instance_exists, self, other, {asset::obj_coin_fly}) && game::Gt(my, 415))
        return Tap::Stop;
    return Tap::Taken;
}

// Moves the pulse first, then looks for a held item over him, and puts the glow back to rest if
// there is none.
void Glow(QBObjectBase*& self, QBObjectBase*& other) {
    const double mode = game::Real(self, v_glow_scale_mode);
    double scale = game::Real(self, v_glow_scale);
    if (game::Eq(mode, 1)) scale += kGlowStep;
    if (game::Eq(mode, -1)) scale -= kGlowStep;
    vhl::SetReal(self, v_glow_scale, scale);
    // Uses the mode read at the start, so one call turns the pulse at most once.
    if (game::Eq(mode, 1) && game::Eq(scale, kGlowHigh)) vhl::SetReal(self, v_glow_scale_mode, -1);
    if (game::Eq(mode, -1) && game::Eq(scale, kGlowLow)) vhl::SetReal(self, v_glow_scale_mode, 1);

    // Cleared on each run, so an item that has moved away no longer counts.
    vhl::SetReal(self, v_touched, 0);
    for (int32_t item : kServedItems) {
        if (RValue_ToBool(vhl::Read(self, v_touched).get())) break;
        // Inside the body other is the customer. Returning true goes on to the next held item of
        // this kind, and false ends the search.
        game::With(self, other, item, [&](QBObjectBase* held) {
            LocalValue under =
                game::Call(b_instance_position, held, other,
                           {game::Real(held, v_x), game::Real(held, v_y), double(static_cast<CInstance*>(other)->id)});
            // -4 is GameMaker's noone: the held item's position is not over him.
            if (game::Eq(RValue_ToReal(under.get()), -4)) return true;
            vhl::SetReal(other, v_touched, 1);
            return false;
        });
    }
    if (!RValue_ToBool(vhl::Read(self, v_touched).get())) {
        customers::RestGlow(self);
    }
}

// Adds the side step to the angle and reverses it near the limit. Going right in steps of 0.2, the
// turn comes at about 2.8, because the next step would reach 3.0.
void ShakeHead(QBObjectBase* self) {
    const double side = game::Real(self, v_head_angle_side);
    const double angle = game::Real(self, v_head_angle) + side;
    vhl::SetReal(self, v_head_angle, angle);
    if ((game::Gt(side, 0) && game::Gt(angle + side, kShakeLimit)) ||
        (game::Lt(side, 0) && game::Lt(angle - side, -kShakeLimit)))
        vhl::SetReal(self, v_head_angle_side, -side);
}

// Brings the angle towards 0 by 1 per step: 2.6 becomes 1.6, and then 0.6 is snapped to 0.
void SettleHead(QBObjectBase* self) {
    double angle = game::Real(self, v_head_angle);
    if (game::Gt(angle, 0)) angle -= 1;
    if (game::Lt(angle, 0)) angle += 1;
    // Needed because a small angle would otherwise never settle: 0.4 goes to -0.6 and straight
    // back to 0.4, and this line makes it 0.
    if (game::Gt(angle, -1) && game::Lt(angle, 1)) angle = 0;
    vhl::SetReal(self, v_head_angle, angle);
}

// breath_mode is 1 while rising, -1 while holding, 2 while sinking and 0 while resting. This
// handles 1 and 2; Alarm 2 handles the two pauses.
void Breathe(QBObjectBase* self, QBObjectBase* other) {
    const Breath* b = BreathOf(self);
    const double spd = game::Real(self, v_breath_spd);
    if (game::Eq(game::Real(self, v_breath_mode), 1)) {
        vhl::SetReal(self, v_yy, game::Real(self, v_yy) - spd);
        // Looks one step ahead and snaps to the target. With full -3 and speed 0.3, yy goes from
        // -2.5 to -2.8, and as -3.1 would pass the target it becomes -3.
        if (game::Lt(game::Real(self, v_yy) - spd, game::Real(self, v_breath_full))) {
            vhl::SetReal(self, v_yy, game::Real(self, v_breath_full));
            vhl::SetReal(self, v_breath_mode, -1);
            vhl::SetReal(self, v_breath_spd, NewBreathSpeed(self, other));
            // This alarm is what ends the hold; without it the breath would stay at its top.
            if (b) game::SetAlarm(self, 2, game::CallReal(b_irandom_range, self, other, {b->holdMin, b->holdMax}));
        }
    }
    // The mode is read again, but the branch above leaves -1, so rising and sinking never share a
    // step.
    if (game::Eq(game::Real(self, v_breath_mode), 2)) {
        vhl::SetReal(self, v_yy, game::Real(self, v_yy) + spd);
        // The same look ahead towards 0, so yy never ends above its resting value.
        if (game::Gt(game::Real(self, v_yy) + spd, 0)) {
            vhl::SetReal(self, v_yy, 0);
            vhl::SetReal(self, v_breath_mode, 0);
            vhl::SetReal(self, v_breath_spd, NewBreathSpeed(self, other));
            if (b) game::SetAlarm(self, 2, game::CallReal(b_irandom_range, self, other, {b->restMin, b->restMax}));
        }
    }
}

void Draw(QBObjectBase* self, QBObjectBase* other, std::initializer_list<game::Arg> args) {
    game::Call(b_draw_sprite_ext, self, other, args);
}
}  // namespace

GAME_EVENT(vhl_Object_obj_zbon_Create_0) {
    VHL_TRACE("vhl_Object_obj_zbon_Create_0");
    // The scale stretches the collision mask that taps and held items are tested against. Draw
    // works with its own scales and does not use these.
    vhl::SetReal(self, v_image_xscale, 31);
    vhl::SetReal(self, v_image_yscale, 40);
    vhl::SetReal(self, v_yy, 0);
    vhl::SetReal(self, v_breath_spd, game::CallReal(b_random_range, self, other, {0.05, 0.11}));
    vhl::SetReal(self, v_breath_mode, 0);
    // The first rest is random, so customers who arrive close together do not breathe in unison.
    game::SetAlarm(self, 2, game::CallReal(b_irandom_range, self, other, {6, 60}));
    vhl::SetReal(self, v_mood, 0);
    vhl::SetReal(self, v_head_angle, 0);
    vhl::SetReal(self, v_head_angle_side, 0.2);
    game::SetAlarm(self, 3, 42);
    const double x = game::Real(self, v_x);
    // The order receives his own x as well, since its instance is created 10 to the left of it.
    LocalValue order = game::NewStruct(kOrderStruct, OrderStruct, self, {game::Value(self, v_to), x});
    game::Call(b_instance_create_depth, self, other,
               {x - 10, game::Real(self, v_y) - 20, 275, asset::obj_order, order});
    vhl::SetReal(self, v_head_scale, 1);
    customers::RestGlow(self);
}

// Alarm 0 drives the blinking, and User Event 1 carries its remaining count over to the walk-out.
GAME_EVENT(vhl_Object_obj_zbon_Alarm_0) {
    VHL_TRACE("vhl_Object_obj_zbon_Alarm_0");
    customers::Blink(self, other);
}

GAME_EVENT(vhl_Object_obj_zbon_Alarm_1) {
    VHL_TRACE("vhl_Object_obj_zbon_Alarm_1");
    customers::ToggleEyes(self, other);
}

// Ends a pause: a hold turns into sinking, a rest into rising. Fired during a movement it does
// nothing.
GAME_EVENT(vhl_Object_obj_zbon_Alarm_2) {
    VHL_TRACE("vhl_Object_obj_zbon_Alarm_2");
    const double mode = game::Real(self, v_breath_mode);
    if (game::Eq(mode, -1)) {
        vhl::SetReal(self, v_breath_mode, 2);
    } else if (game::Eq(mode, 0)) {
        // The depth is drawn anew for each breath from the current mood: -2 to -5 at mood 0, -4 to
        // -8 at mood 2.
        if (const Breath* b = BreathOf(self))
            vhl::SetReal(self, v_breath_full, game::CallReal(b_random_range, self, other, {b->fullA, b->fullB}));
        vhl::SetReal(self, v_breath_mode, 1);
    }
}

GAME_EVENT(vhl_Object_obj_zbon_Alarm_3) {
    VHL_TRACE("vhl_Object_obj_zbon_Alarm_3");
    LocalValue place =
        game::NewStruct(kAngerStruct, customers::PlaceStruct<kAngerStruct, &v_to>, self, {game::Value(self, v_to)});
    // One depth greater than his own, so the bar is drawn behind him.
    game::Call(b_instance_create_depth, self, other,
               {game::Real(self, v_x), game::Real(self, v_y), game::Real(self, v_depth) + 1, asset::obj_anger, place});
}

// The second half of the refusal sound, at a lower pitch than the press click of an accepted
// dessert.
GAME_EVENT(vhl_Object_obj_zbon_Alarm_4) {
    VHL_TRACE("vhl_Object_obj_zbon_Alarm_4");
    Click(self, other, asset::snd_click_press, 0.75, 0.85);
}

// Runs in the begin step, before Step 0, and does nothing unless up_basbousa is 0.
GAME_EVENT(vhl_Object_obj_zbon_Step_1) {
    VHL_TRACE("vhl_Object_obj_zbon_Step_1");
    if (!game::Eq(game::GReal(v_up_basbousa), 0)) return;
    // Devices 0 to 2 are up to three fingers. A press that belongs to something else ends the
    // event, so later fingers are not read in that step.
    for (int device = 0; device <= 2; ++device) {
        const Tap tap = ReadTap(self, other, device);
        if (tap == Tap::Stop) return;
        if (tap == Tap::None) continue;
        // Stock is read again for each device, so two fingers in one step cannot both take the
        // last dessert.
        if (game::Gt(game::GReal(v_basbousas), 0)) {
            OfferDessert(self, other);
        } else {
            game::Run(vhl_Script_scr_vibrate, self, other);
            PulseStockIcon();
            Click(self, other, asset::snd_click_release, 0.95, 1.05);
            game::SetAlarm(self, 4, 6);
        }
    }
}

GAME_EVENT(vhl_Object_obj_zbon_Step_0) {
    VHL_TRACE("vhl_Object_obj_zbon_Step_0");
    if (game::Eq(game::Real(self, v_glow), 1)) Glow(self, other);
    const double mood = game::Real(self, v_mood);
    if (game::Eq(mood, 2)) ShakeHead(self);
    // A head left tilted when the mood is no longer 2 is brought upright; at mood 2 ShakeHead
    // alone moves it.
    if (!game::Eq(game::Real(self, v_head_angle), 0) && !game::Eq(mood, 2)) SettleHead(self);
    if (game::Gt(game::Real(self, v_breath_mode), 0)) Breathe(self, other);
}

// The mood stops at 2, where a further call still draws a new speed and, during a rest, a new
// pause.
GAME_EVENT(vhl_Object_obj_zbon_Other_10) {
    VHL_TRACE("vhl_Object_obj_zbon_Other_10");
    if (game::Lt(game::Real(self, v_mood), 2)) vhl::SetReal(self, v_mood, game::Real(self, v_mood) + 1);
    vhl::SetReal(self, v_breath_spd, NewBreathSpeed(self, other));
    // Cuts a rest short, since one drawn at mood 0 can last 220 steps while the new one at mood 1
    // is 14 to 80. A hold or movement in progress runs on.
    if (game::Eq(game::Real(self, v_breath_mode), 0)) {
        const double mood = game::Real(self, v_mood);
        for (int m = 1; m <= 2; ++m)
            if (game::Eq(mood, m))
                game::SetAlarm(
                    self, 2,
                    game::CallReal(b_irandom_range, self, other, {kBreath[m].moodUpMin, kBreath[m].moodUpMax}));
    }
}

// The successor is created and filled before the place is freed and this instance destroyed, as
// all the copied values are read from here.
GAME_EVENT(vhl_Object_obj_zbon_Other_11) {
    VHL_TRACE("vhl_Object_obj_zbon_Other_11");
    LocalValue place =
        game::NewStruct(kLeaveStruct, customers::PlaceStruct<kLeaveStruct, &v_to>, self, {game::Value(self, v_to)});
    LocalValue made = game::Call(
        b_instance_create_depth, self, other,
        {game::Real(self, v_x), game::Real(self, v_y) - 15, game::Real(self, v_depth), asset::obj_zbon_leave, place});
    vhl::Set(self, v_inst, *made.get());
    // If no instance is found for the returned id, the copying is skipped but the place is still
    // freed.
    if (QBObjectBase* leave = Instance_FindById(RValue_ToInt32(made.get()))) {
        customers::CopyLook(self, leave);
        LocalValue mood = game::Value(self, v_mood);
        vhl::Set(leave, v_mood, *mood.get());
        // Passing on the remaining steps keeps the blink rhythm unbroken across the change of
        // instance.
        game::SetAlarm(leave, 0, game::Alarm(self, 0));
        // For this one kind of customer the eye toggle of Alarm 1 and the coins go along as well.
        if (game::Eq(game::Real(self, v_zbon_id), customers::kBeggar)) {
            game::SetAlarm(leave, 1, game::Alarm(self, 1));
            LocalValue coins = game::Value(self, v_coins);
            vhl::Set(leave, v_coins, *coins.get());
        }
    }
    // With the flag back at 0, obj_zbayen's Alarm 0 can draw this place again. A `to` outside 1..5
    // clears nothing.
    const double to = game::Real(self, v_to);
    for (int k = 1; k <= 5; ++k)
        if (game::Eq(to, k)) game::ObjSetQuiet(asset::obj_zbayen, v_p[k - 1], *game::Num(0).get());
    game::Call(b_instance_destroy, self, other);
}

GAME_EVENT(vhl_Object_obj_zbon_Draw_0) {
    VHL_TRACE("vhl_Object_obj_zbon_Draw_0");
    const double x = game::Real(self, v_x), y = game::Real(self, v_y), yy = game::Real(self, v_yy);
    // The head follows half of the breath while the body swells slightly. At yy = -4 the body
    // rises 4, the head sits at y - 6.5 and the scale is 1.02.
    const double h = y - 4.5 + 0.5 * yy, s = 1 - 0.005 * yy;
    // The head also slides towards its tilt, so an angle of 2 moves it 3 pixels to the right.
    const double angle = game::Real(self, v_head_angle), hx = x + 1.5 * angle;
    const double hs = game::Real(self, v_head_scale), mood = game::Real(self, v_mood);
    // The eyes start from the same frame number as the head's mood, shifted by blink.
    const double eyesFrame = mood + game::Real(self, v_blink);
    LocalValue body = game::Value(self, v_body), head = game::Value(self, v_head), eyes = game::Value(self, v_eyes);
    if (game::Eq(game::Real(self, v_glow), 1)) {
        const double gs = game::Real(self, v_glow_scale);
        // Later calls cover earlier ones: first the glow, then black silhouettes, then body, head
        // and eyes in their own colours.
        Draw(self, other, {asset::spr_customer_glow, 0, x, game::Real(self, v_glow_y), gs, gs, 0, kWhite, 0.8});
        // The black copy is raised 2 pixels and widened by the glow_body values, so its edge shows
        // around the body as an outline.
        Draw(self, other,
             {body, 0, x, y - 2 + yy, s + game::Real(self, v_glow_body_x), s + game::Real(self, v_glow_body_y), 0,
              kBlack, 0.8});
        // The head's outline is lowered 2 pixels and turned 0.1 further than the head that covers
        // it.
        Draw(self, other,
             {head, mood, hx, h + 2, hs + game::Real(self, v_glow_head_x), hs + game::Real(self, v_glow_head_y),
              angle + 0.1, kBlack, 0.8});
        // While glowing, all three parts are drawn 0.025 larger than in the plain branch below.
        Draw(self, other, {body, 0, x, y + yy, s + 0.025, s + 0.025, 0, kWhite, 1});
        Draw(self, other, {head, mood, hx, h, hs + 0.025, hs + 0.025, angle, kWhite, 1});
        Draw(self, other, {eyes, eyesFrame, hx, h, hs + 0.025, hs + 0.025, angle, kWhite, 1});
    } else {
        Draw(self, other, {body, 0, x, y + yy, s, s, 0, kWhite, 1});
        Draw(self, other, {head, mood, hx, h, hs, hs, angle, kWhite, 1});
        Draw(self, other, {eyes, eyesFrame, hx, h, hs, hs, angle, kWhite, 1});
    }
}

namespace {
// The four constructor rows must carry the same name and function as the matching NewStruct calls
// above.
const VhlFunction kFunctions[] = {
    VhlFunction{kOrderStruct, reinterpret_cast<void*>(&OrderStruct)},
    VhlFunction{kAngerStruct, reinterpret_cast<void*>(&customers::PlaceStruct<kAngerStruct, &v_to>)},
    VhlFunction{kDessertStruct, reinterpret_cast<void*>(&DessertStruct)},
    VhlFunction{kLeaveStruct, reinterpret_cast<void*>(&customers::PlaceStruct<kLeaveStruct, &v_to>)},
    VHL_FN(vhl_Object_obj_zbon_Create_0),
    VHL_FN(vhl_Object_obj_zbon_Alarm_0),
    VHL_FN(vhl_Object_obj_zbon_Alarm_1),
    VHL_FN(vhl_Object_obj_zbon_Alarm_2),
    VHL_FN(vhl_Object_obj_zbon_Alarm_3),
    VHL_FN(vhl_Object_obj_zbon_Alarm_4),
    VHL_FN(vhl_Object_obj_zbon_Step_1),
    VHL_FN(vhl_Object_obj_zbon_Step_0),
    VHL_FN(vhl_Object_obj_zbon_Other_10),
    VHL_FN(vhl_Object_obj_zbon_Other_11),
    VHL_FN(vhl_Object_obj_zbon_Draw_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
