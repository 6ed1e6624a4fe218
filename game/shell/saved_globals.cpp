#include "game/shell/saved_globals.h"

const std::vector<SavedGlobal>& SavedGlobals() {
    // Upgrade levels: -1 while the item or station is not bought.
    static const std::vector<SavedGlobal> table = {
        {"day", 1},           {"time", 120},         {"coins", 0},          {"basbousas", 0},
        {"heater_day", -1},   {"lang", -1},          {"vol1", 1},           {"vol2", 1},
        {"vol3", 1},          {"rjaj", 1},           {"rated", 0},          {"catched_thief", 0},
        {"up_cola", -1},      {"up_kibbeh", -1},     {"up_fryer", 0},       {"up_patata", 0},
        {"up_heater", -1},    {"up_fries", -1},      {"up_debs", -1},       {"up_bread", 0},
        {"up_juice", -1},     {"up_paket", 0},       {"up_fill", 0},        {"up_cup", 0},
        {"up_dont", 0},       {"up_man", 0},         {"up_wasa3", 0},       {"up_bg", 0},
        {"up_basbousa", -1},  {"up_thief", -1},      {"up_sh7ad", -1},      {"up_knife", 0},
        {"shop_unlocked_head1", 0}, {"shop_unlocked_head2", 0}, {"shop_unlocked_youtube", 0},
    };
    return table;
}
