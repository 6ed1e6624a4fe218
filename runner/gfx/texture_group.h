#pragma once
// Texture groups: Default groups live inside the game data and are resident from the start; Dynamic
// groups keep their textures in files beside the game and load on demand.
#include <cstddef>
#include <cstdint>
#include <vector>

struct TextureGroup {
    const char* name = "";  // inside the game data
    const char* directory = nullptr;  // where a dynamic group's page files lie; null: beside the game
    const char* extension = "";  // of the page files, with its dot
    uint32_t type = 0;  // 0 Default, 1 Dynamic
    uint8_t status[4] = {};  // all resident, all uploaded, a texture failed, unused
    std::vector<int32_t> textures;  // record indices, then texture ids after the texture chunk
    std::vector<int32_t> sprites, fonts, tilesets;  // the assets of the group, by index
};

std::vector<TextureGroup>& TextureGroup_All();
void TextureGroup_Reset();
int TextureGroup_Count();
TextureGroup* TextureGroup_Get(int index);
void TextureGroup_RemapTextures(const std::vector<int32_t>& remap);
void TextureGroup_AssignTextures();
TextureGroup* TextureGroup_Find(const char* name, int* index);
TextureGroup* TextureGroup_FindByTexture(int id);
void TextureGroup_RefreshStatus(int index);
int TextureGroup_GetStatus(int index);
// The group's status text for the info panel: "Fetched", "Loading", "Loaded" or "Unloaded".
const char* TextureGroup_StatusText(int index);
// External file name of a texture (at most 259 characters).
void TextureGroup_FileName(int id, char* out, size_t capacity);
