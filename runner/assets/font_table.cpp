/*
 * Keeps the runner's fonts in indexed slots and serves lookups by index or name. At static
 * initialisation it registers a chunk reader whose callbacks empty the table, fill it from the
 * game data and tear it down. Run-time fonts are built first, checked for `valid`, and only then
 * appended or moved into a slot. Deletion blanks a slot without moving the others, so lookups have
 * to cope with empty slots.
 */
#include "runner/assets/font_table.h"

#include <memory>
#include <string>

#include "platform/text/utf8.h"
#include "runner/assets/assets_state.h"
#include "runner/assets/default_font.h"
#include "runner/assets/font.h"
#include "runner/assets/freetype_library.h"
#include "runner/core/runtime_errors.h"
#include "runner/assets/load_report.h"
#include "runner/assets/sprite.h"
#include "runner/assets/sprite_table.h"
#include "runner/core/gamedata/gamedata_file.h"
#include "runner/core/gamedata/gamedata_tags.h"
#include "runner/layers/text_element_builtins.h"
#include "runner/shell/asset_chunk_readers.h"
#include "runner/shell/gamedata/gamedata_general.h"

namespace {

// The variable exists only for its initialiser, which performs the registration before main code
// can load game data.
[[maybe_unused]] const bool g_readerInstalled =
    AssetChunkReaders_Register({GameData_Tag("FONT"), Font_Init, Font_LoadChunk, Font_Finalise, nullptr});
// Text elements on layers take their font from these slots.
[[maybe_unused]] const bool g_fontCountInstalled = (LayerText_InstallFontCount(Font_Count), true);

// The layout of a record follows the format version of the file's header.
uint32_t FormatVersion(const GameDataFile& file) {
    // Without a general chunk the constant format version stands in, so font records can still be
    // read.
    const GameDataChunk* general = file.Find(GameData_Tag("GEN8"));
    return general ? GameData_ReadGeneral(file, *general).version : kGameDataFormatVersion;
}

// A run-time font takes a new slot named "__newfont<index>"; the capacity grows five at a time.
int32_t Append(std::unique_ptr<CFontVH> font) {
    FontTable& table = Assets_State().fonts;
    // This count is kept apart from the vector's own capacity so that it grows in exact steps: 12
    // loaded fonts give 12, the next append raises it to 17, and it stays there until 17 slots are
    // in use.
    if (int32_t(table.slots.size()) == table.capacity) {
        table.capacity += 5;
        table.slots.reserve(size_t(table.capacity));
    }
    // The index is taken before the push, so the number in the name matches the slot the font
    // lands in.
    const int32_t index = int32_t(table.slots.size());
    table.slots.push_back({std::move(font), std::make_unique<std::string>("__newfont" + std::to_string(index))});
    return index;
}

// The map of font_add_sprite: the frame count's characters from `first`, as UTF-8.
std::string ConsecutiveMap(int32_t sprite, int32_t first) {
    const CSprite* s = Sprite_Get(sprite);
    std::string map;
    // A missing sprite gives an empty map. With `first` 65 and 3 frames the result is "ABC".
    for (int32_t i = 0; s && i < s->numFrames; ++i) {
        // Four bytes hold the longest UTF-8 sequence; the buffer has no terminator, hence the
        // append by length.
        char buffer[4];
        char* cursor = buffer;
        Utf8_PutChar(&cursor, uint32_t(first + i));
        map.append(buffer, size_t(cursor - buffer));
    }
    return map;
}

}  // namespace

namespace {

void Empty() {
    FontTable& table = Assets_State().fonts;
    table.slots.clear();
    // Clearing alone would keep the vector's storage, while `capacity` restarts from 0.
    table.slots.shrink_to_fit();
    table.capacity = 0;
}

}  // namespace

// The faces belong to the library, so the fonts go before it is started again.
void Font_Init() {
    Empty();
    FreeType_Init();
}

// Cache textures first, while the texture table still stands.
void Font_Finalise() {
    for (FontSlot& s : Assets_State().fonts.slots)
        if (s.font) s.font->FreeCacheTexture();
    // Fonts and the default font go before the library is closed, since their faces belong to it.
    Empty();
    DefaultFont_Free();
    FreeType_Done();
}

// Fonts read in the layout of the file's format version; a record that does not fit is reported
// and its slot left empty.
void Font_LoadChunk(const GameDataFile& file, const GameDataChunk& chunk) {
    FontTable& table = Assets_State().fonts;
    std::vector<uint32_t> offsets;
    uint32_t version = 0;
    try {
        // Both reads come before the table is touched, so a failure returns with the slots as they
        // were.
        offsets = GameDataChunkReader(file, chunk).CountedList(0, "font list");
        version = FormatVersion(file);
    } catch (const GameDataError& e) {
        Assets_ReportBadData("FONT", "font list", e, "no fonts loaded");
        return;
    }
    Empty();
    // All slots are made up front, so a record's position in the list is its font index even when
    // earlier entries are 0 or fail to load.
    table.slots.resize(offsets.size());
    table.capacity = int32_t(offsets.size());
    for (size_t i = 0; i < offsets.size(); ++i) {
        if (offsets[i] == 0) continue;
        auto font = std::make_unique<CFontVH>();
        try {
            // The slot is filled only after the load succeeds; if it throws, the half-read font is
            // destroyed here and both slot pointers stay null.
            const char* name = font->LoadFromChunk(file, offsets[i], version);
            table.slots[i].name = std::make_unique<std::string>(name ? name : "");
            table.slots[i].font = std::move(font);
        } catch (const GameDataError& e) {
            Assets_ReportBadData("FONT", ("font " + std::to_string(i)).c_str(), e, "left empty");
        }
    }
}

