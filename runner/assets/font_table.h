#pragma once
// The font table: one slot per font index (a deleted font leaves its slot empty, indices never
// shift) with an owned name. Filled from the game data; the font built-ins add, replace and delete.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CFontVH;
class GameDataFile;
struct GameDataChunk;

// One font index.
struct FontSlot {
    std::unique_ptr<CFontVH> font;      // null: an empty slot
    std::unique_ptr<std::string> name;  // null for an empty slot
};

// The table (part of the asset area's state).
struct FontTable {
    std::vector<FontSlot> slots;  // by font index; a deleted font leaves its slot empty
    int32_t capacity = 0;         // slots reserved: the game data's count, then 5 more at a time
};

// Before the chunks (also on a restart): destroys every font, empties the table and (re)starts FreeType.
void Font_Init();
// At shutdown: frees every font's cache texture, destroys the fonts and the default font, ends FreeType.
void Font_Finalise();
// "FONT": u32 count, then record offsets (0 for an empty slot). A record that does not fit the file
// prints a console line and leaves its slot empty; a list that does not fit leaves the table empty.
void Font_LoadChunk(const GameDataFile& file, const GameDataChunk& chunk);

CFontVH* Font_Get(int32_t index);  // null outside 0 .. count - 1
bool Font_Exists(int32_t index);
int32_t Font_Count();     // slots, empty ones included
int32_t Font_CountLive(); // filled slots
int32_t Font_Capacity();  // grows by 5 slots when an append finds it full
int32_t Font_Find(const char* name);        // first filled slot with exactly that name, or -1
const char* Font_GetName(int32_t index);    // "<undefined>" for a bad index or an empty slot
void Font_ListIds(std::vector<int32_t>& ids);  // appends the filled indices, ascending
// The table's name of a font (the asset's name), else the font's own name (a font outside the table).
std::string Font_NameOf(const CFontVH* font);

// font_add: a FreeType font named "__newfont<index>", or -1 (nothing added) when it cannot be loaded.
// A font whose cache texture could not be made is added and then raises the runtime error.
int32_t Font_AddFile(const char* file, float size, bool bold, bool italic, int32_t first, int32_t last);
// font_add_sprite: the map is `first` and the frame count's following characters.
int32_t Font_AddSprite(int32_t sprite, int32_t first, int32_t proportional, int32_t separation);
// font_add_sprite_ext: a new sprite font named "__newfont<index>", or -1 when it is not valid.
int32_t Font_AddSpriteString(int32_t sprite, const char* characterMap, int32_t proportional, int32_t separation);
// font_replace_sprite(_ext): a valid new sprite font takes the slot (its name stays).
bool Font_ReplaceSprite(int32_t font, int32_t sprite, int32_t first, int32_t proportional, int32_t separation);
bool Font_ReplaceSpriteString(int32_t font, int32_t sprite, const char* characterMap, int32_t proportional,
                              int32_t separation);
// Destroys the font and empties its slot; false when out of range or already empty.
bool Font_Delete(int32_t index);
