#pragma once
// User shaders from GLSL source pairs, written as the game-data tool writes them and read back as a
// game data file's shader chunk.
#include <memory>
#include <utility>
#include <vector>

#include "runner/core/gamedata/gamedata_file.h"

namespace vhgfx {

// One record per (vertex, pixel) pair, named "sh0", "sh1", ... with kind 1. The returned file holds
// the records and must outlive the shaders.
std::unique_ptr<GameDataFile> LoadGlslShaders(const std::vector<std::pair<const char*, const char*>>& pairs);

}  // namespace vhgfx
