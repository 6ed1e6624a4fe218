// obj_you_are: the completion title over the results board. It fades in while it grows and rises,
// settles back, and every few seconds spins once round, each spin the other way. The firework draws it
// from these variables and swells it on each burst.
#include "content/texts.h"
#include "game/base/builtins.h"
#include "game/base/self_values.h"
#include "game/day_clock_end_pause/outline_text.h"

namespace {
int32_t v_txt = -1, v_add = -1, v_alpha = -1, v_scale = -1, v_final_scale = -1, v_mode = -1, v_angle = -1,
        v_rotate = -1, v_rotate_to = -1, v_xx = -1, v_yy = -1, v_x1 = -1, v_x2 = -1, v_y2 = -1;
const VhlVariableLink kVariables[] = {{"txt", &v_txt},     {"add", &v_add},       {"alpha", &v_alpha},
                                      {"scale", &v_scale}, {"final_scale", &v_final_scale}, {"mode", &v_mode},
                                      {"angle", &v_angle}, {"rotate", &v_rotate}, {"rotate_to", &v_rotate_to},
                                      {"xx", &v_xx},       {"yy", &v_yy},         {"x1", &v_x1},
                                      {"x2", &v_x2},       {"y2", &v_y2}};
using namespace game::builtins;

// Growth of the entrance by language: longer titles grow less.
constexpr double kAdd[text::kLanguages] = {0.08, 0.08,  0.08,  0.08, 0.08, 0.08, 0.08,
                                           0.08, 0.125, 0.135, 0.11, 0.09, 0.08, 0.08};
constexpr double kFirstSpin = 120, kSpinStep = 10;

using game::self_values::R;
using game::self_values::Set;
using game::self_values::Add;
}  // namespace

GAME_EVENT(vhl_Object_obj_you_are_Create_0) {
    VHL_TRACE("vhl_Object_obj_you_are_Create_0");
    const int lang = TextLanguage();
    vhl::SetString(self, v_txt, std::string(text::title_you_are[size_t(lang)]).c_str());
    Set(self, v_add, kAdd[lang]);
    Set(self, v_alpha, 0);
    Set(self, v_scale, 1);
    Set(self, v_mode, 0);
    Set(self, v_angle, 0);
    Set(self, v_rotate, 0);
    Set(self, v_rotate_to, kSpinStep);
    const double x1 = game::GReal(v_x1);
    Set(self, v_xx, (game::GReal(v_x2) - x1) / 2 + x1);
    Set(self, v_yy, game::GReal(v_y2) - 100);
    SetTextFont(self, other);
}

GAME_EVENT(vhl_Object_obj_you_are_Step_0) {
    VHL_TRACE("vhl_Object_obj_you_are_Step_0");
    (void)other;
    if (game::Eq(R(self, v_mode), 0)) {
        Add(self, v_alpha, 0.04);
        const double add = R(self, v_add);
        if (game::Lt(R(self, v_alpha), 0.5)) {
            Add(self, v_scale, add);
            Add(self, v_yy, -6);
        } else {
            Add(self, v_scale, -add * 0.3);
            Add(self, v_yy, 3);
        }
        // No ads on this platform: the end of the entrance touches no banner.
        if (game::Ge(R(self, v_alpha), 1)) {
            Set(self, v_mode, 1);
            game::SetAlarm(self, 0, kFirstSpin);
            Set(self, v_final_scale, R(self, v_scale));
        }
    }
    if (game::Eq(R(self, v_mode), 1) && game::Gt(R(self, v_scale), R(self, v_final_scale))) Add(self, v_scale, -0.05);
    if (!game::Eq(R(self, v_rotate), 1)) return;
    const double to = R(self, v_rotate_to), next = R(self, v_angle) + to;
    if ((game::Eq(to, kSpinStep) && game::Ge(next, 360)) || (game::Eq(to, -kSpinStep) && game::Le(next, -360))) {
        Set(self, v_angle, 0);
        Set(self, v_rotate_to, -to);
        Set(self, v_rotate, 0);
    } else {
        Set(self, v_angle, next);
    }
}

GAME_EVENT(vhl_Object_obj_you_are_Alarm_0) {
    VHL_TRACE("vhl_Object_obj_you_are_Alarm_0");
    Set(self, v_rotate, 1);
    game::SetAlarm(self, 0, game::CallReal(b_irandom_range, self, other, {2, 7}) * 60);
}

// The firework draws the title.
GAME_EVENT(vhl_Object_obj_you_are_Draw_0) {
    VHL_TRACE("vhl_Object_obj_you_are_Draw_0");
    (void)self, (void)other;
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_obj_you_are_Create_0), VHL_FN(vhl_Object_obj_you_are_Step_0),
                                  VHL_FN(vhl_Object_obj_you_are_Alarm_0), VHL_FN(vhl_Object_obj_you_are_Draw_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
