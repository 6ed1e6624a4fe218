// obj_firework: the celebration over the completed game's board. It darkens the view, draws the
// completion titles over it, and for its first 180 steps sets off a burst of sparks every 30 steps,
// each swelling the titles that have settled. The sparks are its own (flung, slowed, fading like the
// shop's sparkle pieces), so a burst makes no instances. It then stays to keep the titles drawn: they
// are drawn by nothing else, and both end with the room. Its sounds are the celebration's group, which
// the progress check starts loading as it makes the firework: until the group is in, bursts are silent.
#include <cmath>
#include <unordered_map>
#include <vector>

#include "game/base/builtins.h"
#include "game/base/game_code.h"
#include "runner/core/instance.h"

namespace {
int32_t v_fanfare = -1, v_vol1 = -1, v_age = -1, v_x1 = -1, v_x2 = -1, v_y1 = -1, v_y2 = -1, v_font = -1, v_xx = -1, v_yy = -1, v_txt = -1,
        v_scale = -1, v_angle = -1, v_alpha = -1, v_mode = -1, v_final_scale = -1;
const VhlVariableLink kVariables[] = {{"fanfare", &v_fanfare}, {"vol1", &v_vol1}, {"age", &v_age},     {"x1", &v_x1},       {"x2", &v_x2},
                                      {"y1", &v_y1},       {"y2", &v_y2},       {"font", &v_font},
                                      {"xx", &v_xx},       {"yy", &v_yy},       {"txt", &v_txt},
                                      {"scale", &v_scale}, {"angle", &v_angle}, {"alpha", &v_alpha},
                                      {"mode", &v_mode},   {"final_scale", &v_final_scale}};
using namespace game::builtins;

constexpr double kShowSteps = 180, kBurstEvery = 30, kSparksPerBurst = 40;
constexpr double kWhite = 16777215;

struct Spark {
    double x, y, hspeed, vspeed, scale, frame, alpha;
};
// The sparks of each firework by its instance id (a firework made again starts with none).
std::unordered_map<int32_t, std::vector<Spark>>& Sparks() {
    static std::unordered_map<int32_t, std::vector<Spark>> sparks;
    return sparks;
}
int32_t IdOf(QBObjectBase* self) { return static_cast<CInstance*>(self)->id; }

double Rand(QBObjectBase* self, double a, double b) { return game::CallReal(b_random_range, self, self, {a, b}); }

// A burst's crack, and the fanfare with the first burst the group is loaded for.
void BurstSound(QBObjectBase* self, QBObjectBase* other) {
    if (!game::CallBool(b_audio_group_is_loaded, self, other, {asset::ag_celebration})) return;
    const double vol = game::GReal(v_vol1);
    if (game::Eq(game::Real(self, v_fanfare), 0)) {
        vhl::SetReal(self, v_fanfare, 1);
        game::Call(b_audio_play_sound, self, other, {asset::snd_celebration_fanfare, 2, false, vol, 0, 1});
    }
    const double crack = asset::snd_firework_burst_1 + game::CallReal(b_irandom_range, self, other, {0, 2});
    game::Call(b_audio_play_sound, self, other, {crack, 1, false, vol * 0.8, 0, Rand(self, 0.85, 1.15)});
}

void Burst(QBObjectBase*& self, QBObjectBase*& other) {
    std::vector<Spark>& sparks = Sparks()[IdOf(self)];
    const double cx = Rand(self, game::GReal(v_x1) + 200, game::GReal(v_x2) - 200);
    const double cy = Rand(self, game::GReal(v_y1) + 150, game::GReal(v_y2) - 300);
    for (int n = 0; n < kSparksPerBurst; ++n) {
        const double speed = Rand(self, 5, 20), dir = Rand(self, 0, 360) * 3.14159265358979 / 180;
        const double scale = Rand(self, 0.9, 1.3);
        sparks.push_back({cx, cy, speed * std::cos(dir), -speed * std::sin(dir), scale,
                          game::CallReal(b_irandom_range, self, self, {0, 7}), 1});
    }
    BurstSound(self, other);
    game::With(self, other, asset::obj_you_are, [&](QBObjectBase* title) {
        if (game::Eq(game::Real(title, v_mode), 1)) vhl::SetReal(title, v_scale, game::Real(title, v_final_scale) * 1.1);
    });
}
}  // namespace

GAME_EVENT(vhl_Object_obj_firework_Create_0) {
    VHL_TRACE("vhl_Object_obj_firework_Create_0");
    (void)other;
    vhl::SetReal(self, v_age, 0);
    vhl::SetReal(self, v_fanfare, 0);
    Sparks()[IdOf(self)].clear();
    game::SetAlarm(self, 0, 1);
}

GAME_EVENT(vhl_Object_obj_firework_Alarm_0) {
    VHL_TRACE("vhl_Object_obj_firework_Alarm_0");
    if (!game::Lt(game::Real(self, v_age), kShowSteps)) return;
    Burst(self, other);
    game::SetAlarm(self, 0, kBurstEvery);
}

// Each spark slows, is pulled down to a fall of 8 a step, and fades once falling.
GAME_EVENT(vhl_Object_obj_firework_Step_0) {
    VHL_TRACE("vhl_Object_obj_firework_Step_0");
    (void)other;
    vhl::SetReal(self, v_age, game::Real(self, v_age) + 1);
    std::vector<Spark>& sparks = Sparks()[IdOf(self)];
    for (Spark& s : sparks) {
        s.x += s.hspeed, s.y += s.vspeed;
        s.hspeed *= 0.93;
        if (s.vspeed < 8) s.vspeed += 0.5;
        if (s.vspeed > 0) s.alpha -= 0.03;
        s.scale -= 0.01;
    }
    std::erase_if(sparks, [](const Spark& s) { return s.alpha <= 0 || s.scale <= 0; });
}

GAME_EVENT(vhl_Object_obj_firework_Draw_0) {
    VHL_TRACE("vhl_Object_obj_firework_Draw_0");
    game::Call(b_draw_set_colour, self, other, {0});
    game::Call(b_draw_set_alpha, self, other, {0.55});
    game::Call(b_draw_rectangle, self, other,
               {game::GReal(v_x1), game::GReal(v_y1), game::GReal(v_x2), game::GReal(v_y2), false});
    game::Call(b_draw_set_alpha, self, other, {1});
    game::Call(b_draw_set_colour, self, other, {kWhite});
    game::With(self, other, asset::obj_you_are, [&](QBObjectBase* title) {
        game::Call(b_draw_set_font, title, self, {game::Value(title, v_font)});
        const double scale = game::Real(title, v_scale);
        game::Call(b_draw_text_transformed_colour, title, self,
                   {game::Real(title, v_xx), game::Real(title, v_yy), game::Value(title, v_txt), scale, scale,
                    game::Real(title, v_angle), kWhite, kWhite, kWhite, kWhite, game::Real(title, v_alpha)});
    });
    for (const Spark& s : Sparks()[IdOf(self)])
        game::Call(b_draw_sprite_ext, self, other,
                   {asset::spr_effect_things, s.frame, s.x, s.y, s.scale, s.scale, 0, kWhite, s.alpha});
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_obj_firework_Create_0), VHL_FN(vhl_Object_obj_firework_Alarm_0),
                                  VHL_FN(vhl_Object_obj_firework_Step_0), VHL_FN(vhl_Object_obj_firework_Draw_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
