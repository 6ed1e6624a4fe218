#pragma once
// The writer of the "FEDS" chunk (effect descriptions): u32 0, i32 count, the record offsets, and
// each record: u32 offset of the type name, u32 offset of its description text (JSON). An empty
// entry gets offset 0, which the runner reads past.
#include <optional>
#include <string>
#include <vector>

#include "tools/gamedata/chunk_builder.h"

struct EffectWrite {
    std::string name;
    std::string description;
};

void GameData_WriteEffects(ChunkBuilder& out, const std::vector<std::optional<EffectWrite>>& effects);
