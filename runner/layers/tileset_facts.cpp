#include "runner/layers/tileset_facts.h"

namespace {
TilesetFactsSource g_source = nullptr;
}

void TilesetFacts_Install(TilesetFactsSource source) { g_source = source; }

bool TilesetFacts_Get(int32_t index, TilesetFacts* out) { return g_source && g_source(index, out); }
