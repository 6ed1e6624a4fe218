// obj_shop: the shop's controller. Every entry into the shop makes it anew, so the prices, the
// wide/tall-screen offsets and the press scales are rebuilt from the globals each time; the other shop
// objects read them by object. Its alarms start the background loop, restore it after a read-out,
// play the late purchase thud and perform the delayed save; its Step relaxes the pressed pictures.
#include <cmath>

#include "content/asset_indices.h"
#include "game/base/builtins.h"
#include "game/shell/shell_scripts.h"

namespace {
int32_t v_read_mute = -1, v_wid = -1, v_wid2 = -1, v_hei2 = -1, v_x_knife = -1, v_index_juice = -1, v_snd_read = -1,
        v_pressed = -1, v_visible = -1, v_head1_text = -1, v_head2_text = -1;
int32_t g_width = -1, g_height = -1, g_up_thief = -1, g_up_sh7ad = -1, g_lang = -1, g_up_basbousa = -1,
        g_basbousas = -1, g_thisisos = -1, g_vol1 = -1, g_vol3 = -1;

// A price: its own numbers for each platform, or (other 0) its base times the platform factor.
struct Price {
    const char* name;
    double base, other;
    int32_t id = -1;
};
// In the order Create sets them.
Price kPrices[] = {
    {"price_juice", 150, 200}, {"price_patata_1", 150, 200}, {"price_heater_1", 250, 350},
    {"price_fill_1", 250, 350}, {"price_cola_1", 350, 0}, {"price_knife_1", 350, 0},
    {"price_kibbeh", 500, 0}, {"price_basbousa", 500, 0}, {"price_bread", 650, 0},
    {"price_debs_1", 650, 0}, {"price_paket_1", 800, 0}, {"price_cup_1", 800, 0},
    {"price_thief_1", 1000, 0}, {"price_fryer_1", 1000, 0}, {"price_bg_1", 1200, 0},
    {"price_fries_1", 1200, 0}, {"price_man", 1400, 0}, {"price_cola_2", 1400, 0},
    {"price_heater_2", 1600, 0}, {"price_patata_2", 1600, 0}, {"price_wasa3_1", 1850, 0},
    {"price_debs_2", 1850, 0}, {"price_fill_2", 2100, 0}, {"price_cup_2", 2100, 0},
    {"price_paket_2", 2400, 0}, {"price_knife_2", 2400, 0}, {"price_fries_2", 2700, 0},
    {"price_heater_3", 2700, 0}, {"price_dont_1", 3100, 0}, {"price_thief_2", 3100, 0},
    {"price_bg_2", 3500, 0}, {"price_cola_3", 3500, 0}, {"price_wasa3_2", 4000, 0},
    {"price_fries_3", 4000, 0}, {"price_dont_2", 4500, 0}, {"price_fryer_2", 4500, 0},
};

// A picture's press scale: where it rests and how fast it comes back (shrink 0: never above rest).
struct PressScale {
    const char* name;
    double rest, grow, shrink;
    int32_t id = -1;
};
// In the item table's order, which is the order Step relaxes them in.
PressScale kScales[] = {
    {"scale_cola", 1, 0.02, 0.02},     {"scale_kibbeh", 1, 0.03, 0.02}, {"scale_fryer", 1, 0.02, 0.02},
    {"scale_patata", 1, 0.03, 0.02},   {"scale_heater", 1, 0.02, 0.02}, {"scale_fries", 1, 0.03, 0.02},
    {"scale_debs", 1, 0.03, 0.02},     {"scale_bread", 1, 0.03, 0.02},  {"scale_juice", 1, 0.03, 0.02},
    {"scale_paket", 1, 0.03, 0.02},    {"scale_fill", 1, 0.03, 0.02},   {"scale_cup", 1, 0.03, 0.02},
    {"scale_dont", 1, 0.03, 0.02},     {"scale_man", 1, 0.015, 0.01},   {"scale_knife", 1, 0.035, 0.02},
    {"scale_wasa3", 1, 0.03, 0.02},    {"scale_bg", 1, 0.03, 0.01},     {"scale_basbousa", 0.6, 0.02, 0.01},
    {"scale_thief", 1, 0.035, 0},      {"scale_head1", 1, 0.03, 0.02},  {"scale_head2", 1, 0.03, 0.02},
    {"scale_youtube", 1, 0.03, 0.02},
};

std::vector<VhlVariableLink> Variables() {
    std::vector<VhlVariableLink> links = {
        {"read_mute", &v_read_mute}, {"wid", &v_wid}, {"wid2", &v_wid2}, {"hei2", &v_hei2},
        {"x_knife", &v_x_knife}, {"index_juice", &v_index_juice}, {"snd_read", &v_snd_read},
        {"pressed", &v_pressed}, {"visible", &v_visible}, {"head1_text", &v_head1_text},
        {"head2_text", &v_head2_text}, {"width", &g_width}, {"height", &g_height},
        {"up_thief", &g_up_thief}, {"up_sh7ad", &g_up_sh7ad}, {"lang", &g_lang},
        {"up_basbousa", &g_up_basbousa}, {"basbousas", &g_basbousas}, {"thisisos", &g_thisisos},
        {"vol1", &g_vol1}, {"vol3", &g_vol3}};
    for (Price& p : kPrices) links.push_back({p.name, &p.id});
    for (PressScale& s : kScales) links.push_back({s.name, &s.id});
    return links;
}
const std::vector<VhlVariableLink> kVariables = Variables();

using namespace game::builtins;

// round() of game code: a half goes to the even neighbour.
double RoundEven(double v) { return std::nearbyint(v); }

void PlayThud(QBObjectBase* self, QBObjectBase* other) {
    game::Call(b_audio_play_sound, self, other, {asset::snd_shop_thud, 1, false, game::GReal(g_vol1)});
}
}  // namespace

