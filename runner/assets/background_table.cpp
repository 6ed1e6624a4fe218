/*
 * Keeps the tilesets by index and answers queries by index or name. Static initialisers register
 * the chunk callbacks and the tile facts query; the callbacks then empty the table, fill it from
 * the chunk's offset list and make textures for backgrounds that carry an image. All of it works
 * on the one vector in Assets_State(), and Background_Get holds the bounds check that the other
 * queries by index rely on.
 */
#include "runner/assets/background_table.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "runner/assets/assets_state.h"
#include "runner/assets/background.h"
#include "runner/assets/background_record.h"
#include "runner/assets/load_report.h"
#include "runner/core/gamedata/gamedata_file.h"
#include "runner/core/gamedata/gamedata_tags.h"
#include "runner/gfx/image/bitmap32.h"
#include "runner/gfx/texture_table.h"
#include "runner/layers/tileset_facts.h"
#include "runner/shell/asset_chunk_readers.h"

namespace {

std::vector<BackgroundSlot>& Slots() { return Assets_State().backgrounds; }

// The flag exists so that its initialiser makes the registration call during static
// initialisation.
[[maybe_unused]] const bool g_readerInstalled = AssetChunkReaders_Register(
    {GameData_Tag("BGND"), Background_Init, Background_LoadChunk, Background_Finalise, Tileset_InitTextures});

// Tilemaps on layers animate by their tileset's frames per tile and frame length; their built-ins
// and collision tests read its tile size, count and frame table. The record's word after the tile
// count names the sprite that holds the tiles' collision pixels.
bool FactsOf(int32_t index, TilesetFacts* out) {
    const CBackground* b = Background_Get(index);
    if (!b) return false;
    out->frameCount = b->framesPerTile;
    // The facts hold a signed length, so a larger value is capped instead of turning negative in
    // the cast.
    out->frameLength = b->frameLength > uint64_t(INT64_MAX) ? INT64_MAX : int64_t(b->frameLength);
    out->tileWidth = b->tileWidth;
    out->tileHeight = b->tileHeight;
    out->tileCount = b->tileCount;
    out->frameTable = b->frameTable;
    out->spriteIndex = b->storedWord;
    return true;
}

[[maybe_unused]] const bool g_factsInstalled = (TilesetFacts_Install(FactsOf), true);

}  // namespace

void Background_Init() { Slots().clear(); }

void Background_Finalise() {
    std::vector<BackgroundSlot>& slots = Slots();
    // Destroying the slots runs each background's Clear, which still calls the texture table, so
    // that must be usable here.
    slots.clear();
    slots.shrink_to_fit();
}

void Background_LoadChunk(const GameDataFile& file, const GameDataChunk& chunk) {
    std::vector<uint32_t> offsets;
    try {
        offsets = GameDataChunkReader(file, chunk).CountedList(0, "tileset list");
    } catch (const GameDataError& e) {
        // Returns before the slots are touched: the table is empty because Background_Init cleared
        // it.
        Assets_ReportBadData("BGND", "tileset list", e, "no tilesets loaded");
        return;
    }
    std::vector<BackgroundSlot>& slots = Slots();
    slots.clear();
    // Sized up front so that skipped and failed records keep their index: with offsets {a, 0, b},
    // b still becomes tileset 2.
    slots.resize(offsets.size());
    for (size_t i = 0; i < offsets.size(); ++i) {
        if (offsets[i] == 0) continue;
        auto background = std::make_unique<CBackground>();
        try {
            const char* name = Background_ReadRecord(file, offsets[i], *background);
            slots[i].name = name ? name : "";
            // Handed over only after a full read, so a record that throws leaves a null background
            // and an empty name.
            slots[i].background = std::move(background);
        } catch (const GameDataError& e) {
            Assets_ReportBadData("BGND", ("tileset " + std::to_string(i)).c_str(), e, "left empty");
        }
    }
}

void Tileset_InitTextures() {
    for (BackgroundSlot& s : Slots()) {
        CBackground* b = s.background.get();
        // A background that already has a texture is passed over, so calling this again makes no
        // second one.
        if (!b || !b->image || b->textureId >= 0) continue;
        b->textureId = GR_Texture_CreateFromBitmap(b->image.get());
        if (b->textureId < 0) continue;
        if (b->preload) GR_Texture_Prefetch(b->textureId);
        if (b->GetTexture()) continue;
        const int16_t w = int16_t(b->image->GetWidth()), h = int16_t(b->image->GetHeight());
        // Owned by the background: its Clear unregisters and deletes the entry before freeing the
        // texture it refers to.
        b->ownedTpe = new TexturePageEntry{0, 0, w, h, 0, 0, w, h, w, h, b->textureId};
        b->width = w;
        b->height = h;
    }
}

CBackground* Background_Get(int32_t index) {
    const std::vector<BackgroundSlot>& slots = Slots();
    // Null also stands for an empty slot within range, so callers must check the result even for
    // an index below the count.
    return index >= 0 && size_t(index) < slots.size() ? slots[size_t(index)].background.get() : nullptr;
}

bool Background_Exists(int32_t index) { return Background_Get(index) != nullptr; }
int32_t Background_Count() { return int32_t(Slots().size()); }

int32_t Background_Find(const char* name) {
    if (!name) return -1;
    const std::vector<BackgroundSlot>& slots = Slots();
    // Empty slots have an empty name, so without the background test a search for "" could return
    // one.
    for (size_t i = 0; i < slots.size(); ++i)
        if (slots[i].background && slots[i].name == name) return int32_t(i);
    return -1;
}

const char* Background_GetName(int32_t index) {
    // The pointer is into the slot's own string and lasts only until the table is cleared or
    // reloaded.
    return Background_Exists(index) ? Slots()[size_t(index)].name.c_str() : "<undefined>";
}

void Background_ListIds(std::vector<int32_t>& ids) {
    const std::vector<BackgroundSlot>& slots = Slots();
    for (size_t i = 0; i < slots.size(); ++i)
        if (slots[i].background) ids.push_back(int32_t(i));
}
