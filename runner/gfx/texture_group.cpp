// Texture groups: the group table, status, lookups and the external file names.
#include "runner/gfx/texture_group.h"
#include "runner/gfx/gfx_state.h"

#include "runner/gfx/texture_device.h"
#include "runner/gfx/texture_load_manager.h"
#include "runner/gfx/texture_table.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

namespace {
std::vector<TextureGroup>& Groups() { return Gfx_State().textureGroups; }
}  // namespace

std::vector<TextureGroup>& TextureGroup_All() { return Groups(); }
void TextureGroup_Reset() { Groups().clear(); }
int TextureGroup_Count() { return int(Groups().size()); }

// The pointer aims into the table's vector, so it must not be kept across a reset or a reload of
// the groups.
TextureGroup* TextureGroup_Get(int index) {
    return index >= 0 && index < int(Groups().size()) ? &Groups()[size_t(index)] : nullptr;
}

// Runs once per load, as a second pass would take the new ids for record indices. With remap {5,
// -1}, index 0 becomes 5 and index 1 becomes -1, which TextureGroup_AssignTextures skips.
void TextureGroup_RemapTextures(const std::vector<int32_t>& remap) {
    for (TextureGroup& g : Groups())
        for (int32_t& id : g.textures)
            if (id >= 0 && size_t(id) < remap.size()) id = remap[size_t(id)];
}

void TextureGroup_AssignTextures() {
    for (size_t i = 0; i < Groups().size(); ++i) {
        const bool internal = std::strncmp(Groups()[i].name, "__QB__", 6) == 0;
        for (int32_t id : Groups()[i].textures)
            if (id >= 0 && id < GR_Texture_SlotCount()) {
                TexturePage* e = GR_Texture_GetEntry(id);
                if (!e) continue;
                // A texture listed in several groups ends up with the last of them, while
                // TextureGroup_FindByTexture returns the first.
                e->group = int32_t(i);
                e->internalGroup = internal ? 1 : 0;
            }
    }
}

// Ignores case and takes the first match; the index is left untouched when nothing matches.
TextureGroup* TextureGroup_Find(const char* name, int* index) {
    if (!name) return nullptr;
    for (size_t i = 0; i < Groups().size(); ++i)
        if (strcasecmp(Groups()[i].name, name) == 0) {
            if (index) *index = int(i);
            return &Groups()[i];
        }
    return nullptr;
}

TextureGroup* TextureGroup_FindByTexture(int id) {
    for (TextureGroup& g : Groups())
        for (int32_t t : g.textures)
            if (t == id) return &g;
    return nullptr;
}

void TextureGroup_RefreshStatus(int index) {
    TextureGroup* g = TextureGroup_Get(index);
    if (!g) return;
    // Starts from all resident and all uploaded and lets each texture take that away, so a group
    // without textures reads as both. If all are resident but one lacks kTexObjectsMade, the
    // result is 1, 0, 0.
    g->status[0] = g->status[1] = 1;
    g->status[2] = 0;
    for (int32_t id : g->textures) {
        TexturePage* e = GR_Texture_GetEntry(id);
        // Tested before the residency check, whose break would otherwise hide the failure of a
        // page that is not resident.
        if (e && e->loadFailed) g->status[2] = 1;
        if (!e || !e->texture || e->fallback) {
            g->status[0] = g->status[1] = 0;
            break;
        }
        if (!(e->texture->flags & kTexObjectsMade)) g->status[1] = 0;
    }
}

int TextureGroup_GetStatus(int index) {
    TextureGroup* g = TextureGroup_Get(index);
    if (!g) return -1;
    if (g->status[1]) return 3;
    // Residency outranks a load under way: a resident group still waiting for its upload gives 2,
    // not 1. The other results are 3 uploaded, 0 unloaded and -1 for no such group.
    if (TextureLoadManager_Get().GroupLoading(index)) return g->status[0] ? 2 : 1;
    return g->status[0] ? 2 : 0;
}

const char* TextureGroup_StatusText(int index) {
    TextureGroup* g = TextureGroup_Get(index);
    if (!g) return "Unknown";
    if (g->status[1]) return "Fetched";
    if (TextureLoadManager_Get().GroupLoading(index) && !g->status[0]) return "Loading";
    return g->status[0] ? "Loaded" : "Unloaded";
}

void TextureGroup_FileName(int id, char* out, size_t capacity) {
    TexturePage* e = GR_Texture_GetEntry(id);
    TextureGroup* g = e ? TextureGroup_Get(e->group) : nullptr;
    // Directory "pages", name "level", file number 2 and extension ".qbtex" give
    // "pages/level_2.qbtex"; without a directory the name starts at "level". A longer result is
    // cut to the capacity.
    if (g && g->directory && *g->directory)
        std::snprintf(out, capacity, "%s/%s_%d%s", g->directory, g->name, int(e->fileNumber), g->extension);
    else if (g)
        std::snprintf(out, capacity, "%s_%d%s", g->name, int(e->fileNumber), g->extension);
    else
        std::snprintf(out, capacity, "texture_%d.qbtex", e ? int(e->dataIndex) : id);
}
