#include "game/shell/language_font_pages.h"

#include <algorithm>
#include <iterator>

#include "game/base/builtins.h"
#include "game/base/values.h"
#include "game/shell/language_fonts.h"
#include "runner/core/rvalue.h"
#include "runner/core/variable_names.h"

namespace {
int32_t v_lang = -1;
const VhlVariableLink kVariables[] = {{"lang", &v_lang}};
const GameCodeRegistrar kRegistrar({nullptr, 0, GAME_ROWS(kVariables), nullptr, 0});
using namespace game::builtins;

// The font's texture page, -1 when it has none.
double PageOf(QBObjectBase* self, QBObjectBase* other, double font) {
    LocalValue info = game::Call(b_font_get_info, self, other, {font});
    if (RValue_Kind(info.get()) != KIND_OBJECT || !info->obj) return -1;
    LocalValue page = game::Value(info->obj, Code_Variable_Find("texture"));
    return RValue_Kind(page.get()) == KIND_NUMBER ? RValue_ToReal(page.get()) : -1;
}

// Each interface font once, in language order.
template <typename Each>
void ForEachFont(Each each) {
    for (int n = 0; n < int(std::size(kLanguageFont)); ++n)
        if (std::find(kLanguageFont, kLanguageFont + n, kLanguageFont[n]) == kLanguageFont + n) each(kLanguageFont[n]);
}
}  // namespace

void Shell_LetOtherFontsGo(QBObjectBase* self, QBObjectBase* other) {
    const double lang = game::GReal(v_lang);
    double kept = -1;
    for (int n = 0; n < int(std::size(kLanguageFont)); ++n)
        if (game::Eq(lang, n)) kept = kLanguageFont[n];
    if (kept < 0) return;
    ForEachFont([&](double font) {
        if (font == kept) return;
        const double page = PageOf(self, other, font);
        if (page >= 0) game::Call(b_texture_flush, self, other, {page});
    });
}

bool Shell_FetchLanguageFonts(QBObjectBase* self, QBObjectBase* other) {
    // Before a language is known no page was let go: the first start's language room asks for them as
    // it draws, in the background. Made here they would be made on the game's thread, all at once,
    // right after the first frame.
    if (game::Lt(game::GReal(v_lang), 0)) return true;
    bool ready = true;
    ForEachFont([&](double font) {
        const double page = PageOf(self, other, font);
        if (page < 0 || game::CallBool(b_texture_is_ready, self, other, {page})) return;
        game::Call(b_texture_prefetch, self, other, {page});
        ready = ready && game::CallBool(b_texture_is_ready, self, other, {page});
    });
    return ready;
}
