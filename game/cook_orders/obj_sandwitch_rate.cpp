// obj_sandwitch_rate: the percentage that pops up over a sandwich a customer takes. The raw rating is
// scaled to the upgrades owned, clamped and rounded, drawn in its band's colour with an outline and a
// shadow; a perfect one gets its own sound. It rises and grows, then speeds up, fades and is gone.
#include "game/base/builtins.h"
#include "game/base/self_values.h"
#include "game/day_clock_end_pause/prize_label.h"

namespace {
// Turns a raw rating into a shown percentage once, in Create, and then only animates it. Create
// also picks the band, which gives the colour and the length of the first phase, and sets either
// alarm 1 or alarm 2 for the sound. Alarm 0 ends the first phase by setting dele, which Step reads
// to switch from the slow rise to the quick fade that destroys the object. Draw uses whatever
// rate, col, scale and alpha hold at that moment.
int32_t v_rate = -1, v_dele = -1, v_alpha = -1, v_scale = -1, v_y_add = -1, v_font = -1, v_col = -1, v_y = -1,
        v_x = -1, v_thisisos = -1, v_up_debs = -1, v_up_heater = -1, v_day = -1, v_vol1 = -1;
const VhlVariableLink kVariables[] = {{"rate", &v_rate},       {"dele", &v_dele},         {"alpha", &v_alpha},
                                      {"scale", &v_scale},     {"y_add", &v_y_add},       {"font", &v_font},
                                      {"col", &v_col},         {"y", &v_y},               {"x", &v_x},
                                      {"thisisos", &v_thisisos}, {"up_debs", &v_up_debs}, {"up_heater", &v_up_heater},
                                      {"day", &v_day},         {"vol1", &v_vol1}};
using namespace game::builtins;

constexpr char kEffectsStruct[] = "vhl_Script____struct___740@vhl_Object_obj_sandwitch_rate_Create_0";
constexpr const char* kEffectNames[] = {"outlineEnable",     "outlineDistance",    "outlineColour",
                                        "outlineAlpha",      "dropShadowEnable",   "dropShadowSoftness",
                                        "dropShadowOffsetX", "dropShadowOffsetY",  "dropShadowAlpha"};
constexpr double kRatingFont = 7, kTopY = 300;

// The colour and the showing time of each band, from the top band down.
struct Band {
    double from, colour, steps;
};
// The search takes the first band whose from is reached, so the order must stay descending. A rate
// of 73 lands in the 70 band and shows for 70 steps. The last two bands share a colour and differ
// only in time.
constexpr Band kBands[] = {{100, 60160, 60}, {90, 63974, 60}, {80, 53241, 65}, {70, 35065, 70},
                           {60, 21497, 75},  {50, 239, 80},   {-1, 239, 85}};

RValue* EffectsStruct(QBObjectBase* self, QBObjectBase*, RValue* result, int argc, RValue** args) {
    VHL_TRACE(kEffectsStruct);
    // Names and arguments are paired by position, so the value list given to NewStruct must keep
    // the order of kEffectNames.
    for (int i = 0; i < int(std::size(kEffectNames)); ++i) game::SetMember(self, kEffectNames[i], vhl::Arg(argc, args, i));
    return result;
}

// The raw rating over what the owned cooking upgrades make possible.
double UpgradeFactor() {
    // A level above -1 counts as owned. The factors are about 1 / 1.28 with both upgrades, 1 /
    // 1.02 with debs alone, 1 / 1.1 with heater alone and 1 / 0.84 with neither, so a raw 128,
    // 102, 110 or 84 comes out as 100.
    const bool debs = game::Gt(game::GReal(v_up_debs), -1), heater = game::Gt(game::GReal(v_up_heater), -1);
    if (debs) return heater ? 0.78125 : 0.980392;
    return heater ? 0.90909 : 1.190476;
}

using game::self_values::Add;
}  // namespace

