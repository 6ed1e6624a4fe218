#pragma once
// The chunk readers of the asset tables, which live in an area built on the shell: each table
// registers its chunk tag with its start (run before the chunks, also on a restart), its reader and
// its end (run at shutdown, before the game data goes), from a static initialiser in the table's
// file. Without the assets area the list is empty and those chunks are read past.
#include <cstdint>
#include <vector>

class GameDataFile;
struct GameDataChunk;

struct AssetChunkReader {
    uint32_t tag = 0;          // the chunk's four characters, first in the low byte
    void (*init)() = nullptr;  // empties the table before a game is read; may be null
    // Reads the chunk into the table; a damaged chunk throws GameDataError.
    void (*read)(const GameDataFile& file, const GameDataChunk& chunk) = nullptr;
    void (*finalise)() = nullptr;  // frees the table when the game ends; may be null
    // Run when graphics start (textures of the table's own images); may be null.
    void (*initTextures)() = nullptr;
};

// Returns true, so an installer can be a static initialiser's value.
bool AssetChunkReaders_Register(const AssetChunkReader& reader);
const std::vector<AssetChunkReader>& AssetChunkReaders_All();

void AssetChunkReaders_InitAll();
void AssetChunkReaders_FinaliseAll();
void AssetChunkReaders_InitTextures();
