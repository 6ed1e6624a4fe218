/*
 * Writes a number after a prefix using the runner's own string(), so 25 after "+" gives "+25".
 */
#include "game/day_clock_end_pause/prize_label.h"

#include "runner/core/rvalue_string.h"

#include "game/base/builtins.h"

namespace {
using namespace game::builtins;
}  // namespace

std::string NumberText(QBObjectBase* self, const char* prefix, const RValue& number) {
    LocalValue text = game::Call(b_string, self, self, {number});
    // Without a string result the prefix stands alone.
    if (RValue_Kind(text.get()) != KIND_STRING) return prefix;
    return prefix + std::string(RValueString_Text(text.get()->str));
}
