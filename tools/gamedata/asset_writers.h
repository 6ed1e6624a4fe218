#pragma once
// Writers of the asset table chunks the runner's assets area reads: "PATH" (paths), "TMLN" (time lines), "BGND"
// (tilesets), "LANG" (language tables) and "TAGS" (asset tags). Texts go to the string pool, so each
// distinct text has one offset (tag identity rests on it).
#include <cstdint>
#include <optional>
#include <vector>

#include "tools/gamedata/chunk_builder.h"

struct TimeLineMomentWrite {
    int32_t step = 0;
    int32_t codeIndex = -1;  // -1: a moment without code
};
struct TimeLineWrite {
    const char* name = nullptr;
    std::vector<TimeLineMomentWrite> moments;  // ascending steps
};

struct TilesetWrite {
    const char* name = nullptr;
    int32_t tpe = -1;  // index into the file's "TPAG", -1 for none
    bool transparent = false, smooth = false, preload = false;
    bool tiles = true;  // false writes tileset marker 0 and no tile block
    int32_t tileWidth = 0, tileHeight = 0, separatorX = 0, separatorY = 0, columns = 0;
    int32_t framesPerTile = 1, tileCount = 0;
    uint64_t frameLength = 0;  // microseconds
    std::vector<uint32_t> frames;  // tileCount x framesPerTile, a row per tile
};

struct LanguageWrite {
    const char* name = nullptr;
    const char* secondName = nullptr;
    std::vector<const char*> strings;  // one per key
};

struct PathPointWrite {
    float x = 0, y = 0, speed = 100;
};
struct PathWrite {
    const char* name = nullptr;
    int32_t kind = 0;  // 0 straight, 1 smooth
    bool closed = false;
    int32_t precision = 4;
    std::vector<PathPointWrite> points;
};

struct AssetTagsWrite {
    int32_t kind = 0;
    int32_t index = 0;
    std::vector<const char*> tags;
};

void GameData_WritePaths(ChunkBuilder& out, const std::vector<std::optional<PathWrite>>& paths);
void GameData_WriteTimeLines(ChunkBuilder& out, const std::vector<std::optional<TimeLineWrite>>& timeLines);
// `tpeCount`: entries in the file's "TPAG" (the entries' positions follow from it).
void GameData_WriteTilesets(ChunkBuilder& out, const std::vector<std::optional<TilesetWrite>>& tilesets,
                            size_t tpeCount);
void GameData_WriteLanguages(ChunkBuilder& out, const std::vector<const char*>& keys,
                             const std::vector<LanguageWrite>& languages);
// Version 1; the tag list is every distinct tag of the assets in order of first use.
void GameData_WriteTags(ChunkBuilder& out, const std::vector<AssetTagsWrite>& assets);
