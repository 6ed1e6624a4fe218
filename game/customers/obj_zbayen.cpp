// obj_zbayen: the customer spawner of a working day. It keeps the day's place record p1..p5 that the
// customers read and clear, sends newcomers to free places at random intervals, checks and sends the
// thief, and plays the hey calls.
#include "game/base/builtins.h"
#include "game/customers/customer_look.h"
#include "game/shell/shell_scripts.h"

namespace {
// Create sets the day's starting odds, clears the places that the current expansion level offers
// and starts the alarms that run the rest. Alarm 0 rearms itself, picks a free place, marks it
// taken and creates the newcomer there; Alarm 2 rolls for the thief and Alarm 1 sends him without
// a roll. The place flags are shared with obj_zbon, which writes his flag back to 0 when he hands
// over to the walk-out. Alarms 1 and 2 both change thief_chance and end by clamping it to 0..1.
int32_t v_day = -1, v_upgrades = -1, v_up_wasa3 = -1, v_up_dont = -1, v_up_heater = -1, v_up_thief = -1,
        v_up_sh7ad = -1, v_wh_ratio = -1, v_vol1 = -1;
// Indexed by place number minus one, so place 4 is v_p[3]. Create clears p4 at levels 1 and 2, and
// p5 at level 2.
int32_t v_p[5] = {-1, -1, -1, -1, -1};
int32_t v_to = -1, v_zbon_count = -1, v_next_zbon_alarm = -1, v_done_learn = -1, v_thief_chance = -1,
        v_sh7ad_chance = -1, v_sh7ad_count = -1, v_last_sound_hey = -1, v_minutes = -1, v_seconds = -1, v_x = -1,
        v_y = -1, v_sprite_index = -1, v_visible = -1;
// Pairs each name with the slot the code reads. A slot left out of this table would keep its
// starting -1 and name no variable.
const VhlVariableLink kVariables[] = {{"day", &v_day},
                                      {"upgrades", &v_upgrades},
                                      {"up_wasa3", &v_up_wasa3},
                                      {"up_dont", &v_up_dont},
                                      {"up_heater", &v_up_heater},
                                      {"up_thief", &v_up_thief},
                                      {"up_sh7ad", &v_up_sh7ad},
                                      {"wh_ratio", &v_wh_ratio},
                                      {"vol1", &v_vol1},
                                      {"p1", &v_p[0]},
                                      {"p2", &v_p[1]},
                                      {"p3", &v_p[2]},
                                      {"p4", &v_p[3]},
                                      {"p5", &v_p[4]},
                                      {"to", &v_to},
                                      {"zbon_count", &v_zbon_count},
                                      {"next_zbon_alarm", &v_next_zbon_alarm},
                                      {"done_learn", &v_done_learn},
                                      {"thief_chance", &v_thief_chance},
                                      {"sh7ad_chance", &v_sh7ad_chance},
                                      {"sh7ad_count", &v_sh7ad_count},
                                      {"last_sound_hey", &v_last_sound_hey},
                                      {"minutes", &v_minutes},
                                      {"seconds", &v_seconds},
                                      {"x", &v_x},
                                      {"y", &v_y},
                                      {"sprite_index", &v_sprite_index},
                                      {"visible", &v_visible}};
using namespace game::builtins;

// One {to: to} constructor per creation site of Alarm 0: day 11, levels 0, 1 and 2.
constexpr char kNewcomer110[] = "vhl_Script____struct___110@vhl_Object_obj_zbayen_Alarm_0";
constexpr char kNewcomer111[] = "vhl_Script____struct___111@vhl_Object_obj_zbayen_Alarm_0";
constexpr char kNewcomer112[] = "vhl_Script____struct___112@vhl_Object_obj_zbayen_Alarm_0";
constexpr char kNewcomer113[] = "vhl_Script____struct___113@vhl_Object_obj_zbayen_Alarm_0";
constexpr const char* kNewcomer[] = {kNewcomer110, kNewcomer111, kNewcomer112, kNewcomer113};
// Must stay in the same order as kNewcomer: CreateNewcomer takes the name and the function with
// one shared index, 0 for day 11 and level + 1 otherwise.
constexpr CompiledRoutine kNewcomerFn[] = {
    customers::PlaceStruct<kNewcomer110, &v_to>, customers::PlaceStruct<kNewcomer111, &v_to>,
    customers::PlaceStruct<kNewcomer112, &v_to>, customers::PlaceStruct<kNewcomer113, &v_to>};
constexpr const char* kTextures = "tg_zbon";
constexpr double kStreetY = 400;
constexpr double kThiefX = 210, kThiefY = 370, kThiefDepth = 260;
// A check without a visit adds 0.015 and a visit costs 0.6, so one visit is paid back by 40 such
// checks.
constexpr double kThiefStep = 0.015, kThiefVisit = 0.6;

// Place draw: the upper bounds of r for places 1..N-1 per expansion level; r above all takes place N.
constexpr double kLevel0[] = {0.15, 0.45};
// The gaps between bounds are the weights: 15%, 20% and 25% for places 1 to 3, and the remaining
// 40% for place 4.
constexpr double kLevel1[] = {0.15, 0.35, 0.6};
constexpr double kLevel2[] = {0.12, 0.28, 0.46, 0.68};

// A visit can push the chance far below zero, for example 0.065 - 0.6 = -0.535, which becomes 0
// here.
void ClampThiefChance(QBObjectBase* self) {
    const double chance = game::Real(self, v_thief_chance);
    if (game::Lt(chance, 0)) vhl::SetReal(self, v_thief_chance, 0);
    if (game::Gt(chance, 1)) vhl::SetReal(self, v_thief_chance, 1);
}

void AddThiefChance(QBObjectBase* self, double d) {
    vhl::SetReal(self, v_thief_chance, game::Real(self, v_thief_chance) + d);
}

// Creates the thief without checking for another one, so both callers test for obj_thief first.
// The chance may be negative on return and needs ClampThiefChance afterwards.
void SendThief(QBObjectBase* self, QBObjectBase* other) {
    game::Call(b_instance_create_depth, self, other, {kThiefX, kThiefY, kThiefDepth, asset::obj_thief});
    AddThiefChance(self, -kThiefVisit);
}

// The place for r at level L (0..2).
int PlaceOf(int level, double r) {
    // The caller must have narrowed level to 0..2, because anything other than 0 or 1 reads the
    // level 2 table.
    const double* bounds = level == 0 ? kLevel0 : level == 1 ? kLevel1 : kLevel2;
    // The number of bounds in the chosen table, one less than the level's places: 2, 3 or 4. It
    // must match the array lengths or the loop reads past the end.
    const int n = level + 2;
    for (int k = 0; k < n; ++k)
        if (game::Lt(r, bounds[k])) return k + 1;
    // No bound was above r, so the last place is meant. At level 0, r = 0.3 gives place 2 and r =
    // 0.5 gives place 3.
    return n + 1;
}

bool Taken(QBObjectBase* self, int place) { return !game::Eq(game::Real(self, v_p[place - 1]), 0); }

void Take(QBObjectBase* self, int place) { vhl::SetReal(self, v_p[place - 1], 1); }

// Two or more places free: weighted draws until a free one comes up; should every draw miss, the
// first free place, as with a single free place.
int ChoosePlace(QBObjectBase* self, QBObjectBase* other, int level, int places, double taken) {
    // At level 0 there are 3 places, so the weighted draw runs with 0 or 1 taken. With 2 taken a
    // single place is left and drawing would be wasted work.
    if (game::Le(taken, places - 2))
        for (int draw = 0; draw < 9999; ++draw) {
            const int k = PlaceOf(level, game::CallReal(b_random, self, other, {1}));
            if (!Taken(self, k)) return k;
        }
    for (int k = 1; k <= places; ++k)
        if (!Taken(self, k)) return k;
    // No place is free. Places are numbered from 1, so 0 can serve as the failure value that Alarm
    // 0 tests.
    return 0;
}

// The caller marks the place with Take itself; this function leaves the flags alone.
void CreateNewcomer(QBObjectBase* self, QBObjectBase* other, int site, double x, int to) {
    LocalValue place = game::NewStruct(kNewcomer[site], kNewcomerFn[site], self, {to});
    // Depth falls as the place number rises, 299 for place 1 and 295 for place 5, so customers of
    // higher places are drawn in front. The struct hands over `to` before the newcomer's Create
    // event runs.
    game::Call(b_instance_create_depth, self, other, {x, kStreetY, 300 - to, asset::obj_zbon_come, place});
}
}  // namespace

