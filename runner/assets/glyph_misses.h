#pragma once
// Characters drawn with a font that has no glyph for them (drawn as the fallback box, or skipped):
// counted per font and code point behind the font's glyph lookup, so a run can be asked which letters
// went missing. Only misses are counted, so drawing pays nothing while every letter is found.
#include <cstdint>
#include <map>
#include <string>
#include <utility>

// A miss of `code` while drawing with `font`.
void GlyphMisses_Count(const std::string& font, uint32_t code);
// The misses counted since the last take, by (font name, code point), and the count cleared.
std::map<std::pair<std::string, uint32_t>, uint64_t> GlyphMisses_Take();
