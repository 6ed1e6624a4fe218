#pragma once
// The sprite table: every sprite by index and name. The game data's sprites come from chunk "SPRT"
// (u32 count, then the record offsets; 0 leaves a slot empty). The table installs itself as the
// sprite source of the lower areas (runner/core/sprite_facts.h, runner/gfx/sprite_frames.h).
#include <cstdint>
#include <vector>

class CSprite;
class GameDataFile;
struct GameDataChunk;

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