GAME_EVENT(vhl_Object_obj_zbayen_Create_0) {
    VHL_TRACE("vhl_Object_obj_zbayen_Create_0");
    const double day = game::GReal(v_day);
    // On day 10 with 5 upgrades this is 540..840 less 30 and 40, so the first customer comes after
    // 470 to 770 steps. Late in the game the floor of 30 takes over.
    double first = game::CallReal(b_irandom_range, self, other, {540, 840}) - 3 * day - 8 * game::GReal(v_upgrades);
    if (game::Lt(first, 30)) first = 30;
    game::SetAlarm(self, 0, first);
    // Loading is requested early so the customer textures are likely ready when Alarm 0 first
    // fires; that event checks the status again.
    if (game::Eq(game::CallReal(b_texturegroup_get_status, self, other, {kTextures}), 0))
        game::Call(b_texturegroup_load, self, other, {kTextures});
    if (game::Eq(day, 1)) {
        // Must follow the SetAlarm above, which it cancels: on day 1 no customer comes until this
        // alarm is set from elsewhere.
        game::SetAlarm(self, 0, -1);
        vhl::SetReal(self, v_done_learn, 0);
    }
    vhl::SetReal(self, v_next_zbon_alarm, 0);
    const double heater = game::GReal(v_up_heater);
    if (game::Gt(game::GReal(v_up_dont), 0) && (game::Eq(heater, 0) || game::Eq(heater, 1)))
        game::Call(b_instance_create_depth, self, other, {0, 0, -13, asset::obj_draw_dont});
    // Places 1 to 3 exist at all levels; the level branches below clear the further ones.
    for (int k = 0; k < 3; ++k) vhl::SetReal(self, v_p[k], 0);
    vhl::SetReal(self, v_zbon_count, 0);

    const double level = game::GReal(v_up_wasa3);
    const double ratio = game::GReal(v_wh_ratio);
    if (game::Lt(level, 2) && game::Lt(ratio, 1.76)) vhl::SetReal(self, v_y, game::Real(self, v_y) - 64);
    if (game::Eq(level, 1)) {
        // At level 1 the shifts add up: 120 normally, and 160 on screens with a ratio above 1.7.
        vhl::SetReal(self, v_x, game::Real(self, v_x) + 120);
        vhl::SetReal(self, v_p[3], 0);
        if (game::Gt(ratio, 1.7)) vhl::SetReal(self, v_x, game::Real(self, v_x) + 40);
    }
    if (game::Eq(level, 2)) {
        vhl::SetReal(self, v_sprite_index, -4);
        vhl::SetReal(self, v_visible, 0);
        vhl::SetReal(self, v_x, 1900);
        vhl::SetReal(self, v_y, 0);
        vhl::SetReal(self, v_p[3], 0);
        vhl::SetReal(self, v_p[4], 0);
    }
    customers::ClearPairFlags(self);

    const double thief = game::GReal(v_up_thief);
    if (game::Eq(thief, 0) || game::Eq(thief, 1)) {
        // On day 10 the starting chance is 0.03 + 0.035 = 0.065. At other up_thief values neither
        // the chance nor Alarm 2 is set up here.
        vhl::SetReal(self, v_thief_chance, 0.03 + 0.0035 * day);
        game::SetAlarm(self, 2, 600);
    }
    if (game::Eq(game::GReal(v_up_sh7ad), 0)) {
        vhl::SetReal(self, v_sh7ad_chance, 0.05 + 0.004 * day);
        vhl::SetReal(self, v_sh7ad_count, game::CallReal(b_irandom_range, self, other, {-10, -4}));
        // Days 11 and 12 overwrite the values just drawn, making the chance certain; day 11 also
        // fixes the count at -10.
        if (game::Eq(day, 11)) {
            vhl::SetReal(self, v_sh7ad_chance, 1);
            vhl::SetReal(self, v_sh7ad_count, -10);
        }
        if (game::Eq(day, 12)) {
            vhl::SetReal(self, v_sh7ad_chance, 1);
            vhl::SetReal(self, v_sh7ad_count, game::CallReal(b_irandom_range, self, other, {-9, -7}));
        }
        // Marks that no hey has been played yet, so Alarm 3 picks its first sound at random.
        vhl::SetReal(self, v_last_sound_hey, -1);
    }
}

