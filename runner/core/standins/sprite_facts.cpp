// Stand-in sprite table: facts as given, no masks behind them.
#include "runner/core/standins/sprite_facts.h"

#include <vector>

namespace {
// The used flag tells a filled slot from a gap left when the table grew.
struct Slot {
    bool used = false;
    SpriteFacts facts;
};
std::vector<Slot>& Table() {
    static std::vector<Slot> table;
    return table;
}
}  // namespace

// The pointer leads into the vector itself, so a SpriteFacts_Set that grows the table, or
// SpriteFacts_Clear, can invalidate it.
const SpriteFacts* Sprite_Get(int32_t index) {
    auto& t = Table();
    if (index < 0 || index >= static_cast<int32_t>(t.size()) || !t[index].used) return nullptr;
    return &t[index].facts;
}
bool Sprite_Exists(int32_t index) { return Sprite_Get(index) != nullptr; }
int32_t Sprite_Count() { return static_cast<int32_t>(Table().size()); }

bool Sprite_PrecisePoint(int32_t, int32_t, float, float, float, float, float, float, float) { return true; }
bool Sprite_PreciseShape(int32_t, int32_t, float, float, float, float, float) { return true; }

void SpriteFacts_Set(int32_t index, const SpriteFacts& facts) {
    if (index < 0) return;
    auto& t = Table();
    // Setting index 5 in an empty table makes Sprite_Count 6, though Sprite_Exists stays false for
    // 0 to 4.
    if (index >= static_cast<int32_t>(t.size())) t.resize(index + 1);
    t[index] = {true, facts};
}
void SpriteFacts_Clear() { Table().clear(); }
