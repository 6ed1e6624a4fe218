#include "runner/assets/sprite_table.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "runner/assets/load_report.h"
#include "runner/assets/sprite.h"
#include "runner/core/gamedata/gamedata_file.h"
#include "runner/core/gamedata/gamedata_tags.h"
#include "runner/gfx/sprite_frames.h"
#include "runner/shell/asset_chunk_readers.h"

namespace {

struct SpriteSlot {
    std::unique_ptr<CSprite> sprite;
    std::string name;
};

std::vector<SpriteSlot> g_slots;
std::unordered_map<std::string, int32_t> g_names;

SpriteFacts* FactsOf(int32_t index) { return Sprite_Get(index); }
int32_t CountOf() { return int32_t(g_slots.size()); }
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

}  // namespace

void Sprite_Init() {
    g_slots.clear();
    g_names.clear();
}

void Sprite_Finalise() {
    g_slots.clear();
    g_slots.shrink_to_fit();
    g_names.clear();
}

void Sprite_LoadChunk(const GameDataFile& file, const GameDataChunk& chunk) {
    std::vector<uint32_t> offsets;
    try {
        offsets = GameDataChunkReader(file, chunk).CountedList(0, "sprite list");
    } catch (const GameDataError& e) {
        Assets_ReportBadData("SPRT", "sprite list", e, "no sprites loaded");
        return;
    }
    Sprite_Init();
    g_slots.resize(offsets.size());
    for (size_t i = 0; i < offsets.size(); ++i) {
        if (offsets[i] == 0) continue;
        auto sprite = std::make_unique<CSprite>();
        try {
            file.Require(offsets[i], 4, "sprite record");
            const char* name = file.String(file.U32(offsets[i]));
            sprite->LoadFromGameData(file, offsets[i]);
            SpriteSlot& slot = g_slots[i];
            slot.name = name ? name : "";
            slot.sprite = std::move(sprite);
            slot.sprite->name = slot.name.c_str();
            slot.sprite->index = int32_t(i);
            g_names.emplace(slot.name, int32_t(i));
        } catch (const GameDataError& e) {
            Assets_ReportBadData("SPRT", ("sprite " + std::to_string(i)).c_str(), e, "left empty");
        }
    }
}

void Sprite_InitTextures() {
    for (SpriteSlot& s : g_slots) {
        if (!s.sprite || s.sprite->numBitmaps == 0) continue;
        s.sprite->FreeTextures();
        s.sprite->CreateTextures(false);
        s.sprite->RebuildTPEs();
    }
}

CSprite* Sprite_Get(int32_t index) {
    return index >= 0 && size_t(index) < g_slots.size() ? g_slots[size_t(index)].sprite.get() : nullptr;
}

int32_t Sprite_Find(const char* name) {
    if (!name) return -1;
    const auto it = g_names.find(name);
    return it != g_names.end() && Sprite_Get(it->second) ? it->second : -1;
}

const char* Sprite_GetName(int32_t index) {
    return Sprite_Get(index) ? g_slots[size_t(index)].name.c_str() : "<undefined>";
}
