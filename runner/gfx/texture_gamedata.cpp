/*
 * Turns the texture chunks of the game data into TPEs, embedded images, groups and texture table
 * entries, kept in the shared graphics state. TPEs and groups first carry record indices of the
 * texture chunk; GameData_LoadTextures creates the textures and then rewrites those indices to
 * texture ids, so it has to run after the other loaders. Encoded pages are used where they lie in
 * the file, and the stored holder keeps those bytes alive.
 */
#include "runner/gfx/texture_gamedata.h"
#include "runner/gfx/gfx_state.h"

#include "runner/gfx/texture_predecode.h"

#include "runner/gfx/texture_device.h"
#include "runner/gfx/texture_group.h"
#include "runner/gfx/texture_table.h"
#include "runner/core/base/console.h"
#include "runner/core/gamedata/gamedata_tags.h"
#include "runner/gfx/gamedata_textures.h"

#include <deque>
#include <memory>
#include <map>
#include <vector>

namespace {
GameDataTextureState& GameDataPages() { return Gfx_State().gameDataTextures; }

// What keeps the data file's bytes alive, and where they lie: pages queued for decoding later read
// them in place.

TexturePageEntry* Store(const TpeRecord& r) {
    // One entry exists per file offset: a TPE reached first through a sprite and later through its
    // chunk gives the same pointer, and the remap changes it once.
    if (auto it = GameDataPages().tpeByOffset.find(r.offset); it != GameDataPages().tpeByOffset.end())
        return it->second;
    GameDataPages().tpeStore.push_back({r.x, r.y, r.w, r.h, r.xOffset, r.yOffset, r.cropWidth, r.cropHeight,
                                        r.originalWidth, r.originalHeight, r.texture});
    // The address is kept in the map and registered with the texture table, so the store must not
    // move its elements as it grows.
    TexturePageEntry* tpe = &GameDataPages().tpeStore.back();
    GameDataPages().tpeByOffset.emplace(r.offset, tpe);
    GR_Texture_RegisterTpe(tpe);
    return tpe;
}
}  // namespace

TexturePageEntry* GR_Texture_GameDataTpe(uint32_t offset) {
    auto it = GameDataPages().tpeByOffset.find(offset);
    return it == GameDataPages().tpeByOffset.end() ? nullptr : it->second;
}

// A new offset has to be read before GameData_LoadTextures runs, since the remap there is what
// turns the entry's record index into a texture id.
TexturePageEntry* GR_Texture_GameDataTpeRead(const GameDataFile& file, uint32_t offset) {
    if (TexturePageEntry* known = GR_Texture_GameDataTpe(offset)) return known;
    return Store(GameData_ReadTpeAt(file, offset));
}

TexturePageEntry* GR_Texture_GameDataTpeAt(int index) {
    return index >= 0 && size_t(index) < GameDataPages().tpeList.size() ? GameDataPages().tpeList[size_t(index)]
                                                                        : nullptr;
}

std::shared_ptr<const void> GR_Texture_GameDataHolder(const GRTexture* t) {
    // The range includes its first byte and excludes its end. A texture without a source, or with
    // one outside the file, gets no holder.
    const bool inside = t && GameDataPages().begin && t->source >= GameDataPages().begin &&
                        t->source < GameDataPages().begin + GameDataPages().size;
    return inside ? GameDataPages().holder : nullptr;
}

void GR_Texture_UnloadGameData() {
    // This drops one share of the file's bytes; they live on while another copy of the holder
    // does.
    GameDataPages().holder.reset();
    GameDataPages().begin = nullptr;
    GameDataPages().size = 0;
    // Entries are registered by address, so they are unregistered while the store still holds
    // them.
    for (TexturePageEntry& tpe : GameDataPages().tpeStore) GR_Texture_UnregisterTpe(&tpe);
    GameDataPages().tpeStore.clear();
    GameDataPages().tpeByOffset.clear();
    GameDataPages().tpeList.clear();
    GameDataPages().embedded.clear();
    GR_Texture_SetEmbeddedImages(nullptr, 0);
    TextureGroup_Reset();
}

bool GameData_LoadTpes(const GameDataFile& file, const GameDataChunk& chunk) {
    GameDataPages().tpeList.clear();
    // A record the reader could not give keeps its place as null, so that list positions still
    // match the chunk's indices.
    for (const auto& r : GameData_ReadTpes(file, chunk)) GameDataPages().tpeList.push_back(r ? Store(*r) : nullptr);
    return true;
}

bool GameData_LoadEmbeddedImages(const GameDataFile& file, const GameDataChunk& chunk) {
    const auto records = GameData_ReadEmbeddedImages(file, chunk);
    // On failure the images loaded before stay as they are.
    if (!records) return false;
    GameDataPages().embedded.clear();
    for (const EmbeddedImageRecord& r : *records)
        GameDataPages().embedded.push_back(
            {r.name, r.tpeOffset ? Store(GameData_ReadTpeAt(file, r.tpeOffset)) : nullptr});
    // The table is handed the vector's own storage, so this waits until the last push_back: growth
    // could move the elements.
    GR_Texture_SetEmbeddedImages(GameDataPages().embedded.data(), GameDataPages().embedded.size());
    // The search needs the images just set.
    GR_Texture_FindFallback();
    return true;
}

