// obj_shop_box user event 0: the card's refresh. From the item and its level it picks the text level
// to describe and whether the buy button is offered, prices the dessert, starts the spoken
// description (unless muted) with the shop's loop ducked under it, and fills the lines through the
// description script of the language in force.
#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "content/asset_indices.h"
#include "game/base/builtins.h"
#include "game/shell/shell_scripts.h"
#include "game/shop/scr_stop_reading.h"
#include "game/upgrade_texts/upgrade_scripts.h"
#include "game/base/game_report.h"
#include "runner/core/rvalue_string.h"

namespace {
// Refreshes a card in one pass: Choose turns the item number and upgrade levels into a Choice,
// whose level then names both the voice asset and the text key, while inform sets the card's frame
// and shifts its two lines. For the dessert, Choose also writes the price to the card. Scales and
// offsets are reset before the language's script runs and the shift follows it, so repeated
// refreshes of one card do not add up.
int32_t v_image_index = -1, v_is = -1, v_t = -1, v_snd_read = -1, v_scale1 = -1, v_scale2 = -1, v_y1 = -1,
        v_y2 = -1, v_price = -1, v_price_scale = -1, v_read_mute = -1, g_lang = -1, g_upgrades = -1, g_vol1 = -1,
        g_vol3 = -1;
// The value indexes both kLevelNames and g_level, so a new entry goes before kLevels and at the
// same place in the names. It is not the item number: Knife is 18 here, while Choose reads it for
// item 20.
enum Level { Cola, Kibbeh, Fryer, Patata, Heater, Fries, Debs, Bread, Juice, Paket, Fill, Cup, Dont, Man, Wasa3, Bg,
             Basbousa, Thief, Knife, Sh7ad, kLevels };
const char* const kLevelNames[kLevels] = {"up_cola",  "up_kibbeh", "up_fryer", "up_patata", "up_heater", "up_fries",
                                          "up_debs",  "up_bread",  "up_juice", "up_paket",  "up_fill",   "up_cup",
                                          "up_dont",  "up_man",    "up_wasa3", "up_bg",     "up_basbousa",
                                          "up_thief", "up_knife",  "up_sh7ad"};
int32_t g_level[kLevels];

std::vector<VhlVariableLink> Variables() {
    std::vector<VhlVariableLink> links = {
        {"image_index", &v_image_index}, {"is", &v_is}, {"t", &v_t}, {"snd_read", &v_snd_read},
        {"scale1", &v_scale1}, {"scale2", &v_scale2}, {"y1", &v_y1}, {"y2", &v_y2}, {"price", &v_price},
        {"price_scale", &v_price_scale}, {"read_mute", &v_read_mute}, {"lang", &g_lang},
        {"upgrades", &g_upgrades}, {"vol1", &g_vol1}, {"vol3", &g_vol3}};
    for (int i = 0; i < kLevels; ++i) {
        g_level[i] = -1;
        links.push_back({kLevelNames[i], &g_level[i]});
    }
    return links;
}
// Must be defined above kRegistrar: objects in one source file are initialised in order of
// definition, and the registrar takes this vector's pointer and size.
const std::vector<VhlVariableLink> kVariables = Variables();

using namespace game::builtins;

// The language's description script and the offsets of lines 1 and 2 it starts from.
struct Language {
    decltype(&vhl_Script_scr_read_english) script;
    double y1, y2;
};
// Indexed by the value of lang, so the order of rows is fixed: 0 is Arabic, 1 English, 13
// Indonesian. The loop in the refresh spells out the same 14.
const Language kLanguages[14] = {
    {vhl_Script_scr_read_arabic, -37, 23},     {vhl_Script_scr_read_english, -42, 18},
    {vhl_Script_scr_read_spanish, -42, 18},    {vhl_Script_scr_read_french, -42, 18},
    {vhl_Script_scr_read_portuguese, -42, 18}, {vhl_Script_scr_read_german, -42, 18},
    {vhl_Script_scr_read_italian, -42, 18},    {vhl_Script_scr_read_turkish, -42, 18},
    {vhl_Script_scr_read_hindi, -40, 20},      {vhl_Script_scr_read_russian, -40, 16},
    {vhl_Script_scr_read_chinese, -44, 18},    {vhl_Script_scr_read_japanese, -44, 18},
    {vhl_Script_scr_read_korean, -44, 18},     {vhl_Script_scr_read_indonesian, -42, 18}};

struct Choice {
    double level = 0;  // 0: a level the item's row does not know (an edited save); no key has it
    bool inform = false;  // image_index 1: no buy button
};

// The text level and whether the card only informs, by item. L is the item's level.
Choice Choose(double item, QBObjectBase* self) {
    auto L = [](Level l) { return game::GReal(g_level[l]); };
    auto capped = [](double level, double top) { return std::min(level, top); };
    using game::Eq;
    Choice c;
    // Example for cola (plus 2, top 3, full 2): level -1 gives text 1, 0 gives 2, 1 gives 3, and 2
    // gives min(4, 3) = 3 with the buy button gone.
    auto row = [&](Level l, double plus, double top, double full) {
        c.level = capped(L(l) + plus, top);
        c.inform = Eq(L(l), full);
    };
    // For levels with two texts: -1 gives 1 and 0 gives 2, and orMore lets higher levels share
    // text 2. Other levels leave 0. A negative full makes the card inform at any level.
    auto pair = [&](Level l, double full, bool orMore) {
        const double v = L(l);
        if (Eq(v, -1)) c.level = 1;
        if (orMore ? game::Ge(v, 0) : Eq(v, 0)) c.level = 2;
        c.inform = full < 0 || Eq(v, full);
    };
    // A fractional item becomes -1 and falls to default, which leaves level 0 and the buy button
    // on.
    const int n = Eq(item, std::nearbyint(item)) ? int(std::nearbyint(item)) : -1;
    switch (n) {
        case 0: row(Cola, 2, 3, 2); break;
        case 1: pair(Kibbeh, 0, false); break;
        case 2: row(Fryer, 1, 2, 2); break;
        case 3: row(Patata, 1, 2, 2); break;
        case 4: row(Heater, 2, 3, 2); break;
        case 5: row(Fries, 2, 3, 2); break;
        case 6: row(Debs, 2, 2, 1); break;
        case 7: c.level = 1, c.inform = Eq(L(Bread), 1); break;
        case 8: c.level = 1, c.inform = Eq(L(Juice), 0); break;
        case 9: row(Paket, 1, 2, 2); break;
        case 10: row(Fill, 1, 2, 2); break;
        case 11: {
            const double cup = L(Cup);
            // The cola's level is tested first: while it is -1 the card shows text 1 without a buy
            // button, whatever the cup's own level.
            if (Eq(L(Cola), -1)) {
                c.level = 1;
                c.inform = true;
            } else {
                if (Eq(cup, 0)) c.level = 2;
                if (game::Ge(cup, 1)) c.level = 3;
                c.inform = Eq(cup, 2);
            }
            break;
        }
        case 12: row(Dont, 1, 2, 2); break;
        case 13: c.level = 1, c.inform = Eq(L(Man), 1); break;
        case 14: c.level = L(Wasa3) + 1, c.inform = Eq(L(Wasa3), 2); break;
        case 15: c.level = L(Bg) + 1, c.inform = Eq(L(Bg), 2); break;
        case 16: {
            c.level = L(Basbousa) + 2;
            const double upgrades = game::GReal(g_upgrades);
            double price = 8;
            // The thresholds ascend and the first match ends the loop: 12 upgrades pass 5 and 10,
            // stop at 15 and cost 4; above 30 the initial 8 stays.
            for (const auto& [most, p] : {std::pair{5.0, 2.0}, {10.0, 3.0}, {15.0, 4.0}, {20.0, 5.0}, {25.0, 6.0}, {30.0, 7.0}})
                if (game::Le(upgrades, most)) {
                    price = p;
                    break;
                }
            vhl::SetReal(self, v_price, price);
            vhl::SetReal(self, v_price_scale, 1);
            break;
        }
        // The extra test must follow row, which overwrites inform: at -1 the card shows text 1 and
        // offers no buy button.
        case 17: row(Thief, 2, 3, 2), c.inform = c.inform || Eq(L(Thief), -1); break;
        case 18: pair(Thief, -1, true); break;
        case 19: pair(Sh7ad, -1, false); break;
        case 20: row(Knife, 1, 2, 2); break;
        case 21: c.level = 1, c.inform = true; break;
        default: break;
    }
    return c;
}

// string() of a number, as game code writes it into a name.
std::string Number(QBObjectBase* self, QBObjectBase* other, double v) {
    LocalValue text = game::Call(b_string, self, other, {v});
    return RValueString_Text(text->str);
}
}  // namespace

