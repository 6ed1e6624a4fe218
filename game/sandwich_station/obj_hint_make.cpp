// obj_hint_make: the first day's "make a sandwich" caption. It pops in with a bounce, stays until the
// first sandwich is made (which sets mode 2), then floats up and fades away.
#include "content/texts.h"
#include "game/base/builtins.h"
#include "game/day_clock_end_pause/outline_text.h"

namespace {
int32_t v_txt = -1, v_add = -1, v_alpha = -1, v_scale = -1, v_mode = -1, v_yy = -1, v_font = -1;
const VhlVariableLink kVariables[] = {{"txt", &v_txt},     {"add", &v_add}, {"alpha", &v_alpha}, {"scale", &v_scale},
                                      {"mode", &v_mode},   {"yy", &v_yy},   {"font", &v_font}};
using namespace game::builtins;

// Growth of the pop-in by language: longer captions grow less.
constexpr double kAdd[text::kLanguages] = {0.08,  0.055, 0.045, 0.03, 0.035, 0.065, 0.045,
                                           0.075, 0.125, 0.135, 0.11, 0.09,  0.07,  0.06};
constexpr double kX = 880, kStartY = 355, kWhite = 16777215;

// Reads the variable back from the instance and writes the sum, so two calls on the same id within
// one step add up.
void Add(QBObjectBase* self, int32_t id, double by) { vhl::SetReal(self, id, game::Real(self, id) + by); }
}  // namespace

// Sets up the states that Step runs through: mode 0 pops in, 1 holds still, 2 leaves. Step goes
// from 0 to 1 by itself, but mode 2 has to be set from outside.
GAME_EVENT(vhl_Object_obj_hint_make_Create_0) {
    VHL_TRACE("vhl_Object_obj_hint_make_Create_0");
    // The one index picks both the caption and its growth, so it must lie inside both tables.
    const int lang = TextLanguage();
    vhl::SetString(self, v_txt, std::string(text::make_hint[size_t(lang)]).c_str());
    vhl::SetReal(self, v_add, kAdd[lang]);
    // Alpha is also the clock of the pop-in: Step uses it to choose between growing and shrinking,
    // and to end the phase.
    vhl::SetReal(self, v_alpha, 0);
    vhl::SetReal(self, v_scale, 1);
    vhl::SetReal(self, v_mode, 0);
    vhl::SetReal(self, v_yy, kStartY);
    SetTextFont(self, other);
}

GAME_EVENT(vhl_Object_obj_hint_make_Step_0) {
    VHL_TRACE("vhl_Object_obj_hint_make_Step_0");
    const double mode = game::Real(self, v_mode);
    if (game::Eq(mode, 0)) {
        Add(self, v_alpha, 0.04);
        const double add = game::Real(self, v_add);
        // Below half alpha the caption grows and rises, 12 steps at 0.04 each. With add 0.08 the
        // scale peaks near 1 + 12 × 0.08 = 1.96, and yy at 355 - 72 = 283.
        if (game::Lt(game::Real(self, v_alpha), 0.5)) {
            Add(self, v_scale, add);
            Add(self, v_yy, -6);
        } else {
            // The second half takes back 0.3 of the growth per step for about 13 steps, so 1.96
            // settles near 1.65 and yy comes down to about 322.
            Add(self, v_scale, -add * 0.3);
            Add(self, v_yy, 3);
        }
        if (game::Ge(game::Real(self, v_alpha), 1)) vhl::SetReal(self, v_mode, 1);
    } else if (game::Eq(mode, 2)) {
        // Leaving starts from the alpha reached so far, so a caption dismissed during its pop-in
        // fades sooner. From full alpha it takes 34 steps and rises about 102.
        Add(self, v_alpha, -0.03);
        Add(self, v_yy, -3);
        if (game::Le(game::Real(self, v_alpha), 0)) game::Call(b_instance_destroy, self, other);
    }
}

GAME_EVENT(vhl_Object_obj_hint_make_Draw_0) {
    VHL_TRACE("vhl_Object_obj_hint_make_Draw_0");
    // The draw font is state shared by all drawing in GameMaker, so it is set again before the
    // text.
    game::Call(b_draw_set_font, self, other, {game::Value(self, v_font)});
    const double scale = game::Real(self, v_scale);
    game::Call(b_draw_text_transformed_color, self, other,
               {kX, game::Real(self, v_yy), game::Value(self, v_txt), scale, scale, 0, kWhite, kWhite, kWhite, kWhite,
                game::Real(self, v_alpha)});
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_obj_hint_make_Create_0), VHL_FN(vhl_Object_obj_hint_make_Step_0),
                                  VHL_FN(vhl_Object_obj_hint_make_Draw_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
