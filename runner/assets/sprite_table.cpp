#include "runner/assets/sprite_table.h"

#include <cstdio>
#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

#include "runner/assets/assets_state.h"
#include "runner/assets/load_report.h"
#include "runner/assets/sprite.h"
#include "runner/assets/sprite_table_slots.h"
#include "runner/core/gamedata/gamedata_file.h"
#include "runner/core/gamedata/gamedata_tags.h"
#include "runner/gfx/sprite_frames.h"
#include "runner/gfx/texture_load_manager.h"
#include "runner/shell/asset_chunk_readers.h"

namespace {

SpriteTable& Table() { return Assets_State().sprites; }

// The lower areas (collisions, instances) see sprites through these two, installed below.
SpriteFacts* FactsOf(int32_t index) { return Sprite_Get(index); }
int32_t CountOf() { return int32_t(Table().sprites.size()); }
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

// Every sprite deleted; the slots go with them.
void Clear() {
    SpriteTable& table = Table();
    // Background loads belong to the sprites they were started for.
    TextureLoadManager_Get().DropSpriteRequests();
    for (CSprite*& s : table.sprites) {
        delete s;
        s = nullptr;
    }
    table.sprites.clear();
    table.names.clear();
    table.byName.clear();
}

// Only the name's own entry is removed: a later sprite may have been found first by the name.
void Unmap(int32_t index) {
    SpriteTable& table = Table();
    const auto it = table.byName.find(table.names[size_t(index)]);
    if (it != table.byName.end() && it->second == index) table.byName.erase(it);
}

}  // namespace

void Sprite_Init() { Clear(); }

void Sprite_Finalise() {
    Clear();
    Table().sprites.shrink_to_fit();
}

// Slots follow the chunk's list, empty ones included; a record that does not fit is reported and
// its slot left empty.
void Sprite_LoadChunk(const GameDataFile& file, const GameDataChunk& chunk) {
    SpriteTable& table = Table();
    std::vector<uint32_t> offsets;
    try {
        offsets = GameDataChunkReader(file, chunk).CountedList(0, "sprite list");
    } catch (const GameDataError& e) {
        Assets_ReportBadData("SPRT", "sprite list", e, "no sprites loaded");
        return;
    }
    Clear();
    table.sprites.resize(offsets.size());
    table.names.resize(offsets.size());
    for (size_t i = 0; i < offsets.size(); ++i) {
        if (offsets[i] == 0) continue;
        auto* sprite = new CSprite();
        try {
            file.Require(offsets[i], 4, "sprite record");
            const char* name = file.String(file.U32(offsets[i]));
            sprite->LoadFromGameData(file, offsets[i]);
            table.names[i] = name ? name : "";
            table.sprites[i] = sprite;
            Sprite_SetIdentity(int32_t(i));
        } catch (const GameDataError& e) {
            delete sprite;
            Assets_ReportBadData("SPRT", ("sprite " + std::to_string(i)).c_str(), e, "left empty");
        }
    }
}

void Sprite_InitTextures() {
    for (CSprite* s : Table().sprites) {
        if (!s || s->numBitmaps == 0) continue;
        s->FreeTextures();
        s->CreateTextures(SpriteTextureSource::Converted);
        s->RebuildTPEs();
    }
}

CSprite* Sprite_Get(int32_t index) {
    SpriteTable& table = Table();
    return index >= 0 && size_t(index) < table.sprites.size() ? table.sprites[size_t(index)] : nullptr;
}

int32_t Sprite_Find(const char* name) {
    SpriteTable& table = Table();
    if (!name) return -1;
    const auto it = table.byName.find(name);
    return it != table.byName.end() && Sprite_Get(it->second) ? it->second : -1;
}

const char* Sprite_GetName(int32_t index) {
    return Sprite_Get(index) ? Table().names[size_t(index)].c_str() : "<undefined>";
}

void Sprite_ListIds(std::vector<int32_t>& out) {
    SpriteTable& table = Table();
    for (size_t i = 0; i < table.sprites.size(); ++i)
        if (table.sprites[i]) out.push_back(int32_t(i));
}

void* const* Sprite_Slots() { return reinterpret_cast<void* const*>(Table().sprites.data()); }

// A new slot at the end with a new empty sprite named "__newsprite<index>", not yet findable by name.
int32_t Sprite_Append() {
    SpriteTable& table = Table();
    const auto index = int32_t(table.sprites.size());
    char name[256];
    std::snprintf(name, sizeof name, "__newsprite%d", index);
    table.names.emplace_back(name);
    table.sprites.push_back(new CSprite());
    table.sprites.back()->name = table.names.back().c_str();
    table.sprites.back()->index = index;
    return index;
}

// Undoes Sprite_Append when the load it was for failed; only the last slot can be taken back.
void Sprite_TakeBack(int32_t index) {
    SpriteTable& table = Table();
    if (index < 0 || size_t(index) + 1 != table.sprites.size()) return;
    Unmap(index);
    delete table.sprites.back();
    table.sprites.pop_back();
    table.names.pop_back();
}

void Sprite_SetIdentity(int32_t index) {
    SpriteTable& table = Table();
    CSprite* s = Sprite_Get(index);
    if (!s) return;
    s->index = index;
    s->name = table.names[size_t(index)].c_str();
    // A name shared by two sprites keeps the one entered first; the stored name is the key.
    table.byName.emplace(table.names[size_t(index)], index);
}

// The sprite at a slot of the table, an empty slot getting a new sprite.
CSprite* Sprite_GetOrMake(int32_t index) {
    SpriteTable& table = Table();
    if (index < 0 || size_t(index) >= table.sprites.size()) return nullptr;
    CSprite*& slot = table.sprites[size_t(index)];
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
    SpriteTable& table = Table();
    CSprite* s = Sprite_Get(index);
    if (!s) return false;
    // A load still under way reports the sprite lost instead of building it.
    TextureLoadManager_Get().SpriteDeleted(index);
    Unmap(index);
    delete s;
    table.sprites[size_t(index)] = nullptr;
    table.names[size_t(index)].clear();
    return true;
}
