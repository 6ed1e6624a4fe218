/*
 * Turns one tileset record of the game data into a filled CBackground. Background_ReadRecord takes
 * the name, flags and image size, then hands over to ReadTiles only when the marker word calls for
 * it; failures travel up as GameDataError. The frame table is pointed at, not copied, so the
 * file's bytes must outlive the background.
 */
#include "runner/assets/background_record.h"

#include <cstdint>

#include "runner/assets/background.h"
#include "runner/core/gamedata/gamedata_file.h"
#include "runner/gfx/gamedata_textures.h"

namespace {

// A count word, refused above the int range.
int32_t Count(const GameDataFile& file, uint64_t at, const char* what) {
    const uint32_t value = file.U32(at);
    // Tested while still unsigned: 0x80000000 is refused here, where the cast alone would make it
    // a negative count.
    if (value > uint32_t(INT32_MAX)) GameData_Fail("Game data: %s %u is out of range\n", what, value);
    return int32_t(value);
}

// The tile block of a tileset: tile layout, animation, and the frame table read in place.
void ReadTiles(const GameDataFile& file, uint64_t at, CBackground& b) {
    // Covers 64 - 24 = 40 bytes, the fixed fields up to the frame table, which gets its own check
    // once its size is known.
    file.Require(at + kBackgroundTileBlock, kBackgroundFrameTable - kBackgroundTileBlock, "tileset tile block");
    b.tileWidth = file.I32(at + 24);
    b.tileHeight = file.I32(at + 28);
    b.tileSeparatorX = file.I32(at + 32);
    b.tileSeparatorY = file.I32(at + 36);
    b.tileColumns = file.I32(at + 40);
    b.framesPerTile = Count(file, at + 44, "tileset frames per tile");
    b.tileCount = Count(file, at + 48, "tileset tile count");
    b.storedWord = file.I32(at + 52);
    b.frameLength = file.U64(at + 56);
    // Widened before multiplying: 70000 tiles of 70000 frames make 4900000000 entries, too many
    // for 32 bits.
    const uint64_t entries = uint64_t(b.tileCount) * uint64_t(b.framesPerTile);
    file.RequireArray(at + kBackgroundFrameTable, entries, 4, "tileset frame table");
    b.frameTable = file.Data() + at + kBackgroundFrameTable;
}

}  // namespace

// A record that does not fit leaves the background cleared before the error goes on.
const char* Background_ReadRecord(const GameDataFile& file, uint32_t at, CBackground& b) {
    b.Clear();
    try {
        file.Require(at, kBackgroundTileBlock, "tileset record");
        const char* name = file.String(file.U32(at));
        b.transparent = file.U32(at + 4) != 0;
        b.smooth = file.U32(at + 8) != 0;
        b.preload = file.U32(at + 12) != 0;
        if (const uint32_t tpe = file.U32(at + 16); tpe != 0) {
            const TpeRecord entry = GameData_ReadTpeAt(file, tpe);
            b.tpeOffset = tpe;
            b.width = entry.originalWidth;
            b.height = entry.originalHeight;
        }
        // At 1 or below, the tile fields keep what Clear gave them: zero counts, a null table and
        // a stored word of -1.
        if (file.I32(at + kBackgroundTilesetMarker) > 1) ReadTiles(file, at, b);
        return name;
    } catch (const GameDataError&) {
        b.Clear();
        throw;
    }
}
