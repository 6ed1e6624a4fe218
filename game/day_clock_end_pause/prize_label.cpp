#include "game/day_clock_end_pause/prize_label.h"

#include "runner/core/rvalue_string.h"

namespace {
game::Builtin b_string{"string"};
const VhlVariableLink kBuiltins[] = {b_string.link()};
const GameCodeRegistrar kRegistrar({nullptr, 0, nullptr, 0, GAME_ROWS(kBuiltins)});
}  // namespace

std::string NumberText(QBObjectBase* self, const char* prefix, const RValue& number) {
    LocalValue text = game::Call(b_string, self, self, {number});
    if (RValue_Kind(text.get()) != KIND_STRING) return prefix;
    return prefix + std::string(RValueString_Text(text.get()->str));
}
