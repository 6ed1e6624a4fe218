#include "game/shell/saved_globals.h"

const std::vector<SavedGlobal>& SavedGlobals() {
    constexpr double kAny = std::numeric_limits<double>::infinity();
    // Upgrade levels: -1 while the item or station is not bought, up to the shop's top level. `time`
    // must be a whole number of seconds of at least 1, or the day's clock never reaches its end.
    static const std::vector<SavedGlobal> table = {
        {"day", 1, 1, kAny},
        {"time", 120, 1, kAny},
        {"coins", 0, 0, kAny},
        {"basbousas", 0, 0, kAny},
        {"heater_day", -1, -1, kAny},
        {"lang", -1, -1, 13, true, true},
        {"vol1", 1, 0, 1, false, true},
        {"vol2", 1, 0, 1, false, true},
        {"vol3", 1, 0, 1, false, true},
        {"rjaj", 1, 0, 1, true, true},
        {"rated", 0, 0, 1},
        {"catched_thief", 0, 0, 1},
        {"up_cola", -1, -1, 2},
        {"up_kibbeh", -1, -1, 0},
        {"up_fryer", 0, 0, 2},
        {"up_patata", 0, 0, 2},
        {"up_heater", -1, -1, 2},
        {"up_fries", -1, -1, 2},
        {"up_debs", -1, -1, 1},
        {"up_bread", 0, 0, 1},
        {"up_juice", -1, -1, 0},
        {"up_paket", 0, 0, 2},
        {"up_fill", 0, 0, 2},
        {"up_cup", 0, 0, 2},
        {"up_dont", 0, 0, 2},
        {"up_man", 0, 0, 1},
        {"up_wasa3", 0, 0, 2},
        {"up_bg", 0, 0, 2},
        {"up_basbousa", -1, -1, 0},
        {"up_thief", -1, -1, 2},
        {"up_sh7ad", -1, -1, 0},
        {"up_knife", 0, 0, 2},
        {"shop_unlocked_head1", 0, 0, 1},
        {"shop_unlocked_head2", 0, 0, 1},
        {"shop_unlocked_youtube", 0, 0, 1},
    };
    return table;
}
