#pragma once
// Writes a whole game data file: the outer header, the chunks in the file's order (GEN8 first, SCPT
// before FUNC, TPAG before TXTR), and the "STRG" string pool made from every text the chunks name.
#include <cstdint>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/gamedata/chunk_builder.h"

class GameDataWriter {
public:
    // A new chunk. Chunks are emitted in the file's chunk order (tags outside it last, as added)
    // unless KeepInsertionOrder is set. "STRG" is made by the writer and cannot be added.
    ChunkBuilder& Add(uint32_t tag);
    void KeepInsertionOrder(bool keep) { keepOrder_ = keep; }
    // Texts that take the first string-table indices, in this order (bytecode names them by index).
    void PlaceStrings(std::vector<std::string> texts) { placed_ = std::move(texts); }

    // Lays the file out, builds the string pool (when any text is named) and patches every offset.
    std::vector<uint8_t> Finish() const;
    // Finish, then write through a temporary file renamed over `path`. Throws std::runtime_error.
    void WriteFile(const std::filesystem::path& path) const;

private:
    std::deque<ChunkBuilder> chunks_;
    bool keepOrder_ = false;
    std::vector<std::string> placed_;
};

// Writes bytes to a temporary file beside `path` and renames it over `path`.
void GameData_WriteFileAtomically(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);
