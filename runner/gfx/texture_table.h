#pragma once
// The texture table: texture ids index one global array of TexturePage entries, each tying the id
// to a device texture, the size the runner sees, the texel size and its texture group. Texture-page
// entries (TPEs) cut frames out of texture pages; embedded images name TPEs of the game data.
//
// Texture handles that scripts hold are either ids or TPEs. A TPE handle is a tagged number
// (kTpeHandleTag | registry index) checked against the registry of live TPEs, so a forged or stale
// number is never taken as a pointer.
#include <cstddef>
#include <cstdint>

#include "runner/gfx/texture_fetch.h"

struct GRTexture;
class CBitmap32;

// One texture id's slot; a free slot is all zero but for group and dataIndex (-1).
struct TexturePage {
    GRTexture* texture;  // null while not loaded; borrowed while `fallback` is set
    int16_t width, height;          // the pixels the runner sees (before any global scale)
    float texelWidth, texelHeight;  // 1 / the device texture's pixels, for texture coordinates
    int16_t deviceWidth, deviceHeight;  // the device texture's pixels
    uint32_t mipCount;   // the game data's mip count (nonzero: mips wanted, this many levels at most)
    int32_t dataIndex;   // -1 for a texture made at run time
    uint32_t fileNumber;  // the page's number in its group's external file names
    int32_t group;        // the texture group's index; -1: none
    int32_t loadFailed;   // -1 once a load of it failed (said once on the console); 0 otherwise
    uint8_t inUse;        // 1: the slot holds a texture; 0: free for the next one made
    uint8_t fallback;     // 1: `texture` is the fallback sprite's, drawn until the page loads
    uint8_t internalGroup;  // 1: the page is in one of the runner's own groups ("__QB__"), loaded whatever the mode
};

// A texture-page entry: the game data's record (22 bytes in the file, its texture id 16 bits) or one
// made at run time. The texture id is kept whole, so run-time entries over textures past 32767 still
// name their texture.
struct TexturePageEntry {
    int16_t x, y, w, h;  // the frame's rectangle on the page, in page pixels
    int16_t x_offset, y_offset;  // where the trimmed rectangle sits inside the untrimmed frame
    int16_t crop_width, crop_height;  // the trimmed rectangle's size as drawn (w, h may be scaled)
    int16_t original_width, original_height;  // the untrimmed frame's pixels
    int32_t texture;  // the texture id of the page; -1 for none
};

// A named image of the game data (the fallback texture among them).
struct EmbeddedImage {
    const char* name;      // inside the game data; null for none
    TexturePageEntry* tpe;  // null when the record names no entry
};

int GR_Texture_AllocSlot();
int GR_Texture_SlotCount();
int GR_Texture_CreateFromGameData(const void* image, uint32_t length, bool mayScale);
int GR_Texture_CreateFromImage(const void* image, uint32_t length);
int GR_Texture_CreateFromPixels(int width, int height, const void* pixels, int length, int kind);
int GR_Texture_CreateFromBitmap(CBitmap32* bitmap);
int GR_Texture_Create(int width, int height, bool renderTarget, int kind);
int GR_Texture_CreateFromAlpha(int width, int height, const uint8_t* bytes);
void GR_Texture_Free(int id);
void GR_Texture_FreeAll();
void GR_Texture_ResetTable();
TexturePage* GR_Texture_GetEntry(int id);
TexturePage* GR_Texture_Fetch(int id, TextureFetch how);
GRTexture* GR_Texture_GetResident(int id);
void GR_Texture_Prefetch(int id);
void GR_Texture_SetPriority(int id, int priority);
// The page size of a texture id or a registered TPE handle (the TPE's page); 1 for -1, for an id
// that is not resident and for any other number, which is never taken as an address.
float GR_Texture_GetWidth(int64_t handle);
float GR_Texture_GetHeight(int64_t handle);
// Fetches the texture so that loading is requested; the priority is not used.
void GR_Texture_Touch(int64_t handle, int priority);
float GR_Texture_GetUVWidth(int64_t handle);
float GR_Texture_GetUVHeight(int64_t handle);
bool GR_Texture_IsFormatSupported(int kind);
void GR_Texture_RefreshGroupStatus(int id);

// TPE handles.
constexpr int64_t kTpeHandleTag = int64_t(1) << 40;
int64_t GR_Texture_TpeHandle(TexturePageEntry* tpe);  // registers the TPE when new
TexturePageEntry* GR_Texture_TpeFromHandle(int64_t handle);  // null unless a live registered TPE
void GR_Texture_RegisterTpe(TexturePageEntry* tpe);
void GR_Texture_UnregisterTpe(TexturePageEntry* tpe);

// Embedded images (built from the game data's embedded-image records).
void GR_Texture_SetEmbeddedImages(const EmbeddedImage* images, size_t count);
EmbeddedImage* GR_Texture_FindEmbedded(const char* name, bool substring);
void GR_Texture_FindFallback();
EmbeddedImage* GR_Texture_Fallback();
