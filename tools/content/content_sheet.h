#pragma once
// The review sheet of a built data file: every sprite with its index, name and size, its frames side
// by side (large frames scaled down to a cell), hit areas and other transparent frames shown empty.
#include <filesystem>

// Reads `data` (and the page files of its dynamic texture groups beside it) and writes a PNG to `png`.
// Throws GameDataError or ManifestError naming what could not be read.
void ContentSheet_Write(const std::filesystem::path& data, const std::filesystem::path& png);
