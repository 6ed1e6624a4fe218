#include "game/menus_settings_language/menu_content.h"

#include <array>

namespace {
std::array<std::vector<std::string>, 5>& Sets() {
    static std::array<std::vector<std::string>, 5> sets;
    return sets;
}
}  // namespace

// The data file carries no lyric lines yet: each set shows empty lines at its cues.
const std::vector<std::string>& MenuContent_Lyrics(LyricSet set) { return Sets()[size_t(set)]; }

const char* MenuContent_Maker() { return ""; }

void MenuContent_SetLyricsForTest(LyricSet set, std::vector<std::string> lines) { Sets()[size_t(set)] = std::move(lines); }