GAME_EVENT(vhl_Object_obj_shop_box_Other_10) {
    VHL_TRACE("vhl_Object_obj_shop_box_Other_10");
    const double lang = game::GReal(g_lang), item = game::Real(self, v_is);
    const Choice c = Choose(item, self);
    vhl::SetReal(self, v_image_index, c.inform ? 1 : 0);

    // Runs before snd_read is replaced and the new voice starts, so the script acts on what the
    // previous description left.
    game::Run(vhl_Script_scr_stop_reading, self, other);
    // string() writes a whole number without decimals, so language 1, item 3 and level 2 give
    // snd_read_1_3_2.
    const std::string voice = "snd_read_" + Number(self, other, lang) + "_" + Number(self, other, item) + "_" +
                              Number(self, other, c.level);
    LocalValue sound = game::Call(b_asset_get_index, self, other, {voice.c_str()});
    // Stored even when the shop is muted or the name is unknown; asset_get_index gives -1 for a
    // missing name, which the test below relies on.
    vhl::Set(self, v_snd_read, *sound.get());
    if (game::Eq(game::ObjReal(asset::obj_shop, v_read_mute), 0)) {
        // A voice the game data lacks is not played: the loop stays up and nothing waits for it.
        if (RValue_ToReal(sound.get()) < 0) {
            static std::set<std::string> told;
            if (told.insert(voice).second) Game_Report("voice missing", voice + ": no such sound, the card stays silent");
        } else {
            game::Call(b_audio_play_sound, self, other, {sound, 2, false, game::GReal(g_vol1)});
            // Fades the loop over 250 ms to a tenth of vol3, so 0.8 leads to 0.08.
            game::Call(b_audio_sound_gain, self, other, {asset::snd_shop_loop, game::GReal(g_vol3) * 0.1, 250});
            game::With(self, other, asset::obj_shop, [](QBObjectBase* shop) { game::SetAlarm(shop, 0, 2); });
        }
    }

    vhl::SetString(self, v_t, ("t_" + Number(self, other, item) + "_" + Number(self, other, c.level)).c_str());
    vhl::SetReal(self, v_scale1, 1);
    vhl::SetReal(self, v_scale2, 1);
    vhl::SetReal(self, v_y1, -42);
    vhl::SetReal(self, v_y2, 18);
    for (int n = 0; n < 14; ++n)
        if (game::Eq(lang, n)) {
            // Rows 1 to 7 hold the same -42 and 18 as the defaults set above, so their offsets are
            // not copied; a different offset for one of them needs this test widened too.
            if (n == 0 || n >= 8) {
                vhl::SetReal(self, v_y1, kLanguages[n].y1);
                vhl::SetReal(self, v_y2, kLanguages[n].y2);
            }
            game::Run(kLanguages[n].script, self, other);
        }
    // Comes after the script because it moves whatever offsets the script left: an untouched -42
    // and 18 become -30 and 30, so the lines sit lower on a card without the button.
    if (c.inform) {
        vhl::SetReal(self, v_y1, game::Real(self, v_y1) + 12);
        vhl::SetReal(self, v_y2, game::Real(self, v_y2) + 12);
    }
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_obj_shop_box_Other_10)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), kVariables.data(), int(kVariables.size()), nullptr, 0});
}  // namespace
