#include "game/menus_settings_language/menu_content.h"

#include <array>

#include "content/texts.h"

namespace {
constexpr std::array<std::string_view, 5> kSetNames = {"arabic", "english", "chinese", "german", "turkish"};

std::vector<std::string> LinesOf(std::string_view name) {
    for (const text::LyricSet& s : text::lyric_sets)
        if (s.set == name) return {s.lines.begin(), s.lines.end()};
    return {};
}
}  // namespace

// Each set's lines as the content build stores them (Arabic in drawing order).
const std::vector<std::string>& MenuContent_Lyrics(LyricSet set) {
    static const std::array<std::vector<std::string>, 5> sets = [] {
        std::array<std::vector<std::string>, 5> out;
        for (size_t i = 0; i < out.size(); ++i) out[i] = LinesOf(kSetNames[i]);
        return out;
    }();
    return sets[size_t(set)];
}

// The maker line reads the same in every language.
const char* MenuContent_Maker() {
    static const std::string maker(text::credits_maker[1]);
    return maker.c_str();
}