// The gates come in a fixed order: closing time, textures, next alarm, then the place. An early
// return before the alarm is set again ends the chain of newcomers.
GAME_EVENT(vhl_Object_obj_zbayen_Alarm_0) {
    VHL_TRACE("vhl_Object_obj_zbayen_Alarm_0");
    const bool open = game::With(self, other, asset::obj_oclock, [&](QBObjectBase* clock) {
        return !(game::Eq(game::Real(clock, v_minutes), 0) && game::Le(game::Real(clock, v_seconds), 7));
    });
    // At 0 minutes and 7 seconds or less the alarm is not set again, so the spawning stops for
    // good unless something else restarts it.
    if (!open) return;

    const double status = game::CallReal(b_texturegroup_get_status, self, other, {kTextures});
    // Below 2 the textures are not loaded yet. The alarm retries in 2 steps while loading runs, or
    // in 15 after a fresh request.
    if (game::Lt(status, 2)) {
        game::SetAlarm(self, 0, 2);
        if (game::Eq(status, 0)) {
            game::SetAlarm(self, 0, 15);
            game::Call(b_texturegroup_load, self, other, {kTextures});
        }
        return;
    }

    const double day = game::GReal(v_day);
    // With day 10 and 5 upgrades, 360..840 loses 15 and 20, giving 325 to 805 steps.
    double next = game::CallReal(b_irandom_range, self, other, {360, 840}) -
                  game::CallReal(b_round, self, other, {1.5 * day}) - 4 * game::GReal(v_upgrades);
    // An alarm of 0 or less would not fire, so the chain would break; 1 keeps it going.
    if (game::Le(next, 0)) next = 1;
    if (game::Eq(day, 1)) next += 300;
    // Set before the place is chosen, so that the returns below leave the next visit scheduled.
    game::SetAlarm(self, 0, next);
    vhl::SetReal(self, v_next_zbon_alarm, game::Alarm(self, 0));

    // The first customer of day 11 goes to place 1 without a draw. The condition holds as long as
    // zbon_count stays 0.
    if (game::Eq(day, 11) && game::Eq(game::Real(self, v_zbon_count), 0)) {
        Take(self, 1);
        CreateNewcomer(self, other, 0, 2000, 1);
        return;
    }

    const double levelValue = game::GReal(v_up_wasa3);
    // Stays -1 when up_wasa3 is none of 0, 1 and 2, which the test below treats like a full shop.
    int level = -1;
    for (int l = 0; l <= 2; ++l)
        if (game::Eq(levelValue, l)) level = l;
    const int places = level + 3;
    // Flags are 0 or 1, so their sum is the number of places in use.
    double taken = 0;
    if (level >= 0)
        for (int k = 1; k <= places; ++k) taken += game::Real(self, v_p[k - 1]);
    // Switches the alarm off rather than polling a full shop. next_zbon_alarm still holds the
    // delay drawn above.
    if (level < 0 || game::Eq(taken, places)) {
        game::SetAlarm(self, 0, -1);
        return;
    }
    const int to = ChoosePlace(self, other, level, places, taken);
    if (to == 0) return;
    Take(self, to);
    CreateNewcomer(self, other, level + 1, level == 2 ? 1930 : 2000, to);
}

