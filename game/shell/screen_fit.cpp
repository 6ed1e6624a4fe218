/*
 * Maps each room to one refit callback and publishes the old view before running it.
 */
#include "game/shell/screen_fit.h"

#include <map>

namespace {
// Built on first use, so a registration from another file's static initialiser finds the map
// already constructed.
std::map<int, ScreenFit_Refit>& Refits() {
    static std::map<int, ScreenFit_Refit> refits;
    return refits;
}
ScreenFit_View g_before;
}  // namespace

bool ScreenFit_Register(int room, ScreenFit_Refit refit) {
    Refits()[room] = refit;
    return true;
}

const ScreenFit_View& ScreenFit_Before() { return g_before; }

void ScreenFit_RefitRoom(int room, const ScreenFit_View& before, QBObjectBase* self, QBObjectBase* other) {
    const auto it = Refits().find(room);
    if (it == Refits().end()) return;
    g_before = before;
    it->second(self, other);
}
