/*
 * Picks the figure of the next customer and runs the eye cycles that go with it. ChooseLook works
 * as a block over the obj_zbayen spawner, which holds the running count, the ids of earlier
 * customers and one flag per pair of ids. Draw tries random ids against that history through
 * Recent, and the result is written back to it before the sprites are looked up by name. Later
 * figures take the finished look over with CopyLook instead of choosing again.
 */
#include "game/customers/customer_look.h"

#include <algorithm>
#include <string>

#include "runner/core/rvalue_string.h"

#include "game/base/builtins.h"

// Stops the build if the asset numbers of the beggar's two eye sprites move from these values.
static_assert(asset::spr_zbon_eyes_37 == 382 && asset::spr_beggar_eyes == 383);

namespace customers {

namespace {
int32_t v_zbon_count = -1, v_zbon_id_ = -1, v_zbon_id = -1, v_sh7ad_chance = -1, v_sh7ad_count = -1, v_up_sh7ad = -1,
        v_day = -1, v_body = -1, v_head = -1, v_eyes = -1, v_blink = -1;
// One flag per pair (1, 2) .. (35, 36): the member chosen last.
int32_t v_double[18] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
const VhlVariableLink kVariables[] = {{"zbon_count", &v_zbon_count},
                                      {"zbon_id_", &v_zbon_id_},
                                      {"zbon_id", &v_zbon_id},
                                      {"sh7ad_chance", &v_sh7ad_chance},
                                      {"sh7ad_count", &v_sh7ad_count},
                                      {"up_sh7ad", &v_up_sh7ad},
                                      {"day", &v_day},
                                      {"body", &v_body},
                                      {"head", &v_head},
                                      {"eyes", &v_eyes},
                                      {"blink", &v_blink},
                                      {"double_1_2", &v_double[0]},
                                      {"double_3_4", &v_double[1]},
                                      {"double_5_6", &v_double[2]},
                                      {"double_7_8", &v_double[3]},
                                      {"double_9_10", &v_double[4]},
                                      {"double_11_12", &v_double[5]},
                                      {"double_13_14", &v_double[6]},
                                      {"double_15_16", &v_double[7]},
                                      {"double_17_18", &v_double[8]},
                                      {"double_19_20", &v_double[9]},
                                      {"double_21_22", &v_double[10]},
                                      {"double_23_24", &v_double[11]},
                                      {"double_25_26", &v_double[12]},
                                      {"double_27_28", &v_double[13]},
                                      {"double_29_30", &v_double[14]},
                                      {"double_31_32", &v_double[15]},
                                      {"double_33_34", &v_double[16]},
                                      {"double_35_36", &v_double[17]}};
using namespace game::builtins;

// Bounds the random search in Draw, so a history that rejects everything cannot hang the game.
constexpr int kTries = 1000;
// A customer's partner is kept away for 7 customers, the same customer for 10.
constexpr int kPartnerWindow = 7;
constexpr int kRepeatWindow = 10;

// Indexed by id - 1: 37 heights, the last one being the beggar's.
const double kGlowY[] = {234, 215, 230, 214, 250, 230, 237, 210, 207, 205, 282, 282, 224, 202, 290, 244, 272, 236, 209,
                         230, 270, 240, 215, 210, 250, 247, 245, 240, 255, 250, 240, 243, 220, 230, 247, 240, 220};

bool Odd(double id) { return int(id) % 2 != 0; }
bool Regular(double id) { return game::Ge(id, 1) && game::Le(id, 36); }
// Ids 1 and 2 share slot 0, 35 and 36 share slot 17. Valid for 1..36 alone: the beggar's 37 would
// land past the end, so callers check with Regular or draw within the range.
int32_t PairFlag(double id) { return v_double[(int(id) - 1) / 2]; }

// Whether one of the last `window` customers before customer `count` had this id.
bool Recent(QBObjectBase* spawner, double count, int window, double id) {
    // Customer 1 has no one before him, and customer 4 has three, so the window is cut to the
    // entries that exist. For customer 20 and a window of 10, entries 10 to 19 are read.
    const int n = std::min(int(count) - 1, window);
    for (int k = n; k >= 1; --k) {
        LocalValue seen = vhl::ReadIndex(spawner, v_zbon_id_, int(count) - k);
        if (game::Eq(RValue_ToReal(seen.get()), id)) return true;
    }
    return false;
}

// Returns an id in 1..36 for customer `count`, whose own history entry must not be needed yet: the
// search looks at earlier entries alone. Within the loop 0 marks a rejected try.
double Draw(QBObjectBase* spawner, QBObjectBase* other, double count) {
    double candidate = 0, last = 0;
    for (int tries = 0; tries < kTries; ++tries) {
        candidate = game::CallReal(b_irandom_range, spawner, other, {1, 36});
        // If this member was the pair's last choice, the other one takes the turn: 5 becomes 6,
        // and 6 becomes 5. The swap stays inside the pair, so the id cannot leave 1..36.
        if (game::Eq(candidate, game::Real(spawner, PairFlag(candidate)))) candidate += Odd(candidate) ? 1 : -1;
        // Kept before the checks below can set the candidate to 0, as it is the answer when the
        // tries run out.
        last = candidate;
        const double partner = candidate + (Odd(candidate) ? 1 : -1);
        // Partners look out for each other: 6 is rejected while 5 is among the last seven
        // customers.
        if (Recent(spawner, count, kPartnerWindow, partner)) candidate = 0;
        if (!game::Eq(candidate, 0) && Recent(spawner, count, kRepeatWindow, candidate)) candidate = 0;
        if (!game::Eq(candidate, 0)) return candidate;
    }
    // Every try failed: id 0 has no sprites, so the last try stands instead.
    return last;
}

double SpriteByName(QBObjectBase* self, QBObjectBase* other, const char* prefix, const RValue& id) {
    LocalValue text = game::Call(b_string, self, other, {id});
    std::string name = prefix;
    // Id 12 with the body prefix gives "spr_zbon_body_12". If the conversion yields no string, the
    // bare prefix is looked up.
    if (RValue_Kind(text.get()) == KIND_STRING) name += RValueString_Text(text->str);
    return game::CallReal(b_asset_get_index, self, other, {name.c_str()});
}
}  // namespace

// Both references are switched by the block: inside it `other` is the customer and `spawner` the
// instance holding the history. The customer's id must therefore be written through `other` there,
// and is read through `self` again afterwards.
void ChooseLook(QBObjectBase*& self, QBObjectBase*& other) {
    game::With(self, other, asset::obj_zbayen, [&](QBObjectBase* spawner) {
        const double count = game::Real(spawner, v_zbon_count) + 1;
        // Raised before the choice, so history entries start at 1 and the first customer finds
        // none to compare with.
        vhl::SetReal(spawner, v_zbon_count, count);
        double candidate = 0;
        const bool beggars = game::Eq(game::GReal(v_up_sh7ad), 0);
        // After a beggar at customer 12 the next one can come at customer 23 at the earliest, and
        // not while the chance is 0.
        if (beggars && game::Gt(game::Real(spawner, v_sh7ad_chance), 0) &&
            game::Gt(count, game::Real(spawner, v_sh7ad_count) + 10)) {
            const double r = game::CallReal(b_random_range, spawner, other, {0, 1});
            if (game::Le(r, game::Real(spawner, v_sh7ad_chance))) {
                candidate = kBeggar;
                // A chance of 0 blocks both the roll above and the growth below, so this function
                // brings no further beggar until the chance is set again elsewhere.
                vhl::SetReal(spawner, v_sh7ad_chance, 0);
                vhl::SetReal(spawner, v_sh7ad_count, count);
            }
        }
        if (game::Eq(candidate, 0) && game::Eq(count, 1))
            candidate = game::CallReal(b_irandom_range, spawner, other, {1, 36});
        else if (game::Eq(candidate, 0) && game::Gt(count, 0))
            candidate = Draw(spawner, other, count);
        // The beggar belongs to no pair and has no flag; the test keeps his id away from PairFlag.
        if (Regular(candidate)) vhl::SetReal(spawner, PairFlag(candidate), candidate);
        // The beggar is recorded too, so he takes up one place in the windows that Recent
        // searches.
        vhl::SetIndex(spawner, v_zbon_id_, int(count), *game::Num(candidate).get());
        vhl::SetReal(other, v_zbon_id, candidate);
        if (beggars && !game::Eq(game::Real(other, v_zbon_id), kBeggar) &&
            game::Gt(game::Real(spawner, v_sh7ad_chance), 0)) {
            // On day 4 every customer who is not a beggar adds 0.011; the cap keeps the chance
            // within the range of the roll.
            double chance = game::Real(spawner, v_sh7ad_chance) + 0.01 + game::GReal(v_day) * 0.00025;
            if (game::Gt(chance, 1)) chance = 1;
            vhl::SetReal(spawner, v_sh7ad_chance, chance);
        }
    });
    LocalValue id = game::Value(self, v_zbon_id);
    vhl::SetReal(self, v_body, SpriteByName(self, other, "spr_zbon_body_", *id.get()));
    vhl::SetReal(self, v_head, SpriteByName(self, other, "spr_zbon_head_", *id.get()));
    vhl::SetReal(self, v_eyes, SpriteByName(self, other, "spr_zbon_eyes_", *id.get()));
}

void ClearPairFlags(QBObjectBase* spawner) {
    // 0 equals no id that Draw can produce, so the first draw from a pair is not swapped.
    for (int32_t flag : v_double) vhl::SetReal(spawner, flag, 0);
}

double GlowY(double zbonId) {
    for (int id = 1; id <= int(std::size(kGlowY)); ++id)
        if (game::Eq(zbonId, id)) return kGlowY[id - 1];
    return 0;
}

// Values alone go across. The alarms behind Blink and ToggleEyes do not, so the next figure has to
// start its own.
void CopyLook(QBObjectBase* from, QBObjectBase* to) {
    for (int32_t id : {v_zbon_id, v_body, v_head, v_eyes, v_blink}) {
        LocalValue v = game::Value(from, id);
        vhl::Set(to, id, *v.get());
    }
}

// The alarm set here is how long the state just entered will last: 3 holds for 6 to 15 steps, 0
// for 30 to 200. With another value in blink no alarm is armed and the cycle stops.
void Blink(QBObjectBase* self, QBObjectBase* other) {
    const double blink = game::Real(self, v_blink);
    if (game::Eq(blink, 0)) {
        game::SetAlarm(self, 0, game::CallReal(b_irandom_range, self, other, {6, 15}));
        vhl::SetReal(self, v_blink, 3);
    } else if (game::Eq(blink, 3)) {
        game::SetAlarm(self, 0, game::CallReal(b_irandom_range, self, other, {30, 200}));
        vhl::SetReal(self, v_blink, 0);
    }
}

void ToggleEyes(QBObjectBase* self, QBObjectBase* other) {
    // Armed again for every customer, but eyes other than the beggar's two sprites match neither
    // test and stay as they are.
    game::SetAlarm(self, 1, game::CallReal(b_irandom_range, self, other, {45, 150}));
    const double eyes = game::Real(self, v_eyes);
    if (game::Eq(eyes, asset::spr_beggar_eyes))
        vhl::SetReal(self, v_eyes, asset::spr_zbon_eyes_37);
    else if (game::Eq(eyes, asset::spr_zbon_eyes_37))
        vhl::SetReal(self, v_eyes, asset::spr_beggar_eyes);
}

namespace {
const GameCodeRegistrar kRegistrar({nullptr, 0, GAME_ROWS(kVariables), nullptr, 0});
}  // namespace

}  // namespace customers
