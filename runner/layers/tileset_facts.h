#pragma once
// What the layer update needs of a tileset to animate a tilemap. The tileset table sits above the
// layers, so it installs the source; without one no tilemap animates.
#include <cstdint>

struct TilesetFacts {
    int32_t frameCount = 1;   // animation frames of each tile
    int64_t frameLength = 0;  // microseconds per frame
};

// Fills `out` and answers true when the index names a tileset.
using TilesetFactsSource = bool (*)(int32_t index, TilesetFacts* out);

void TilesetFacts_Install(TilesetFactsSource source);
bool TilesetFacts_Get(int32_t index, TilesetFacts* out);
