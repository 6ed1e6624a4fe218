#pragma once
// Where font_add finds a font file: the save area, the game's folders, then the "fonts" folders of
// the XDG data directories (searched recursively by file name, then with ".ttf" appended).
#include <cstdint>
#include <optional>
#include <vector>

std::optional<std::vector<uint8_t>> Font_LoadFile(const char* name);
