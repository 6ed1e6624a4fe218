#include "runner/assets/sprite_table.h"

#include <cstdio>
#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

#include "runner/assets/load_report.h"
#include "runner/assets/sprite.h"
#include "runner/assets/sprite_table_slots.h"
#include "runner/core/gamedata/gamedata_file.h"
#include "runner/core/gamedata/gamedata_tags.h"
#include "runner/gfx/sprite_frames.h"
#include "runner/gfx/texture_load_manager.h"
#include "runner/shell/asset_chunk_readers.h"

namespace {

// Owning slot pointers (null = empty) and their names. The names sit in a deque so that a sprite's
// name pointer survives later appends.
struct SpriteTable {
    std::vector<CSprite*> sprites;
    std::deque<std::string> names;
    std::unordered_map<std::string, int32_t> byName;
};
SpriteTable g_table;

SpriteFacts* FactsOf(int32_t index) { return Sprite_Get(index); }
int32_t CountOf() { return int32_t(g_table.sprites.size()); }
const SpriteTableSource kSource{FactsOf, CountOf};

// The texture fallback sprite draws its first frame.
bool FirstFrame(int index, TexturePageEntry** tpe, int* textureId) {
    const CSprite* s = Sprite_Get(index);
    if (!s) return false;
    if (s->tpes && s->numTPEs > 0) *tpe = s->tpes[0];
    if (s->textures && s->numTextures > 0) *textureId = s->textures[0];
    return true;
}

[[maybe_unused]] const bool g_installed = [] {
    SpriteFacts_Install(&kSource);
    SpriteFrames_Install(FirstFrame);
    return AssetChunkReaders_Register(
        {GameData_Tag("SPRT"), Sprite_Init, Sprite_LoadChunk, Sprite_Finalise, Sprite_InitTextures});
}();

void Clear() {
    // Background loads belong to the sprites they were started for.
    TextureLoadManager_Get().DropSpriteRequests();
    for (CSprite*& s : g_table.sprites) {
        delete s;
        s = nullptr;
    }
    g_table.sprites.clear();
    g_table.names.clear();
    g_table.byName.clear();
}

void Unmap(int32_t index) {
    const auto it = g_table.byName.find(g_table.names[size_t(index)]);
    if (it != g_table.byName.end() && it->second == index) g_table.byName.erase(it);
}

}  // namespace

void Sprite_Init() { Clear(); }

void Sprite_Finalise() {
    Clear();
    g_table.sprites.shrink_to_fit();
}

void Sprite_LoadChunk(const GameDataFile& file, const GameDataChunk& chunk) {
    std::vector<uint32_t> offsets;
    try {
        offsets = GameDataChunkReader(file, chunk).CountedList(0, "sprite list");
    } catch (const GameDataError& e) {
        Assets_ReportBadData("SPRT", "sprite list", e, "no sprites loaded");
        return;
    }
    Clear();
    g_table.sprites.resize(offsets.size());
    g_table.names.resize(offsets.size());
    for (size_t i = 0; i < offsets.size(); ++i) {
        if (offsets[i] == 0) continue;
        auto* sprite = new CSprite();
        try {
            file.Require(offsets[i], 4, "sprite record");
            const char* name = file.String(file.U32(offsets[i]));
            sprite->LoadFromGameData(file, offsets[i]);
            g_table.names[i] = name ? name : "";
            g_table.sprites[i] = sprite;
            Sprite_SetIdentity(int32_t(i));
        } catch (const GameDataError& e) {
            delete sprite;
            Assets_ReportBadData("SPRT", ("sprite " + std::to_string(i)).c_str(), e, "left empty");
        }
    }
}

void Sprite_InitTextures() {
    for (CSprite* s : g_table.sprites) {
        if (!s || s->numBitmaps == 0) continue;
        s->FreeTextures();
        s->CreateTextures(SpriteTextureSource::Converted);
        s->RebuildTPEs();
    }
}

CSprite* Sprite_Get(int32_t index) {
    return index >= 0 && size_t(index) < g_table.sprites.size() ? g_table.sprites[size_t(index)] : nullptr;
}

int32_t Sprite_Find(const char* name) {
    if (!name) return -1;
    const auto it = g_table.byName.find(name);
    return it != g_table.byName.end() && Sprite_Get(it->second) ? it->second : -1;
}

const char* Sprite_GetName(int32_t index) {
    return Sprite_Get(index) ? g_table.names[size_t(index)].c_str() : "<undefined>";
}

void Sprite_ListIds(std::vector<int32_t>& out) {
    for (size_t i = 0; i < g_table.sprites.size(); ++i)
        if (g_table.sprites[i]) out.push_back(int32_t(i));
}

void* const* Sprite_Slots() { return reinterpret_cast<void* const*>(g_table.sprites.data()); }

int32_t Sprite_Append() {
    const auto index = int32_t(g_table.sprites.size());
    char name[256];
    std::snprintf(name, sizeof name, "__newsprite%d", index);
    g_table.names.emplace_back(name);
    g_table.sprites.push_back(new CSprite());
    g_table.sprites.back()->name = g_table.names.back().c_str();
    g_table.sprites.back()->index = index;
    return index;
}

void Sprite_TakeBack(int32_t index) {
    if (index < 0 || size_t(index) + 1 != g_table.sprites.size()) return;
    Unmap(index);
    delete g_table.sprites.back();
    g_table.sprites.pop_back();
    g_table.names.pop_back();
}

void Sprite_SetIdentity(int32_t index) {
    CSprite* s = Sprite_Get(index);
    if (!s) return;
    s->index = index;
    s->name = g_table.names[size_t(index)].c_str();
    // A name shared by two sprites keeps the one entered first; the stored name is the key.
    g_table.byName.emplace(g_table.names[size_t(index)], index);
}

CSprite* Sprite_GetOrMake(int32_t index) {
    if (index < 0 || size_t(index) >= g_table.sprites.size()) return nullptr;
    CSprite*& slot = g_table.sprites[size_t(index)];
    if (!slot) slot = new CSprite();
    return slot;
}

int32_t Sprite_AddEmpty() {
    const int32_t index = Sprite_Append();
    Sprite_SetIdentity(index);
    return index;
}

bool Sprite_Assign(int32_t destination, int32_t source) {
    const CSprite* from = Sprite_Get(source);
    if (!from) return false;
    CSprite* to = Sprite_GetOrMake(destination);
    if (!to) return false;
    to->Assign(*from);
    Sprite_SetIdentity(destination);
    return true;
}

bool Sprite_Delete(int32_t index) {
    CSprite* s = Sprite_Get(index);
    if (!s) return false;
    // A load still under way reports the sprite lost instead of building it.
    TextureLoadManager_Get().SpriteDeleted(index);
    Unmap(index);
    delete s;
    g_table.sprites[size_t(index)] = nullptr;
    g_table.names[size_t(index)].clear();
    return true;
}
