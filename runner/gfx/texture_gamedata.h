#pragma once
// Loading the texture chunks of the game data into the texture table, the texture-page entries,
// the embedded images and the texture groups. The file must outlive the loaded textures: embedded
// images are decoded from it in place.
#include <cstdint>
#include <memory>

class GameDataFile;
struct GRTexture;
struct GameDataChunk;
struct TexturePageEntry;

// Embedded images, texture groups, then textures with the TPE remap and the group assignment (the
// order the chunk walk meets them in). Throws GameDataError for a file that cannot be read safely.
bool GR_Texture_LoadGameData(const GameDataFile& file);
bool GameData_LoadEmbeddedImages(const GameDataFile& file, const GameDataChunk& chunk);
bool GameData_LoadTextureGroups(const GameDataFile& file, const GameDataChunk& chunk);
bool GameData_LoadTpes(const GameDataFile& file, const GameDataChunk& chunk);
bool GameData_LoadTextures(const GameDataFile& file, const GameDataChunk& chunk);
// The game data's TPE read from an absolute offset (null when none was loaded there).
TexturePageEntry* GR_Texture_GameDataTpe(uint32_t offset);
// The same, read now when the texture-page chunk has not been yet (chunks that come before it, such
// as the sprites, point at their entries); the texture chunk remaps it like every other. Throws
// GameDataError when the entry does not lie inside the file.
TexturePageEntry* GR_Texture_GameDataTpeRead(const GameDataFile& file, uint32_t offset);
// The TPE of the texture-page chunk's entry i, or null.
TexturePageEntry* GR_Texture_GameDataTpeAt(int index);
// What keeps the texture's encoded page alive when it lies in the loaded game data, else null.
std::shared_ptr<const void> GR_Texture_GameDataHolder(const GRTexture* t);
// Forgets every TPE, embedded image and group of the game data.
void GR_Texture_UnloadGameData();