GAME_EVENT(vhl_Object_obj_sandwitch_rate_Create_0) {
    VHL_TRACE("vhl_Object_obj_sandwitch_rate_Create_0");
    if (!game::Eq(game::GReal(v_thisisos), 0)) Add(self, v_y, -30);
    // This limit comes after the shift of 30, so a shifted label can't start above 300 either: a y
    // of 320 becomes 290 and then 300.
    if (game::Lt(game::Real(self, v_y), kTopY)) vhl::SetReal(self, v_y, kTopY);
    vhl::SetReal(self, v_dele, 0);
    vhl::SetReal(self, v_alpha, 1);
    vhl::SetReal(self, v_scale, 1);
    vhl::SetReal(self, v_y_add, 0);
    // The rate must already hold the raw rating when Create runs. It is overwritten here, so
    // running this twice would scale it twice.
    vhl::SetReal(self, v_rate, game::Real(self, v_rate) * UpgradeFactor());
    vhl::SetReal(self, v_font, kRatingFont);
    LocalValue effects = game::NewStruct(kEffectsStruct, EffectsStruct, self, {true, 2, 0, 1, true, 5, 4, 4, 0.7});
    // Effects belong to the font and not to this instance, so other text drawn with the same font
    // shows them too.
    game::Call(b_font_enable_effects, self, other, {kRatingFont, true, effects});
    double rate = game::Real(self, v_rate);
    if (game::Lt(rate, 0)) rate = 0;
    if (game::Gt(rate, 100)) rate = 100;
    // Rounding lets a scaled top rating reach the 100 band: a raw 84 * 1.190476 is 99.99998, which
    // would otherwise fall into the 90 band and miss the perfect sound.
    rate = game::CallReal(b_round, self, other, {rate});
    vhl::SetReal(self, v_rate, rate);
    const Band* band = &kBands[std::size(kBands) - 1];
    for (const Band& b : kBands)
        if (game::Ge(rate, b.from)) {
            band = &b;
            break;
        }
    double steps = band->steps;
    const double day = game::GReal(v_day);
    // Both additions apply on day 1, so a rate of 73 shows for 70 + 30 + 40 = 140 steps then, for
    // 110 on days 2 to 5, and for 70 from day 6.
    if (game::Eq(day, 1)) steps += 30;
    if (game::Lt(day, 6)) steps += 40;
    game::SetAlarm(self, 0, steps);
    // Only one of the two sound alarms is set, so a perfect rating never goes through alarm 1 and
    // doesn't stop the tick sounds.
    if (game::Eq(rate, 100))
        game::SetAlarm(self, 2, 7);
    else
        game::SetAlarm(self, 1, 1);
    vhl::SetReal(self, v_col, band->colour);
}

GAME_EVENT(vhl_Object_obj_sandwitch_rate_Alarm_0) {
    VHL_TRACE("vhl_Object_obj_sandwitch_rate_Alarm_0");
    (void)other;
    vhl::SetReal(self, v_dele, 1);
}

// The tick sounds give way to the rating's.
GAME_EVENT(vhl_Object_obj_sandwitch_rate_Alarm_1) {
    VHL_TRACE("vhl_Object_obj_sandwitch_rate_Alarm_1");
    game::Call(b_audio_stop_sound, self, other, {asset::snd_tick_1});
    game::Call(b_audio_stop_sound, self, other, {asset::snd_tick_2});
    game::Call(b_audio_play_sound, self, other, {asset::snd_rating_low, 2, false, game::GReal(v_vol1) * 0.4});
}

GAME_EVENT(vhl_Object_obj_sandwitch_rate_Alarm_2) {
    VHL_TRACE("vhl_Object_obj_sandwitch_rate_Alarm_2");
    const double pitch = game::CallReal(b_random_range, self, other, {1, 1.25});
    game::Call(b_audio_play_sound, self, other, {asset::snd_save_done, 1, false, game::GReal(v_vol1) * 0.8, 0, pitch});
}

GAME_EVENT(vhl_Object_obj_sandwitch_rate_Step_0) {
    VHL_TRACE("vhl_Object_obj_sandwitch_rate_Step_0");
    if (game::Eq(game::Real(self, v_dele), 0)) {
        // Over a 60-step showing this adds up to 30 pixels of rise and a scale of about 1.42.
        Add(self, v_y, -0.5);
        Add(self, v_scale, 0.007);
        return;
    }
    // The speed itself grows, so the label moves 0.25, 0.5, 0.75 pixels and so on in successive
    // steps.
    Add(self, v_y_add, 0.25);
    Add(self, v_y, -game::Real(self, v_y_add));
    // Alpha is tested before it is lowered, so the label goes in the step after it has faded out,
    // some 26 steps into this phase.
    if (game::Le(game::Real(self, v_alpha), 0)) game::Call(b_instance_destroy, self, other);
    Add(self, v_alpha, -0.04);
}

GAME_EVENT(vhl_Object_obj_sandwitch_rate_Draw_0) {
    VHL_TRACE("vhl_Object_obj_sandwitch_rate_Draw_0");
    game::Call(b_draw_set_font, self, other, {game::Value(self, v_font)});
    const std::string text = NumberText(self, "%", *vhl::Read(self, v_rate));
    const double scale = game::Real(self, v_scale);
    const LocalValue col = game::Value(self, v_col);
    // The four colour arguments are the corners of the text; passing the same one gives a flat
    // colour without a gradient.
    game::Call(b_draw_text_transformed_color, self, other,
               {game::Real(self, v_x), game::Real(self, v_y), text.c_str(), scale, scale, 0, col, col, col, col,
                game::Real(self, v_alpha)});
}

namespace {
// The struct function is registered under the same string that Create passes to NewStruct, so the
// two must change together.
const VhlFunction kFunctions[] = {VhlFunction{kEffectsStruct, reinterpret_cast<void*>(&EffectsStruct)},
                                  VHL_FN(vhl_Object_obj_sandwitch_rate_Create_0),
                                  VHL_FN(vhl_Object_obj_sandwitch_rate_Alarm_0),
                                  VHL_FN(vhl_Object_obj_sandwitch_rate_Alarm_1),
                                  VHL_FN(vhl_Object_obj_sandwitch_rate_Alarm_2),
                                  VHL_FN(vhl_Object_obj_sandwitch_rate_Step_0),
                                  VHL_FN(vhl_Object_obj_sandwitch_rate_Draw_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
