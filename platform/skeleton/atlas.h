#pragma once
// Texture atlases: pages (one image each) and the regions cut from them, read from the editor's
// atlas text (FORMAT.md). The engine loads page images through the texture callbacks it installs.
#include <string>

struct spAtlas;

struct spAtlasPage {
    spAtlas* atlas = nullptr;  // the owner
    std::string name;          // the image file's name, relative to the atlas text
    int width = 0, height = 0;  // pixels; the size region texture coordinates are computed from
    // Read and kept for whoever makes the texture; the engine's page callbacks choose their own.
    std::string format = "RGBA8888", minFilter = "Nearest", magFilter = "Nearest";
    bool repeatU = false, repeatV = false, pma = false;
    void* rendererObject = nullptr;  // the engine's texture record for this page
    spAtlasPage* next = nullptr;     // pages in text order
};

struct spAtlasRegion {
    std::string name;             // what attachments' paths name; may repeat with different indices
    spAtlasPage* page = nullptr;  // the page it is cut from
    int x = 0, y = 0, width = 0, height = 0;  // explained below, with the offsets
    // Texture coordinates of the region's top-left and bottom-right corners on its page.
    float u = 0, v = 0, u2 = 0, v2 = 0;
    // x, y: the top-left pixel on the page (y down); width, height: the packed image, unrotated.
    // Whitespace stripped when packing: the left and bottom strips and the original size.
    int offsetX = 0, offsetY = 0, originalWidth = 0, originalHeight = 0;
    int rotate = 0;  // degrees from 0 to 359 the image is stored turned counter-clockwise on its page
    int index = -1;  // frame of a sequence of regions sharing the name; -1 for none
    spAtlasRegion* next = nullptr;  // regions in text order, across pages
};

struct spAtlas {
    spAtlasPage* pages = nullptr;      // owned, linked by next
    spAtlasRegion* regions = nullptr;  // owned, linked by next
    void* rendererObject = nullptr;    // the engine's, from spAtlas_create
    spAtlasPage* lastPage = nullptr;  // where the next page and region are linked
    spAtlasRegion* lastRegion = nullptr;
};

// Called once per page after its header line and before its regions; may set the page's width and
// height (the size region texture coordinates are computed from) and its renderer object.
using spAtlasPageCreateTexture = void (*)(spAtlasPage* page, const char* path);
// Called once per page when its atlas is disposed.
using spAtlasPageDisposeTexture = void (*)(spAtlasPage* page);

// Installs the engine's page callbacks (process-wide; null for none).
void spAtlasPage_setTextureCallbacks(spAtlasPageCreateTexture create, spAtlasPageDisposeTexture dispose);

// Reads length bytes of atlas text; page image paths are dir joined with the page name. Null on bad
// text, with spAtlas_getError telling why (pages made before the fault are disposed again).
spAtlas* spAtlas_create(const char* text, int length, const char* dir, void* rendererObject);
// The reason the last spAtlas_create on this thread failed.
const char* spAtlas_getError();
// Calls the dispose callback for every page, then frees pages, regions and the atlas.
void spAtlas_dispose(spAtlas* atlas);
spAtlasRegion* spAtlas_findRegion(const spAtlas* atlas, const char* name);

// An empty atlas to build by hand (custom attachments): pages and regions are added below.
spAtlas* spAtlas_createEmpty(void* rendererObject);
// A page appended to the atlas, no texture callback called.
spAtlasPage* spAtlasPage_create(spAtlas* atlas, const char* name);
// A region appended to the page's atlas; its fields are the caller's to fill.
spAtlasRegion* spAtlasRegion_create(spAtlasPage* page, const char* name);
