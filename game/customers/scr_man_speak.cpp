// scr_man_speak: run as the cook's head, he says one voice line of the player's language, avoiding
// the lines he said last (ten in language 0, four in the others), and moves his mouth until six steps
// before the line ends.
#include <cmath>
#include <string>

#include "game/base/builtins.h"
#include "game/base/global_script.h"
#include "game/customers/cook_scripts.h"
#include "runner/core/rvalue_string.h"

namespace {
int32_t v_lang = -1, v_vol1 = -1, v_snd = -1, v_image_index = -1, v_last_kalam_feedme = -1;
int32_t v_last_kalam[10] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
const VhlVariableLink kVariables[] = {
    {"lang", &v_lang}, {"vol1", &v_vol1}, {"snd", &v_snd}, {"image_index", &v_image_index},
    {"last_kalam_feedme", &v_last_kalam_feedme}, {"last_kalam_1", &v_last_kalam[0]},
    {"last_kalam_2", &v_last_kalam[1]}, {"last_kalam_3", &v_last_kalam[2]}, {"last_kalam_4", &v_last_kalam[3]},
    {"last_kalam_5", &v_last_kalam[4]}, {"last_kalam_6", &v_last_kalam[5]}, {"last_kalam_7", &v_last_kalam[6]},
    {"last_kalam_8", &v_last_kalam[7]}, {"last_kalam_9", &v_last_kalam[8]}, {"last_kalam_10", &v_last_kalam[9]}};
using namespace game::builtins;

std::string Whole(double n) { return std::to_string(static_cast<long long>(std::llround(n))); }

// A line number none of the last `memory` ones; after 100 misses the last draw stands.
template <class Draw>
double Fresh(QBObjectBase* head, int memory, Draw draw) {
    double k = 0;
    for (int tries = 0; tries < 100; ++tries) {
        k = draw();
        bool said = false;
        for (int n = 0; n < memory; ++n) said = said || game::Eq(game::Real(head, v_last_kalam[n]), k);
        if (!said) break;
    }
    for (int n = memory - 1; n > 0; --n) vhl::SetReal(head, v_last_kalam[n], game::Real(head, v_last_kalam[n - 1]));
    vhl::SetReal(head, v_last_kalam[0], k);
    return k;
}

// Language 0: lines 1-20 and the feed-me pair 21/22, which alternates after its first random pick.
std::string ArabicLine(QBObjectBase* head, QBObjectBase* other) {
    double k = Fresh(head, 10, [&] { return game::CallReal(b_irandom_range, head, other, {1, 21}); });
    if (game::Eq(k, 21)) {
        const double last = game::Real(head, v_last_kalam_feedme);
        if (game::Eq(last, 0)) k = game::CallReal(b_choose, head, other, {21, 22});
        else if (game::Eq(last, 1)) k = 22;
        else if (game::Eq(last, 2)) k = 21;
        vhl::SetReal(head, v_last_kalam_feedme, k - 20);
    }
    return "snd_man_0_" + Whole(k);
}

// Languages 1-13: lines 1-7 in two takes, line 8 (kept as 26) in one.
std::string OtherLine(QBObjectBase* head, QBObjectBase* other, const std::string& lang) {
    const double k = Fresh(head, 4, [&] {
        double n = game::CallReal(b_irandom_range, head, other, {1, 26});
        if (!game::Eq(n, 26)) n = game::CallReal(b_irandom_range, head, other, {1, 7});
        return n;
    });
    if (game::Eq(k, 26)) return "snd_man_" + lang + "_8";
    LocalValue take = game::Call(b_choose, head, other, {"_a", "_b"});
    return "snd_man_" + lang + RValueString_Text(take->str) + Whole(k);
}
}  // namespace

GAME_SCRIPT(vhl_Script_scr_man_speak) {
    VHL_TRACE("vhl_Script_scr_man_speak");
    (void)argc, (void)args;
    const double lang = game::GReal(v_lang);
    const std::string name = game::Eq(lang, 0) ? ArabicLine(self, other) : OtherLine(self, other, Whole(lang));
    const double snd = game::CallReal(b_asset_get_index, self, other, {name.c_str()});
    vhl::SetReal(self, v_snd, snd);
    // A line the data lacks is skipped: no sound to play and no length to time the mouth by.
    if (game::Lt(snd, 0)) {
        vhl::SetReal(self, v_image_index, 0);
        game::SetAlarm(self, 7, -1);
        game::SetAlarm(self, 8, -1);
        return result;
    }
    const double length = game::CallReal(b_audio_sound_length, self, other, {snd});
    game::Call(b_audio_play_sound, self, other, {snd, 2, false, game::GReal(v_vol1)});
    game::SetAlarm(self, 7, 5);
    double end = game::CallReal(b_game_get_speed, self, other, {0}) * length - 6;
    // A line shorter than six steps still closes the mouth (an alarm below 1 would never fire).
    if (game::Lt(end, 1)) end = 1;
    game::SetAlarm(self, 8, end);
    vhl::SetReal(self, v_image_index, game::CallReal(b_choose, self, other, {1, 2, 3, 4, 5, 5, 6, 6}));
    return result;
}

GAME_GLOBAL_SCRIPT(scr_man_speak);

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Script_scr_man_speak)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
