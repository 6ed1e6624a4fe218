#include "game/base/sprite_font.h"

#include <map>
#include <tuple>

#include "game/base/builtins.h"
#include "game/base/values.h"
#include "runner/core/rvalue.h"
#include "runner/core/variable_names.h"

namespace {
using namespace game::builtins;

using Key = std::tuple<double, double, bool, double>;

// Whether a font still draws the sprite it was made from. Fonts made at run time are
// numbered afresh by each game (a restart, the next run in the process), so a font kept from an
// earlier game may be another's now.
bool MadeFrom(QBObjectBase* self, double font, double sprite) {
    if (!game::CallBool(b_font_exists, self, self, {font})) return false;
    LocalValue info = game::Call(b_font_get_info, self, self, {font});
    if (RValue_Kind(info.get()) != KIND_OBJECT || !info->obj) return false;
    LocalValue drawn = game::Value(info->obj, Code_Variable_Find("spriteIndex"));
    return RValue_ToReal(drawn.get()) == sprite;
}
std::map<Key, double>& Made() {
    static std::map<Key, double> made;
    return made;
}
}  // namespace

namespace game {
double SpriteFont(QBObjectBase* self, double sprite, double first, bool proportional, double separation) {
    const Key key{sprite, first, proportional, separation};
    auto it = Made().find(key);
    // A game restart frees the fonts made at run time: one that is gone, or another's now, is made again.
    if (it != Made().end() && MadeFrom(self, it->second, sprite)) return it->second;
    const double font = CallReal(b_font_add_sprite, self, self, {sprite, first, proportional, separation});
    if (font >= 0) Made()[key] = font;
    return font;
}
}  // namespace game
