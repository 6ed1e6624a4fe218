#pragma once
// What a reviewer of the sheet would take for a stand-in: a sprite of several frames that are all the
// same picture (it cannot animate), and a frame that is one flat colour filling a rectangle. Frames
// with nothing drawn (hit areas, never shown) are neither.
#include <filesystem>
#include <string>
#include <vector>

#include "tools/content/content_sheet.h"

// The faults of one sprite's frames, each a line naming the sprite.
std::vector<std::string> ContentSheet_CheckSprite(const std::string& name, const std::vector<SheetFrame>& frames);

// The faults of every sprite of a built data file.
std::vector<std::string> ContentSheet_Check(const std::filesystem::path& data);