GAME_EVENT(vhl_Object_obj_shop_Create_0) {
    VHL_TRACE("vhl_Object_obj_shop_Create_0");
    vhl::SetReal(self, v_read_mute, 0);
    game::SetAlarm(self, 9, 4);
    game::SetAlarm(self, 3, 10);

    double wid = 0, wid2 = 0, hei2 = 0;
    if (game::Gt(game::GReal(g_width), 1600)) {
        wid = std::min(RoundEven((game::GReal(g_width) - 1600) * 0.15), 40.0);
        wid2 = std::min(RoundEven((game::GReal(g_width) - 1600) * 0.5), 100.0);
    }
    if (game::Gt(game::GReal(g_height), 780)) hei2 = RoundEven((game::GReal(g_height) - 780) * 0.2);
    vhl::SetReal(self, v_wid, wid);
    vhl::SetReal(self, v_wid2, wid2);
    vhl::SetReal(self, v_hei2, hei2);

    // The days-left labels are drawn only while an item is time-locked; only then is a font needed.
    if (game::Eq(game::GReal(g_up_thief), -1) || game::Eq(game::GReal(g_up_sh7ad), -1))
        game::Run(vhl_Script_scr_set_font, self, other);
    vhl::SetReal(self, v_index_juice, game::Eq(game::GReal(g_lang), 0) ? 0 : 1);
    for (const PressScale& s : kScales) vhl::SetReal(self, s.id, s.rest);
    vhl::SetReal(self, v_x_knife, 0);
    // A label's script leaves its text as it was for a count no wording covers; drawn while the
    // item is locked, an unset text would stop the game.
    vhl::SetString(self, v_head1_text, "");
    vhl::SetString(self, v_head2_text, "");

    // The refresh runs before the prices exist: it needs only the levels.
    game::Call(b_event_user, self, other, {0});
    if (game::Eq(game::GReal(g_up_basbousa), 0) && game::Eq(game::GReal(g_basbousas), 0))
        game::Call(b_instance_create_depth, self, other,
                   {484 + game::Real(self, v_x_knife), 460, -50, asset::obj_hint_basbousa_2});

    const bool other_platform = !game::Eq(game::GReal(g_thisisos), 0);
    const double factor = other_platform ? 1.5 : 1;
    for (const Price& p : kPrices)
        vhl::SetReal(self, p.id, p.other > 0 ? (other_platform ? p.other : p.base) : p.base * factor);
}