CFontVH* Font_Get(int32_t index) {
    const FontTable& table = Assets_State().fonts;
    // The sign is tested before the cast, which would turn a negative index into a huge one. An
    // empty slot also gives null.
    return index >= 0 && size_t(index) < table.slots.size() ? table.slots[size_t(index)].font.get() : nullptr;
}

bool Font_Exists(int32_t index) { return Font_Get(index) != nullptr; }
int32_t Font_Count() { return int32_t(Assets_State().fonts.slots.size()); }
int32_t Font_CountLive() {
    int32_t live = 0;
    for (const auto& slot : Assets_State().fonts.slots)
        if (slot.font) ++live;
    return live;
}
int32_t Font_Capacity() { return Assets_State().fonts.capacity; }

int32_t Font_Find(const char* name) {
    FontTable& table = Assets_State().fonts;
    if (!name) return -1;
    for (size_t i = 0; i < table.slots.size(); ++i)
        if (table.slots[i].font && table.slots[i].name && *table.slots[i].name == name) return int32_t(i);
    return -1;
}

// The returned text belongs to the slot's string: it survives growth of the table but not deletion
// of the font.
const char* Font_GetName(int32_t index) {
    FontTable& table = Assets_State().fonts;
    if (!Font_Exists(index) || !table.slots[size_t(index)].name) return "<undefined>";
    return table.slots[size_t(index)].name->c_str();
}

// A null font can match an empty slot, but that slot has no name, so the result is an empty
// string.
std::string Font_NameOf(const CFontVH* font) {
    for (const FontSlot& slot : Assets_State().fonts.slots)
        if (slot.font.get() == font && slot.name) return *slot.name;
    return font ? font->name : "";
}

// `ids` is not cleared first; existing entries stay in front.
void Font_ListIds(std::vector<int32_t>& ids) {
    FontTable& table = Assets_State().fonts;
    for (size_t i = 0; i < table.slots.size(); ++i)
        if (table.slots[i].font) ids.push_back(int32_t(i));
}

int32_t Font_AddFile(const char* file, float size, bool bold, bool italic, int32_t first, int32_t last) {
    auto font = std::make_unique<CFontVH>(file, size, bold, italic, first, last);
    if (!font->valid) return -1;
    // Asked before the move, which leaves `font` null. The error is raised after the append, so
    // the font already has its slot by then.
    const bool missing = font->CacheTextureMissing();
    const int32_t index = Append(std::move(font));
    if (missing) Error_Raise("Couldn't initialise glyph cache due to missing texture");
    return index;
}

int32_t Font_AddSprite(int32_t sprite, int32_t first, int32_t proportional, int32_t separation) {
    // The temporary map string lives until the end of this full expression, so its pointer stays
    // valid throughout the call.
    return Font_AddSpriteString(sprite, ConsecutiveMap(sprite, first).c_str(), proportional, separation);
}

int32_t Font_AddSpriteString(int32_t sprite, const char* characterMap, int32_t proportional, int32_t separation) {
    // Only the value 1 selects proportional widths; other non-zero values give fixed ones.
    auto font = std::make_unique<CFontVH>(sprite, characterMap, proportional == 1, separation);
    return font->valid ? Append(std::move(font)) : -1;
}

bool Font_ReplaceSprite(int32_t font, int32_t sprite, int32_t first, int32_t proportional, int32_t separation) {
    return Font_ReplaceSpriteString(font, sprite, ConsecutiveMap(sprite, first).c_str(), proportional, separation);
}

bool Font_ReplaceSpriteString(int32_t font, int32_t sprite, const char* characterMap, int32_t proportional,
                              int32_t separation) {
    std::vector<FontSlot>& slots = Assets_State().fonts.slots;
    if (font < 0 || size_t(font) >= slots.size()) return false;
    // The new font is built before the slot is changed, so an unusable sprite leaves the old font
    // in place.
    auto replacement = std::make_unique<CFontVH>(sprite, characterMap, proportional == 1, separation);
    if (!replacement->valid) return false;
    FontSlot& slot = slots[size_t(font)];
    // This destroys the previous font, so pointers obtained earlier from Font_Get for this index
    // become invalid.
    slot.font = std::move(replacement);
    // An in-range empty slot may be filled too; it has no name yet, so slot 4 becomes
    // "__newfont4".
    if (!slot.name) slot.name = std::make_unique<std::string>("__newfont" + std::to_string(font));
    return true;
}

bool Font_Delete(int32_t index) {
    if (!Font_Exists(index)) return false;
    // Assigning a blank slot destroys the font and its name together. With 3 filled slots,
    // deleting index 1 leaves Font_Count at 3 and Font_CountLive at 2.
    Assets_State().fonts.slots[size_t(index)] = FontSlot{};
    return true;
}
