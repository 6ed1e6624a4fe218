/*
 * Keeps the one installed tileset lookup and passes queries to it, answering false while none is
 * installed.
 */
#include "runner/layers/tileset_facts.h"

#include "runner/layers/layer_state.h"

void TilesetFacts_Install(TilesetFactsSource source) { Layer_State().installed.tilesets = source; }

bool TilesetFacts_Get(int32_t index, TilesetFacts* out) {
    const TilesetFactsSource source = Layer_State().installed.tilesets;
    return source && source(index, out);
}