// Unlike Alarm 2 this makes no roll: the thief comes at once, or the chance grows by one step if
// he is already here.
GAME_EVENT(vhl_Object_obj_zbayen_Alarm_1) {
    VHL_TRACE("vhl_Object_obj_zbayen_Alarm_1");
    if (game::CallBool(b_instance_exists, self, other, {asset::obj_thief}))
        AddThiefChance(self, kThiefStep);
    else
        SendThief(self, other);
    ClampThiefChance(self);
}

GAME_EVENT(vhl_Object_obj_zbayen_Alarm_2) {
    VHL_TRACE("vhl_Object_obj_zbayen_Alarm_2");
    // Checks come closer together as days pass, 770 steps apart on day 10, but never less than
    // 300.
    double again = 800 - 3 * game::GReal(v_day);
    if (game::Lt(again, 300)) again = 300;
    game::SetAlarm(self, 2, again);
    // Without a flying coin the thief is not sent, and the chance simply builds up.
    if (!game::CallBool(b_instance_exists, self, other, {asset::obj_coin_fly})) {
        AddThiefChance(self, kThiefStep);
    } else {
        const double r = game::CallReal(b_random, self, other, {1});
        // A quarter of the chance is used per check: 0.065 gives about 1.6%, and a full 1 gives
        // 25%.
        if (game::Lt(r, 0.25 * game::Real(self, v_thief_chance))) {
            // A winning roll while a thief is present changes nothing, neither sending a second
            // one nor raising the chance.
            if (!game::CallBool(b_instance_exists, self, other, {asset::obj_thief})) SendThief(self, other);
        } else {
            AddThiefChance(self, kThiefStep);
        }
    }
    ClampThiefChance(self);
}

