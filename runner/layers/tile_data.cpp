#include "runner/layers/tile_data.h"

#include <algorithm>
#include <cstring>

#include "runner/core/base/console.h"
#include "runner/core/memory_manager.h"
#include "runner/layers/layer_contents.h"
#include "runner/shell/loaded_game.h"

uint32_t TilemapGlobalMask = kTilemapDefaultMask;

namespace {

// Walks the chunks: fn(word, count, literal bytes or null) per chunk; gives {described, bytes used}.
template <class Fn>
std::pair<int64_t, size_t> WalkRuns(const uint8_t* data, size_t size, int32_t expected, Fn&& fn) {
    int64_t described = 0;
    size_t at = 0;
    while (described < expected && at < size) {
        const uint8_t c = data[at];
        // A set top bit repeats the one word after it (low bits + 1) times; a clear one is followed
        // by that many literal words. A chunk cut off by the end of the block ends the walk.
        if (c & 0x80) {
            const int32_t count = (c & 0x7F) + 1;
            if (size - at < 5) break;
            uint32_t word;
            std::memcpy(&word, data + at + 1, 4);
            fn(described, count, word, nullptr);
            at += 5;
            described += count;
        } else {
            const int32_t count = c & 0x7F;
            if (size - at - 1 < size_t(count) * 4) break;
            fn(described, count, 0u, data + at + 1);
            at += 1 + size_t(count) * 4;
            described += count;
        }
    }
    return {described, at};
}

}  // namespace

bool TileData_DecodeRuns(const uint8_t* data, size_t size, uint32_t* out, int32_t expected) {
    const auto [described, used] =
        WalkRuns(data, size, expected, [&](int64_t at, int32_t count, uint32_t word, const uint8_t* literal) {
            const int64_t n = std::min<int64_t>(count, expected - at);
            if (literal)
                std::memcpy(out + at, literal, size_t(n) * 4);
            else
                std::fill(out + at, out + at + n, word);
        });
    (void)used;
    if (described == expected) return true;
    Console_Printf("size mismatch got %d expected %d - sz=%d\n", int32_t(described), expected,
                   int32_t(expected - described));
    return false;
}

size_t TileData_StreamLength(const uint8_t* data, size_t size, int32_t expected) {
    const auto [described, used] = WalkRuns(data, size, expected, [](int64_t, int32_t, uint32_t, const uint8_t*) {});
    return described >= expected ? used : 0;
}

uint32_t* TilemapElement_CopyTiles(const TilemapElement* t) {
    const int64_t cells = int64_t(t->width) * t->height;
    if (!t->tiles || cells <= 0 || cells > kTilemapMaxCells) return nullptr;
    auto* words = static_cast<uint32_t*>(VH_ALLOC(size_t(cells) * 4));
    if (GameData_Contains(t->tiles))
        TileData_DecodeRuns(reinterpret_cast<const uint8_t*>(t->tiles), t->compressedSize, words, int32_t(cells));
    else
        std::memcpy(words, t->tiles, size_t(cells) * 4);
    return words;
}

// The game data is never written, so the first change to a room definition's tilemap decodes it into
// an array the element owns from then on.
uint32_t* TilemapElement_Cells(TilemapElement* t) {
    if (!t->tiles || !GameData_Contains(t->tiles)) return t->tiles;
    uint32_t* words = TilemapElement_CopyTiles(t);
    if (!words) return nullptr;
    t->tiles = words;
    t->compressedSize = 0;
    return words;
}

bool TilemapElement_Resize(TilemapElement* t, int32_t width, int32_t height) {
    if (width == t->width && height == t->height) return true;
    width = std::max(width, 1);
    height = std::max(height, 1);
    const int64_t cells = int64_t(width) * height;
    if (cells > kTilemapMaxCells) {
        Console_PrintfDebug("Tilemap size %d x %d is too large\n", width, height);
        return false;
    }
    auto* words = static_cast<uint32_t*>(VH_ALLOC(size_t(cells) * 4));
    uint32_t* old = TilemapElement_CopyTiles(t);
    if (old) {
        const int32_t rows = std::min(height, t->height), columns = std::min(width, t->width);
        for (int32_t r = 0; r < rows; ++r)
            std::memcpy(words + int64_t(r) * width, old + int64_t(r) * t->width, size_t(columns) * 4);
        VH_FREE(old);
    }
    LayerText_Free(t->tiles);
    t->tiles = words;
    t->compressedSize = 0;
    t->width = width;
    t->height = height;
    return true;
}
