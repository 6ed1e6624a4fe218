#pragma once
// Writers for a room's layer list and layer records (the reader's records, runner/layers/gamedata_layers.h).
#include <cstdint>
#include <vector>

#include "runner/layers/gamedata_layers.h"
#include "tools/gamedata/chunk_builder.h"

// Binds `list` to the layer list and writes it with its records (tile words run-length encoded).
void GameData_WriteRoomLayers(ChunkBuilder& out, ChunkBuilder::Label list, const std::vector<RoomLayerRecord>& layers);
// The run-length stream of tile words: runs of one word (2 to 128) and literal stretches (1 to 127).
std::vector<uint8_t> TileData_EncodeRuns(const std::vector<uint32_t>& words);