// After the random first call the two sounds alternate. Create sets last_sound_hey only when
// up_sh7ad is 0, so this alarm relies on that case.
GAME_EVENT(vhl_Object_obj_zbayen_Alarm_3) {
    VHL_TRACE("vhl_Object_obj_zbayen_Alarm_3");
    const double last = game::Real(self, v_last_sound_hey);
    double sound = 0;
    if (game::Eq(last, -1)) sound = game::CallReal(b_choose, self, other, {asset::snd_hey_1, asset::snd_hey_2});
    if (game::Eq(last, 1)) sound = asset::snd_hey_2;
    if (game::Eq(last, 2)) sound = asset::snd_hey_1;
    if (game::Eq(sound, asset::snd_hey_1)) vhl::SetReal(self, v_last_sound_hey, 1);
    if (game::Eq(sound, asset::snd_hey_2)) vhl::SetReal(self, v_last_sound_hey, 2);
    game::Call(b_audio_play_sound, self, other, {sound, 1, false, game::G(v_vol1)});
}

// obj_thief_black sets this alarm to -1 as it starts, so that an old pending stop cannot silence
// its new loop.
GAME_EVENT(vhl_Object_obj_zbayen_Alarm_4) {
    VHL_TRACE("vhl_Object_obj_zbayen_Alarm_4");
    game::Call(b_audio_stop_sound, self, other, {asset::snd_thief_alarm});
}

namespace {
// The constructors are registered under the same names and functions that CreateNewcomer passes to
// NewStruct.
const VhlFunction kFunctions[] = {VhlFunction{kNewcomer110, reinterpret_cast<void*>(kNewcomerFn[0])},
                                  VhlFunction{kNewcomer111, reinterpret_cast<void*>(kNewcomerFn[1])},
                                  VhlFunction{kNewcomer112, reinterpret_cast<void*>(kNewcomerFn[2])},
                                  VhlFunction{kNewcomer113, reinterpret_cast<void*>(kNewcomerFn[3])},
                                  VHL_FN(vhl_Object_obj_zbayen_Create_0),
                                  VHL_FN(vhl_Object_obj_zbayen_Alarm_0),
                                  VHL_FN(vhl_Object_obj_zbayen_Alarm_1),
                                  VHL_FN(vhl_Object_obj_zbayen_Alarm_2),
                                  VHL_FN(vhl_Object_obj_zbayen_Alarm_3),
                                  VHL_FN(vhl_Object_obj_zbayen_Alarm_4)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
