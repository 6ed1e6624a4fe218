#pragma once
// The menu song's lyric sets (content/texts/lyrics.json): {"sets": [{"set": "arabic", "font":
// "fnt_arabic", "lines": ["...", ...]}, ...]}. Each set names the font that draws it, so the font build
// takes its code points; Arabic sets are written in reading order and stored in drawing order, as the
// other texts are.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/content/utf8_codes.h"

struct ContentLyricSet {
    std::string set, font;
    std::vector<std::string> written;  // as the file writes them (reading order)
    std::vector<std::string> lines;    // as the game draws them
};

// Reads and checks texts/lyrics.json (throws ManifestError naming the set and line); none without it.
std::vector<ContentLyricSet> ContentLyrics_Read(const std::filesystem::path& folder);
// The first code point of a set of `font` that `has` rejects: "set arabic line 3 uses U+0628"; empty
// when the font has them all.
template <typename Has>
std::string ContentLyrics_Missing(const std::vector<ContentLyricSet>& sets, const std::string& font, Has has);

template <typename Has>
std::string ContentLyrics_Missing(const std::vector<ContentLyricSet>& sets, const std::string& font, Has has) {
    for (const ContentLyricSet& s : sets) {
        if (s.font != font) continue;
        for (size_t i = 0; i < s.lines.size(); ++i)
            for (uint32_t c : Utf8_CodePoints(s.lines[i]))
                if (!has(c)) {
                    char code[16];
                    std::snprintf(code, sizeof code, "U+%04X", c);
                    return "lyric set " + s.set + " line " + std::to_string(i + 1) + " uses " + code;
                }
    }
    return {};
}
