#pragma once
// The sprite table: every sprite by index and name. The game data's sprites come from chunk "SPRT"
// (u32 count, then the record offsets; 0 leaves a slot empty); game code appends sprites at run time
// (from image files, copies, empty slots). Slots are never removed: a deleted sprite leaves an empty
// slot. The table installs itself as the sprite source of the lower areas (runner/core/sprite_facts.h,
// runner/gfx/sprite_frames.h).
#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

class CSprite;
class GameDataFile;
struct GameDataChunk;

// The table (part of the asset area's state).
struct SpriteTable {
    std::vector<CSprite*> sprites;  // by sprite index; owned, null for an empty slot
    // Parallel to sprites. A deque, so that a sprite's name pointer survives later appends.
    std::deque<std::string> names;
    std::unordered_map<std::string, int32_t> byName;  // name to index, for Sprite_Find
};

// Before the chunks are read (also on a restart): destroys every sprite and empties the table.
void Sprite_Init();
void Sprite_LoadChunk(const GameDataFile& file, const GameDataChunk& chunk);
// Once graphics are up: every sprite frees and re-makes its own textures.
void Sprite_InitTextures();
// Destroys every sprite (shutdown).
void Sprite_Finalise();

// Null outside the table or for an empty slot.
CSprite* Sprite_Get(int32_t index);
// -1 when no sprite has the name.
int32_t Sprite_Find(const char* name);
// "<undefined>" outside the table or for an empty slot.
const char* Sprite_GetName(int32_t index);
// Appends every filled index in ascending order.
void Sprite_ListIds(std::vector<int32_t>& out);
// The slots as the argument readers check them (null for an empty slot); Sprite_Count entries.
void* const* Sprite_Slots();

// --- run-time changes ---
// Appends an empty sprite named "__newsprite<index>"; gives its index.
int32_t Sprite_AddEmpty();
// sprite_add: a new slot loaded from an image file (save area first, then the game's folders);
// -1 when the file is missing or does not load (the slot is taken back).
int32_t Sprite_AddFromFile(const char* name, int32_t frames, bool removeBackground, bool smooth, int32_t xOrigin,
                           int32_t yOrigin);
// sprite_add_ext: a new slot that loads in the background; -1 with async event 60 on failure.
int32_t Sprite_AddFromFileAsync(const char* name, int32_t frames, int32_t xOrigin, int32_t yOrigin, bool prefetch);
// sprite_replace: reloads the sprite at index from a file; false for a bad index, a missing file or a
// failed load.
bool Sprite_Replace(int32_t index, const char* name, int32_t frames, bool removeBackground, bool smooth,
                    int32_t xOrigin, int32_t yOrigin);
// sprite_duplicate: a new slot assigned from index; -1 for a missing sprite.
int32_t Sprite_Duplicate(int32_t index);
// sprite_assign: false when the source is missing or the destination out of range.
bool Sprite_Assign(int32_t destination, int32_t source);
// sprite_delete: false outside the table or for an empty slot.
bool Sprite_Delete(int32_t index);
// A filled 64 x 64 disc of radius 32 in the draw colour; -1 when its surface cannot be drawn on.
int32_t Sprite_MakeCircle(int32_t index);
// Every instance of the current room showing the sprite (not only as its mask) gets its box marked
// dirty and its collision entry refreshed.
void Sprite_MarkInstancesDirty(int32_t index);
