/*
 * Draws the outline of the end-of-day texts and settles which language's texts and font they use,
 * TextLanguage being the one check that its other users here rely on.
 */
#include "game/day_clock_end_pause/outline_text.h"

#include "content/texts.h"
#include "game/base/builtins.h"
#include "game/shell/shell_scripts.h"

namespace {
int32_t v_lang = -1;
const VhlVariableLink kVariables[] = {{"lang", &v_lang}};
using namespace game::builtins;
const GameCodeRegistrar kRegistrar({nullptr, 0, GAME_ROWS(kVariables), nullptr, 0});
constexpr int kEnglish = 1;
}  // namespace

// Only the outline is drawn here: the text itself has to be drawn after this call, or the copies
// would cover it.
void DrawTextOutline(QBObjectBase* self, double x, double y, const RValue& text, double xscale, double yscale,
                     double d) {
    const double offsets[8][2] = {{d, 0},          {-d, 0}, {0, 2.5 * d}, {0, -d},
                                  {d, 2.5 * d},    {-d, -d}, {d, -d},     {-d, 2.5 * d}};
    for (const auto& o : offsets)
        game::Call(b_draw_text_transformed, self, self, {x + o[0], y + o[1], text, xscale, yscale, 0});
}

int TextLanguage() {
    const double lang = game::GReal(v_lang);
    // The range check keeps the result usable as a table index: -1 gives English.
    return lang >= 0 && lang < text::kLanguages ? int(lang) : kEnglish;
}

void SetTextFont(QBObjectBase* self, QBObjectBase* other) {
    // The font script gets no language argument, so the checked index is put into the global for
    // the call and the old value restored after it.
    const LocalValue lang = game::G(v_lang);
    game::SetG(v_lang, TextLanguage());
    game::Run(vhl_Script_scr_set_font, self, other);
    game::SetG(v_lang, *lang.get());
}
