#pragma once
// The writer of the "ACRV" chunk (animation curves): u32 1, u32 count and the curve record offsets
// (0 for a position without a curve); each record is u32 name offset, u32 0, i32 channel count and
// the channel records: u32 name offset, i32 type, i32 iterations, i32 point count and the points of
// six floats (posx, value, incoming dx, dy, outgoing dx, dy). The runner makes each curve in the
// table slot of its list position, so an empty position keeps its slot (and asset index) free.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/gamedata/chunk_builder.h"

struct CurvePointWrite {
    float posx = 0;
    float value = 0;
    float inDx = 0, inDy = 0, outDx = 0, outDy = 0;
};
struct CurveChannelWrite {
    std::string name;
    int32_t type = 0;  // 0 linear, 1 Catmull-Rom, 2 Bezier
    int32_t iterations = 16;
    std::vector<CurvePointWrite> points;
};
struct CurveWrite {
    std::string name;
    std::vector<CurveChannelWrite> channels;
};

// The channel count and the channels of a curve record (shared with curves embedded in sequences).
void GameData_WriteCurveChannels(ChunkBuilder& out, const CurveWrite& curve);
void GameData_WriteCurves(ChunkBuilder& out, const std::vector<std::optional<CurveWrite>>& curves);