bool GameData_LoadTextureGroups(const GameDataFile& file, const GameDataChunk& chunk) {
    auto records = GameData_ReadTextureGroups(file, chunk);
    if (!records) return false;
    std::vector<TextureGroup>& groups = TextureGroup_All();
    groups.clear();
    for (auto& r : *records) {
        TextureGroup g;
        // A missing record still adds an empty group, so group indices stay those of the chunk.
        if (r) {
            // Name and extension become empty strings instead of null because the group code
            // compares and prints them unchecked; the directory may stay null, which the file name
            // code tests for.
            g.name = r->name ? r->name : "";
            g.directory = r->directory;
            g.extension = r->extension ? r->extension : "";
            g.type = r->type;
            g.textures = std::move(r->textures);
            g.sprites = std::move(r->sprites);
            g.fonts = std::move(r->fonts);
            g.tilesets = std::move(r->tilesets);
        }
        // A Default group counts as resident at once, so its status reads 2 (loaded) before any
        // refresh.
        g.status[0] = g.type == 0 ? 1 : 0;
        groups.push_back(std::move(g));
    }
    return true;
}

bool GameData_LoadTextures(const GameDataFile& file, const GameDataChunk& chunk) {
    const auto records = GameData_ReadTextures(file, chunk);
    GR_D3D_SetBorrowedImageBlock(file.Data(), file.Size());
    GameDataPages().holder = file.Holder();
    GameDataPages().begin = file.Data();
    GameDataPages().size = file.Size();
    // Maps record index to texture id; -1 stays for records that are missing.
    std::vector<int32_t> remap(records.size(), -1);
    for (size_t i = 0; i < records.size(); ++i) {
        if (!records[i]) continue;
        const TextureRecord& r = *records[i];
        // Offset 0 means the page is not in this file: the entry is then made without an image and
        // takes its size from the record below.
        const void* image = r.dataOffset ? file.Data() + r.dataOffset : nullptr;
        const int id = GR_Texture_CreateFromGameData(image, r.length, (r.flags & 1) != 0);
        remap[i] = id;
        TexturePage* e = GR_Texture_GetEntry(id);
        e->dataIndex = int32_t(i);
        e->fileNumber = r.fileNumber;
        e->mipCount = r.mipCount;
        if (!image) {
            // Only the low 16 bits count: 0x10800 gives 0x0800, which is 2048, and a texel width
            // of 1/2048. A size of 0 divides by 1 instead.
            const int16_t w = int16_t(r.width & 0xFFFF), h = int16_t(r.height & 0xFFFF);
            e->width = e->deviceWidth = w;
            e->height = e->deviceHeight = h;
            e->texelWidth = 1.0f / float(w ? w : 1);
            e->texelHeight = 1.0f / float(h ? h : 1);
        }
        if (r.mipCount && e->texture) {
            e->texture->flags |= kTexWantsMips;
            e->texture->mipLimit = int(r.mipCount);
        }
    }
    // Every TPE read from the game data (the TPE chunk's and any only an embedded image names).
    for (TexturePageEntry& tpe : GameDataPages().tpeStore) {
        // With remap[3] = 7, a TPE that named record 3 now names texture 7. This must happen once
        // per entry, since an id looks just like a record index.
        if (tpe.texture >= 0 && size_t(tpe.texture) < remap.size()) {
            tpe.texture = remap[size_t(tpe.texture)];
        } else {
            Console_PrintfDebug("what!!!!\n");
            tpe.texture = -1;  // never draw an unrelated texture with a stale index
        }
    }
    // The ids have to be in place first, because the assignment looks up table entries by them.
    TextureGroup_RemapTextures(remap);
    TextureGroup_AssignTextures();
    // The pages in the data file decode in the background from here on (a page drawn before its turn
    // moves ahead), so their first draw only takes the device texture. (A Dynamic group's pages are
    // decoded on workers as the group loads.)
    for (int32_t id : remap) {
        const TexturePage* e = id >= 0 ? GR_Texture_GetEntry(id) : nullptr;
        const TextureGroup* g = e ? TextureGroup_Get(e->group) : nullptr;
        // Pages in no group are queued like those of Default groups; entries without a texture
        // object have nothing to decode here.
        if (e && e->texture && (!g || g->type == 0)) TexturePredecode_Queue(e->texture, file.Holder());
    }
    return true;
}

bool GR_Texture_LoadGameData(const GameDataFile& file) {
    // An absent or empty chunk is skipped and counts as success. A loader that returns false does
    // not stop the later ones; it only makes the final result false.
    bool ok = true;
    if (const GameDataChunk* c = file.Find(GameData_Tag("TPAG")); c && c->size) ok &= GameData_LoadTpes(file, *c);
    if (const GameDataChunk* c = file.Find(GameData_Tag("EMBI")); c && c->size)
        ok &= GameData_LoadEmbeddedImages(file, *c);
    if (const GameDataChunk* c = file.Find(GameData_Tag("TGIN")); c && c->size)
        ok &= GameData_LoadTextureGroups(file, *c);
    if (const GameDataChunk* c = file.Find(GameData_Tag("TXTR")); c && c->size) ok &= GameData_LoadTextures(file, *c);
    return ok;
}
