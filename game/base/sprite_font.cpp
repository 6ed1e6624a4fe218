#include "game/base/sprite_font.h"

#include <map>
#include <tuple>

namespace {
game::Builtin b_font_add_sprite{"font_add_sprite"};
game::Builtin b_font_exists{"font_exists"};
const VhlVariableLink kBuiltins[] = {b_font_add_sprite.link(), b_font_exists.link()};
const GameCodeRegistrar kRegistrar({nullptr, 0, nullptr, 0, GAME_ROWS(kBuiltins)});

using Key = std::tuple<double, double, bool, double>;
std::map<Key, double>& Made() {
    static std::map<Key, double> made;
    return made;
}
}  // namespace

namespace game {
double SpriteFont(QBObjectBase* self, double sprite, double first, bool proportional, double separation) {
    const Key key{sprite, first, proportional, separation};
    auto it = Made().find(key);
    // A game restart frees the fonts made at run time: one that is gone is made again.
    if (it != Made().end() && CallBool(b_font_exists, self, self, {it->second})) return it->second;
    const double font = CallReal(b_font_add_sprite, self, self, {sprite, first, proportional, separation});
    if (font >= 0) Made()[key] = font;
    return font;
}
}  // namespace game
