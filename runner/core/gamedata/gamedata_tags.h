#pragma once
// Chunk tags: four ASCII letters compared as one little-endian u32 ("GEN8" is 0x384E4547).
#include <cstdint>
#include <span>
#include <string>

constexpr uint32_t GameData_Tag(const char (&text)[5]) {
    return uint32_t(uint8_t(text[0])) | uint32_t(uint8_t(text[1])) << 8 |
           uint32_t(uint8_t(text[2])) << 16 | uint32_t(uint8_t(text[3])) << 24;
}

// The four letters of a tag as text (bytes outside printable ASCII show as '?').
std::string GameData_TagName(uint32_t tag);

// The chunks in the order a game data file holds them (GEN8 first, SCPT before FUNC, TPAG before
// TXTR); the writer emits this order.
std::span<const uint32_t> GameData_ChunkOrder();

// Position of a tag in that order, or -1 for a tag the main chunk walk does not know.
int GameData_ChunkRank(uint32_t tag);
