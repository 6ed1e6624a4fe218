#pragma once
// The `layers` member of a manifest room (documented in tools/gamedata/README.md).
#include <cstdint>
#include <vector>

#include "runner/layers/gamedata_layers.h"

class ManifestNode;

// A room's layers; ids not given count on from `nextId` (shared by the whole manifest).
std::vector<RoomLayerRecord> GameData_ReadManifestLayers(const ManifestNode& list, int32_t& nextId);
