#pragma once
// The review sheet of a built data file: every sprite with its index, name and size, its frames side
// by side (large frames scaled down to a cell), hit areas and other transparent frames shown empty.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

// Reads `data` (and the page files of its dynamic texture groups beside it) and writes a PNG of every
// sprite to `png`, and beside it one per texture group, `<png stem>_<group name>.png`. Returns the
// files written. Throws GameDataError or ManifestError naming what could not be read.
std::vector<std::filesystem::path> ContentSheet_Write(const std::filesystem::path& data,
                                                      const std::filesystem::path& png);

// One finished frame: straight (not premultiplied) RGBA bytes, rows top to bottom.
struct SheetFrame {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};
// The frames of the named sprites of a built data file, for checks of the finished pictures; a name
// the file lacks is left out.
std::map<std::string, std::vector<SheetFrame>> ContentSheet_ReadFrames(const std::filesystem::path& data,
                                                                       const std::vector<std::string>& names);
// Every bitmap sprite of a built data file with its finished frames, one sprite at a time (the whole
// file's frames at once would be large).
void ContentSheet_ForEachSprite(const std::filesystem::path& data,
                                const std::function<void(const std::string&, const std::vector<SheetFrame>&)>& visit);
