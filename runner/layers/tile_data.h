#pragma once
// Tilemap cells: the run-length tile stream of the game data and resizing a tilemap's array.
#include <cstddef>
#include <cstdint>

#include "runner/layers/layer_records.h"

// ANDed with every tile word (with each tilemap's own mask) before drawing and collision tests; back
// to kTilemapDefaultMask whenever rooms' layers are set up from the game data and when a game starts.
extern uint32_t TilemapGlobalMask;
constexpr uint32_t kTilemapDefaultMask = 0x7FFFFFFF;

// Tilemaps hold at most this many cells (64 MB of words), so sizes never overflow and a bad width
// or height in a saved state cannot ask for unbounded memory.
constexpr int64_t kTilemapMaxCells = int64_t(1) << 24;

// Decodes `size` bytes of the stream into `out` (expected words, zero-filled by the caller); stops
// once the expected count is described or the bytes run out. Writes nothing past `expected`; a
// different described count prints "size mismatch got %d expected %d - sz=%d\n" on the release
// console. True when the counts matched.
bool TileData_DecodeRuns(const uint8_t* data, size_t size, uint32_t* out, int32_t expected);
// Bytes of the stream that decode to `expected` words (stopping as the decoder does); 0 when the
// stream ends first.
size_t TileData_StreamLength(const uint8_t* data, size_t size, int32_t expected);

// New sizes (below 1 become 1), keeping the overlapping cells; tiles still in the game data are
// decoded first. False (nothing changed) above kTilemapMaxCells.
bool TilemapElement_Resize(TilemapElement* tilemap, int32_t width, int32_t height);
// The tilemap's cells as words: cells still in the game data are decoded into an owned array first
// (the game data is never written). Null when it has none.
uint32_t* TilemapElement_Cells(TilemapElement* tilemap);
// The tile words of a tilemap as a new array of width x height words (decoded from the game data or
// copied); null for an empty map.
uint32_t* TilemapElement_CopyTiles(const TilemapElement* tilemap);
