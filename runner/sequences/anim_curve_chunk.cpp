// The "ACRV" chunk: u32 (unused), u32 count and count curve record offsets (0 = no curve there).
// A curve record is u32 name offset, u32 (unused), i32 channel count and the channel records back to
// back; a channel record is u32 name offset, i32 type, i32 iterations, i32 point count and that many
// 24-byte points (posx, value, incoming dx, dy, outgoing dx, dy).
//
// A curve is made in the table slot of its list position, and a zero offset leaves its slot empty,
// so slot, list position and asset index always agree. A record that leaves the chunk (or a name
// that leaves the file) makes no curve and is reported.
#include "runner/sequences/anim_curve_chunk.h"

#include <string>

#include "runner/assets/load_report.h"
#include "runner/core/gamedata/gamedata_file.h"
#include "runner/core/gamedata/gamedata_tags.h"
#include "runner/core/gc.h"
#include "runner/sequences/anim_curve.h"
#include "runner/sequences/anim_curve_manager.h"
#include "runner/shell/asset_chunk_readers.h"

namespace {

constexpr uint64_t kCurveHeader = 12;
constexpr uint64_t kChannelHeader = 16;
constexpr uint64_t kPointSize = 24;

struct PointRecord {
    float f[6];  // x, value, then the Bezier handles: in dx, in dy, out dx, out dy
};
struct ChannelRecord {
    const char* name;                 // in the file's string table; null when absent
    int32_t type;                     // 0 linear, 1 Catmull-Rom, 2 Bezier
    int32_t iterations;               // samples per span, as stored (bounded when sampled)
    std::vector<PointRecord> points;  // in file order
};

// Reads and checks the whole record before anything is made; throws GameDataError.
std::vector<ChannelRecord> ReadChannels(const GameDataChunkReader& reader, uint64_t at) {
    const GameDataFile& file = reader.File();
    reader.Require(at, kCurveHeader, "curve record");
    const int32_t count = reader.I32(at + 8);
    if (count < 0) GameData_Fail("negative channel count %d\n", count);
    // Each channel takes at least its header, so the count cannot outrun the chunk.
    reader.Require(at + kCurveHeader, uint64_t(count) * kChannelHeader, "curve channels");
    std::vector<ChannelRecord> channels;
    uint64_t p = at + kCurveHeader;
    for (int32_t c = 0; c < count; ++c) {
        reader.Require(p, kChannelHeader, "channel record");
        const int32_t points = reader.I32(p + 12);
        if (points < 0) GameData_Fail("negative point count %d\n", points);
        reader.Require(p + kChannelHeader, uint64_t(points) * kPointSize, "channel points");
        ChannelRecord ch{file.String(reader.U32(p)), reader.I32(p + 4), reader.I32(p + 8), {}};
        const uint64_t base = uint64_t(reader.Chunk().offset) + p + kChannelHeader;
        ch.points.resize(size_t(points));
        for (int32_t k = 0; k < points; ++k)
            for (int f = 0; f < 6; ++f) ch.points[size_t(k)].f[f] = file.F32(base + uint64_t(k) * kPointSize + 4u * f);
        channels.push_back(std::move(ch));
        p += kChannelHeader + uint64_t(points) * kPointSize;
    }
    return channels;
}

void MakeCurve(int32_t position, const char* name, std::vector<ChannelRecord>& records) {
    CAnimCurve* curve = AnimCurveManager::CreateCurveAt(position);
    if (!curve) return;
    curve->name.Set(name);
    curve->MarkChanged();
    for (ChannelRecord& r : records) {
        auto* ch = new CAnimCurveChannel();
        ch->name.Set(r.name);
        ch->type = r.type;
        ch->iterations = r.iterations;
        ch->MarkChanged();
        for (const PointRecord& pr : r.points) {
            auto* pt = new CCurvePoint();
            pt->posx = pr.f[0];
            pt->value = pr.f[1];
            pt->inDx = pr.f[2];
            pt->inDy = pr.f[3];
            pt->outDx = pr.f[4];
            pt->outDy = pr.f[5];
            pt->MarkChanged();
            ch->points.push_back(pt);
            GC_WriteBarrier(ch, pt);
        }
        curve->channels.push_back(ch);
        GC_WriteBarrier(curve, ch);
    }
    curve->fromGameData = true;
}

}  // namespace

void GameData_LoadAnimCurves(const GameDataFile& file, const GameDataChunk& chunk) {
    const GameDataChunkReader reader(file, chunk);
    std::vector<uint32_t> offsets;
    try {
        offsets = reader.CountedList(4, "curve list");
    } catch (const GameDataError& e) {
        Assets_ReportBadData("ACRV", "curve list", e, "no curves loaded");
        return;
    }
    for (size_t i = 0; i < offsets.size(); ++i) {
        if (offsets[i] == 0) continue;
        try {
            if (offsets[i] < chunk.offset) GameData_Fail("curve record before its chunk\n");
            const uint32_t at = offsets[i] - chunk.offset;
            reader.Require(at, kCurveHeader, "curve record");
            const char* name = file.String(reader.U32(at));
            std::vector<ChannelRecord> channels = ReadChannels(reader, at);
            MakeCurve(int32_t(i), name, channels);
        } catch (const GameDataError& e) {
            Assets_ReportBadData("ACRV", ("curve " + std::to_string(i)).c_str(), e, "left empty");
        }
    }
    AnimCurveManager::SetAssetCount(int32_t(offsets.size()));
}

namespace {
[[maybe_unused]] const bool g_readerInstalled = AssetChunkReaders_Register(
    {GameData_Tag("ACRV"), AnimCurveManager::Clear, GameData_LoadAnimCurves, AnimCurveManager::Clear, nullptr});
}  // namespace
