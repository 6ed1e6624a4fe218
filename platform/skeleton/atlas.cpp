/*
 * Builds, searches and frees an atlas, which holds its pages and its regions in two linked lists.
 * spAtlas_create makes an empty atlas and has AtlasReader_Read fill it, passing the installed
 * texture callback; a failed read disposes of whatever was linked so far. Disposal walks both
 * lists, so it reaches only the pages and regions that were linked to the atlas.
 */
#include "platform/skeleton/atlas.h"

#include "platform/skeleton/atlas_reader.h"

#include <atomic>
#include <string>
#include <string_view>

namespace {

// Atlases are read on loader threads while the main thread installs the callbacks again for the
// next load.
std::atomic<spAtlasPageCreateTexture> g_createTexture{nullptr};
std::atomic<spAtlasPageDisposeTexture> g_disposeTexture{nullptr};
// Per thread, so loads running side by side each report their own failure.
thread_local std::string g_error;

// Appended at the tail, so pages and regions keep the order the atlas file gives them.
void AppendPage(spAtlas* atlas, spAtlasPage* page) {
    (atlas->lastPage ? atlas->lastPage->next : atlas->pages) = page;
    // The tail has to move with each append: the next page is linked through it, and while it is
    // null a page becomes the list's head.
    atlas->lastPage = page;
}

void AppendRegion(spAtlas* atlas, spAtlasRegion* region) {
    (atlas->lastRegion ? atlas->lastRegion->next : atlas->regions) = region;
    atlas->lastRegion = region;
}

}  // namespace

void spAtlasPage_setTextureCallbacks(spAtlasPageCreateTexture create, spAtlasPageDisposeTexture dispose) {
    g_createTexture.store(create);
    g_disposeTexture.store(dispose);
}

spAtlas* spAtlas_createEmpty(void* rendererObject) {
    spAtlas* atlas = new spAtlas();
    atlas->rendererObject = rendererObject;
    return atlas;
}

spAtlasPage* spAtlasPage_create(spAtlas* atlas, const char* name) {
    spAtlasPage* page = new spAtlasPage();
    page->atlas = atlas;
    page->name = name ? name : "";
    if (atlas) AppendPage(atlas, page);
    return page;
}

// A region reaches the atlas through its page; without a page, or with one that has no atlas, it
// joins no list and stays the caller's to free.
spAtlasRegion* spAtlasRegion_create(spAtlasPage* page, const char* name) {
    spAtlasRegion* region = new spAtlasRegion();
    region->page = page;
    region->name = name ? name : "";
    if (page && page->atlas) AppendRegion(page->atlas, region);
    return region;
}

spAtlas* spAtlas_create(const char* text, int length, const char* dir, void* rendererObject) {
    g_error.clear();
    if (!text || length < 0) {
        g_error = "no atlas text";
        return nullptr;
    }
    spAtlas* atlas = spAtlas_createEmpty(rendererObject);
    std::string error;
    // The create callback is loaded once here, so installing another during the read does not
    // change this load.
    if (!AtlasReader_Read(atlas, std::string_view(text, static_cast<size_t>(length)), dir ? dir : "",
                          g_createTexture.load(), &error)) {
        g_error = error;
        spAtlas_dispose(atlas);
        return nullptr;
    }
    return atlas;
}

// Must be asked on the thread that loaded; the next spAtlas_create there clears the text.
const char* spAtlas_getError() { return g_error.c_str(); }

void spAtlas_dispose(spAtlas* atlas) {
    if (!atlas) return;
    for (spAtlasPage* page = atlas->pages; page;) {
        spAtlasPage* next = page->next;
        // Called before the delete, while the page's fields can still be read.
        if (spAtlasPageDisposeTexture dispose = g_disposeTexture.load()) dispose(page);
        delete page;
        page = next;
    }
    for (spAtlasRegion* region = atlas->regions; region;) {
        spAtlasRegion* next = region->next;
        delete region;
        region = next;
    }
    delete atlas;
}

spAtlasRegion* spAtlas_findRegion(const spAtlas* atlas, const char* name) {
    if (!atlas || !name) return nullptr;
    // Where names repeat, the region added first wins.
    for (spAtlasRegion* r = atlas->regions; r; r = r->next)
        if (r->name == name) return r;
    return nullptr;
}