GAME_EVENT(vhl_Object_obj_shop_Alarm_0) {
    VHL_TRACE("vhl_Object_obj_shop_Alarm_0");
    bool busy = false;
    if (game::CallBool(b_instance_exists, self, other, {asset::obj_shop_box})) {
        LocalValue sound = game::ObjRead(asset::obj_shop_box, v_snd_read);
        busy = game::CallBool(b_audio_is_playing, self, other, {sound});
    }
    busy = busy || game::CallBool(b_audio_is_playing, self, other, {asset::snd_shop_buy}) ||
           !game::Eq(game::ObjReal(asset::obj_shop_back, v_pressed), 0);
    if (busy) {
        game::SetAlarm(self, 0, 1);
        return;
    }
    game::Call(b_audio_sound_gain, self, other, {asset::snd_shop_loop, game::GReal(g_vol3) * 0.5, 500});
}

GAME_EVENT(vhl_Object_obj_shop_Alarm_1) {
    VHL_TRACE("vhl_Object_obj_shop_Alarm_1");
    game::Run(vhl_Script_scr_vibrate_custom, self, other, {1300, 60});
    PlayThud(self, other);
}

GAME_EVENT(vhl_Object_obj_shop_Alarm_2) {
    VHL_TRACE("vhl_Object_obj_shop_Alarm_2");
    game::Run(vhl_Script_scr_game_save, self, other);
}

GAME_EVENT(vhl_Object_obj_shop_Alarm_3) {
    VHL_TRACE("vhl_Object_obj_shop_Alarm_3");
    game::Call(b_audio_play_sound, self, other, {asset::snd_shop_loop, 4, true});
    game::Call(b_audio_sound_gain, self, other, {asset::snd_shop_loop, 0, 0});
    game::Call(b_audio_sound_gain, self, other, {asset::snd_shop_loop, game::GReal(g_vol3) * 0.5, 500});
}

GAME_EVENT(vhl_Object_obj_shop_Alarm_4) {
    VHL_TRACE("vhl_Object_obj_shop_Alarm_4");
    PlayThud(self, other);
}

GAME_EVENT(vhl_Object_obj_shop_Alarm_9) {
    VHL_TRACE("vhl_Object_obj_shop_Alarm_9");
    (void)other;
    vhl::SetReal(self, v_visible, 1);
}

GAME_EVENT(vhl_Object_obj_shop_Step_0) {
    VHL_TRACE("vhl_Object_obj_shop_Step_0");
    (void)other;
    for (const PressScale& s : kScales)
        if (game::Lt(game::Real(self, s.id), s.rest)) vhl::SetReal(self, s.id, game::Real(self, s.id) + s.grow);
    for (const PressScale& s : kScales)
        if (s.shrink > 0 && game::Gt(game::Real(self, s.id), s.rest))
            vhl::SetReal(self, s.id, game::Real(self, s.id) - s.shrink);
}

namespace {
const VhlFunction kFunctions[] = {
    VHL_FN(vhl_Object_obj_shop_Create_0), VHL_FN(vhl_Object_obj_shop_Alarm_0), VHL_FN(vhl_Object_obj_shop_Alarm_1),
    VHL_FN(vhl_Object_obj_shop_Alarm_2),  VHL_FN(vhl_Object_obj_shop_Alarm_3), VHL_FN(vhl_Object_obj_shop_Alarm_4),
    VHL_FN(vhl_Object_obj_shop_Alarm_9),  VHL_FN(vhl_Object_obj_shop_Step_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), kVariables.data(), int(kVariables.size()), nullptr, 0});
}  // namespace
