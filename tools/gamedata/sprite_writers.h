#pragma once
// The writer of chunk "SPRT": a list of sprite record offsets (0 for an empty slot), each record
// extended (version 3; type 0, a bitmap sprite, with its frames' texture-page entries and collision
// masks, or type 1, a vector sprite, with its shape data), its nine-slice block and its own sequence. The record layout is in runner/assets/sprite_record.cpp.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tools/gamedata/chunk_builder.h"
#include "tools/gamedata/vector_writers.h"

struct NineSliceWrite {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    bool enabled = false;
    std::array<int32_t, 5> tileModes{};  // left, top, right, bottom edge, centre
};

struct SpriteWrite {
    const char* name = nullptr;
    int32_t width = 1, height = 1;
    int32_t bboxLeft = 0, bboxTop = 0, bboxRight = 0, bboxBottom = 0;
    bool transparent = true, smooth = false, preload = true;
    int32_t bboxMode = 0;       // 0 automatic, 1 full image, 2 manual
    int32_t collisionKind = 1;  // 0 box, 1 precise, 2 rotated box
    int32_t xOrigin = 0, yOrigin = 0;
    float playbackSpeed = 30;
    int32_t playbackSpeedType = 0;  // 1: frames per game frame
    std::vector<int32_t> frames;    // indices into "TPAG", -1 for a frame without an entry
    std::vector<std::vector<uint8_t>> masks;  // each rows x stride bytes over the box
    std::optional<NineSliceWrite> nineSlice;
    // Writes the sprite's own sequence record (after a leading word the writer puts first); none when empty.
    std::function<void(ChunkBuilder&)> sequence;
    // A vector sprite (type 1): its shape data; `frames` are then its page entries (version 8 and up).
    std::optional<VectorWrite> vector;
    // A skeleton sprite (type 2): its skeleton and atlas texts (written scrambled); `frames` are the
    // atlas pages' entries, in page order, each page sized as its entry.
    struct Skeleton {
        std::string json, atlas;
        std::vector<std::pair<int32_t, int32_t>> pageSizes;
    };
    std::optional<Skeleton> skeleton;
};

// `tpeCount`: entries in the file's "TPAG". Throws std::out_of_range for a frame outside it and
// std::invalid_argument for a mask whose size does not fit the box.
void GameData_WriteSprites(ChunkBuilder& out, const std::vector<std::optional<SpriteWrite>>& sprites, size_t tpeCount);

// Stride and row count of a mask over an inclusive box (the runner's layout).
int32_t GameData_SpriteMaskStride(int32_t left, int32_t right);
int32_t GameData_SpriteMaskRows(int32_t top, int32_t bottom);
