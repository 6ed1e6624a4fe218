// Skeleton sprites from files: the atlas and skeleton texts beside a ".json" path, loaded at once.
#include <cstring>

#include "platform/skeleton/atlas.h"
#include "platform/skeleton/skeleton_data.h"
#include "platform/skeleton/skeleton_json.h"
#include "platform/skeleton/skin.h"
#include "runner/assets/skeleton_pages.h"
#include "runner/assets/skeleton_sprite.h"
#include "runner/core/base/console.h"
#include "runner/core/files/loadsave.h"
#include "runner/core/memory_manager.h"

namespace {

// The whole file from the save area, else the bundle; false when it is in neither.
bool LoadText(const std::string& path, std::string* text) {
    int32_t size = 0;
    char* block = LoadSave_SaveFileExists(path.c_str()) ? File_LoadFromSave(path.c_str(), &size)
                  : File_ExistsForRead(path.c_str())    ? File_LoadForRead(path.c_str(), &size)
                                                        : nullptr;
    if (!block) return false;
    text->assign(block, size > 0 ? size_t(size) : 0);
    VH_FREE(block);
    return true;
}

}  // namespace

// "dir/name.ext" into "dir/" and "name" (either separator; only the last extension goes).
void CSkeletonSprite::SplitPath(const char* path, std::string* directory, std::string* name) {
    directory->clear();
    name->clear();
    if (!path) return;
    const size_t length = std::strlen(path);
    size_t nameEnd = length;
    bool dotSeen = false;
    for (size_t i = length; i-- > 0;) {
        const char c = path[i];
        if (c == '.' && !dotSeen) {
            dotSeen = true;
            nameEnd = i;
        } else if (c == '\\' || c == '/') {
            directory->assign(path, i + 1);
            name->assign(path + i + 1, nameEnd - (i + 1));
            return;
        }
    }
    // No separator: the whole name up to its last ".", in no directory.
    name->assign(path, nameEnd);
}

// sprite_add of a skeleton: "<name>.atlas" and "<name>.json" beside each other, the pages' images
// read from the atlas's directory; with a request id the files load in the background.
void CSkeletonSprite::LoadFromFile(const char* path, int32_t requestId) {
    Clear();
    std::string directory, name;
    SplitPath(path, &directory, &name);
    SkeletonPages_Begin(0);
    if (requestId < 0) LoadFiles(name, directory);
    else LoadFilesAsync(name, directory, requestId);
}

// Both texts read at once; what was read is said on the console, as the kit gives no other trace.
bool CSkeletonSprite::LoadFiles(const std::string& name, const std::string& directory) {
    const std::string atlasPath = directory + name + ".atlas", jsonPath = directory + name + ".json";
    std::string atlasText, json;
    if (!LoadText(atlasPath, &atlasText)) {
        SkeletonFiles_ReportMissing(true, atlasPath.c_str());
        return false;
    }
    if (!LoadText(jsonPath, &json)) {
        SkeletonFiles_ReportMissing(false, jsonPath.c_str());
        return false;
    }
    if (atlasText.size() > size_t(INT32_MAX) || json.size() > size_t(INT32_MAX)) return false;
    SkeletonPages_InstallCallbacks();
    UseAtlas(spAtlas_create(atlasText.data(), int(atlasText.size()), directory.c_str(), nullptr));
    if (!atlas) {
        SetLastError(spAtlas_getError());
        Console_PrintfDebug("Error: %s\n", LastError());
        return false;
    }
    if (const spAtlasRegion* r = atlas->regions)
        Console_PrintfDebug("First region name: %s, x: %d, y: %d\n", r->name.c_str(), r->x, r->y);
    if (const spAtlasPage* p = atlas->pages)
        Console_PrintfDebug("First page name: %s, size: %d, %d\n", p->name.c_str(), p->width, p->height);
    reader = spSkeletonJson_create(atlas);
    data = spSkeletonJson_readSkeletonDataLength(reader, json.data(), int(json.size()));
    if (!data) {
        SetLastError(reader->error.c_str());
        Console_PrintfDebug("Error: %s\n", LastError());
        return false;
    }
    Console_PrintfDebug("Default skin name: %s\n", data->defaultSkin ? data->defaultSkin->name.c_str() : "");
    return true;
}
