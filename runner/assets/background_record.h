#pragma once
// One "BGND" record: name, flags, texture-page entry and, when its tileset marker is above 1, the
// tile block and the tile animation table (used in place inside the game data).
#include <cstdint>

class CBackground;
class GameDataFile;

// Byte offsets of the record's fields.
constexpr uint32_t kBackgroundTilesetMarker = 20;
constexpr uint32_t kBackgroundTileBlock = 24;
constexpr uint32_t kBackgroundFrameTable = 64;

// Clears the background and fills it from the record at `at`; returns the record's name (inside the
// file, null for none). Throws GameDataError, leaving the background cleared, when any field, the
// entry, the name or the table lies outside the file or a count does not fit an int.
const char* Background_ReadRecord(const GameDataFile& file, uint32_t at, CBackground& background);
