#pragma once
// The manifest's audio sections: `audio_groups` and `sounds` (documented in tools/gamedata/README.md).
#include <filesystem>
#include <vector>

#include "tools/gamedata/manifest_textures.h"

class ManifestNode;
class GameDataWriter;

// Adds SOND, AGRP and AUDO for the sections present; the data of groups 1 and up becomes the extra
// files "audiogroup%d.dat". Sound files are read relative to `base`.
void GameData_BuildSoundChunks(const ManifestNode& root, const std::filesystem::path& base, GameDataWriter& w,
                               std::vector<GameDataExtraFile>& files);
