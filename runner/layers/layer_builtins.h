#pragma once
// The layer system's script-visible names: layers, backgrounds, sprites, tilemaps and tile words,
// legacy tiles, sequences and texts, registered in the order compiled game code links them by.
#include <span>

struct LayerBuiltinRow;

// The tileset rows' handlers, which live with the tileset table above this area; installed by its
// static initialiser (true), read when the rows are registered.
using LayerTilesetRows = std::span<const LayerBuiltinRow> (*)();
bool LayerBuiltins_InstallTilesetRows(LayerTilesetRows rows);

namespace RoomLayerManager {
// 224 names for 223 handlers (layer_background_sprite and layer_background_change share one).
void RegisterBuiltins();
}  // namespace RoomLayerManager
