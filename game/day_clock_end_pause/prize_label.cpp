#include "game/day_clock_end_pause/prize_label.h"

#include "runner/core/rvalue_string.h"

namespace {
game::Builtin b_string{"string"};
const VhlVariableLink kBuiltins[] = {b_string.link()};
const GameCodeRegistrar kRegistrar({nullptr, 0, nullptr, 0, GAME_ROWS(kBuiltins)});
}  // namespace

std::string PrizeLabel(QBObjectBase* self, const RValue& prize) {
    LocalValue amount = game::Call(b_string, self, self, {prize});
    if (RValue_Kind(amount.get()) != KIND_STRING) return "+";
    return "+" + std::string(RValueString_Text(amount.get()->str));
}
