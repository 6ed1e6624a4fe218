#pragma once
// The page-slot table: the sizes and texture-page entries the game-data loaders hand to the atlas
// page callback, one slot per atlas page in atlas order. Main thread only (loading).
#include <cstdint>
#include <string>
#include <vector>

struct TexturePageEntry;
struct spAtlasPage;

// The size and texture-page entry the game data gives one atlas page.
struct SkeletonPageSlot {
    int32_t width = 0, height = 0;      // pixels
    TexturePageEntry* entry = nullptr;  // the sprite's entry, not owned; null: none
};

// The slots of the atlas being read (part of the asset area's state).
struct SkeletonPageSlots {
    std::vector<SkeletonPageSlot> slots;  // grows to the largest page count seen
    int32_t count = 0;   // slots of the atlas being read; 0: pages come from files
    int32_t cursor = 0;  // the slot the next page takes (past the last: the last's)
};

// The renderer object of an atlas read by a background load: the page callback only collects each
// page's image path and record here, and the load makes the textures later.
struct SkeletonPageCollection {
    std::vector<std::string> paths;   // each page's image path, in atlas order
    std::vector<spAtlasPage*> pages;  // the kit's page records, not owned (the atlas's)
};

// Sets count slots (growing the table when needed) and rewinds the cursor; 0: pages come from files.
void SkeletonPages_Begin(int32_t count);
void SkeletonPages_Set(int32_t slot, int32_t width, int32_t height, TexturePageEntry* entry);
// The console line for a page image that was not found (found false) or does not decode.
void SkeletonPages_ReportUnread(const char* path, bool found);
// The console line for a skeleton's atlas (atlas true) or skeleton text that was not found.
void SkeletonFiles_ReportMissing(bool atlas, const char* path);
// Installs the page callbacks into the skeletal-animation kit (once; idempotent).
void SkeletonPages_InstallCallbacks();
// While set, disposed pages free their own textures; a sprite sets it around disposing its atlas
// (per thread: a background load may dispose of a skeleton it could not hand over).
void SkeletonPages_SetDisposingTextures(bool disposing);
