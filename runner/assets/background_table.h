#pragma once
// The background (tileset) table: one slot per tileset index (a slot may be empty) with an owned
// name. Filled from the game data; it does not change at run time.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CBackground;
class GameDataFile;
struct GameDataChunk;

// One tileset index (part of the asset area's state).
struct BackgroundSlot {
    std::unique_ptr<CBackground> background;  // null: an empty slot
    std::string name;                         // the asset's name; empty for an empty slot
};

// Before the chunks (also on a restart): deletes every background, count 0.
void Background_Init();
// At shutdown: frees every background with its texture, and the names.
void Background_Finalise();
// "BGND": u32 count, then record offsets (0 for an empty slot). A record that does not fit the file
// prints a console line and leaves its slot empty; a list that does not fit leaves the table empty.
void Background_LoadChunk(const GameDataFile& file, const GameDataChunk& chunk);
// When graphics start: a background with an image of its own gets a texture made from it
// (prefetched when it preloads) and, lacking a texture-page entry, an owned entry over the whole
// texture.
void Tileset_InitTextures();

CBackground* Background_Get(int32_t index);  // null outside 0 .. count - 1
bool Background_Exists(int32_t index);
int32_t Background_Count();
int32_t Background_Find(const char* name);  // first filled slot with exactly that name, or -1
const char* Background_GetName(int32_t index);  // "<undefined>" for a bad index or an empty slot
void Background_ListIds(std::vector<int32_t>& ids);  // appends the filled indices, ascending
