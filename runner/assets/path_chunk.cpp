// The "PATH" chunk: u32 count and count record offsets (0 = no path there); each record is u32 name
// offset, i32 kind, i32 closed, i32 precision, i32 point count and that many {f32 x, f32 y, f32 speed}.
#include "runner/assets/path_chunk.h"

#include <string>

#include "runner/assets/load_report.h"
#include "runner/core/gamedata/gamedata_file.h"
#include "runner/core/gamedata/gamedata_tags.h"
#include "runner/core/paths/path_table.h"
#include "runner/shell/asset_chunk_readers.h"

namespace {

constexpr uint32_t kHeaderSize = 20;
constexpr uint32_t kPointSize = 12;

// Throws GameDataError when the record or its points leave the chunk or its name leaves the file.
void ReadPath(const GameDataFile& file, const GameDataChunk& chunk, int32_t index, uint32_t offset) {
    const GameDataChunkReader reader(file, chunk);
    if (offset < chunk.offset) GameData_Fail("path record before its chunk\n");
    const uint32_t at = offset - chunk.offset;
    reader.Require(at, kHeaderSize, "path record");
    const int32_t count = file.I32(offset + 16);
    if (count < 0) GameData_Fail("negative point count %d\n", count);
    reader.Require(uint64_t(at) + kHeaderSize, uint64_t(count) * kPointSize, "path points");
    const char* name = file.String(file.U32(offset));

    CPath path;
    path.SetKind(file.I32(offset + 4));
    path.SetClosed(file.I32(offset + 8) != 0);
    // The editor's value is trusted no further than a run-time edit: deeper smoothing multiplies points.
    path.SetPrecision(file.I32(offset + 12));
    std::vector<PathPoint> points(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        const uint64_t p = uint64_t(offset) + kHeaderSize + uint64_t(i) * kPointSize;
        points[size_t(i)] = {file.F32(p), file.F32(p + 4), file.F32(p + 8)};
    }
    path.SetPoints(std::move(points));
    Path_SetLoaded(index, std::move(path), name ? name : "");
}

}  // namespace

void Path_LoadChunk(const GameDataFile& file, const GameDataChunk& chunk) {
    std::vector<uint32_t> offsets;
    try {
        offsets = GameDataChunkReader(file, chunk).CountedList(0, "path list");
    } catch (const GameDataError& e) {
        Assets_ReportBadData("PATH", "path list", e, "no paths loaded");
        return;
    }
    Path_ResetTable(int32_t(offsets.size()));
    for (size_t i = 0; i < offsets.size(); ++i) {
        if (offsets[i] == 0) continue;
        try {
            ReadPath(file, chunk, int32_t(i), offsets[i]);
        } catch (const GameDataError& e) {
            Assets_ReportBadData("PATH", ("path " + std::to_string(i)).c_str(), e, "left empty");
        }
    }
}

namespace {
[[maybe_unused]] const bool g_readerInstalled =
    AssetChunkReaders_Register({GameData_Tag("PATH"), Path_FreeAll, Path_LoadChunk, Path_FreeAll, nullptr});
}  // namespace
