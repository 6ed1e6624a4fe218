#pragma once
// Asset names by index and kind, for the areas below the asset tables (reference validity, the JSON
// writer). The lookup over every table is installed from above by the assets area.
#include <cstdint>

// Asset kinds: 0 object, 1 sprite, 2 sound, 3 room, 4 path, 5 script, 6 font, 7 timeline,
// 8 shader, 9 sequence, 10 animcurve, 11 particle system, 12 tilemap, 13 tileset. Null when no asset
// of that kind has that index (or no lookup is installed).
const char* Asset_GetName(int32_t index, int32_t assetKind);

using AssetNameLookup = const char* (*)(int32_t index, int32_t assetKind);
// Returns true so that it can run from a static initialiser.
bool AssetNames_Install(AssetNameLookup lookup);
