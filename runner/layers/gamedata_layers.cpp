/*
 * Turns one layer record of the game data block into a RoomLayerRecord. The fixed head comes
 * first, then the effect properties, whose count decides where the data of the layer's type
 * begins, and the type then selects how that data is read. Asset layers hold offsets of five
 * lists, each run through ReadList with a lambda that decodes one record. The tile stream is not
 * copied but stays a pointer into the block, so the block must outlive the record.
 */
#include "runner/layers/gamedata_layers.h"

#include "runner/core/gamedata/gamedata_file.h"
#include "runner/layers/tile_data.h"

namespace {

// The records of a list (0: empty); each is read by read(offset) after its extent is checked.
template <class T, class Read>
std::vector<T> ReadList(const GameDataFile& file, uint32_t list, uint32_t recordSize, const char* what, Read read) {
    std::vector<T> out;
    if (list == 0) return out;
    for (uint32_t at : file.CountedList(list, what)) {
        // Zero entries are skipped, so entries {100, 0, 300} give two records and a record's index
        // can differ from its place in the list.
        if (at == 0) continue;
        file.Require(at, recordSize, what);
        // Widened to 64 bits so that the field offsets added by the lambda cannot wrap: 0xFFFFFFF0
        // + 36 would come out as 20 in 32 bits.
        out.push_back(read(uint64_t(at)));
    }
    return out;
}

}  // namespace

RoomLayerRecord GameData_ReadLayer(const GameDataFile& f, uint32_t offset) {
    f.Require(offset, kLayerRecordHeaderSize, "layer record");
    // 64 bits for the same reason as in ReadList.
    const uint64_t a = offset;
    RoomLayerRecord r;
    r.name = f.String(f.U32(a));
    r.id = f.I32(a + 4);
    r.type = f.I32(a + 8);
    r.depth = f.I32(a + 12);
    r.xOffset = f.F32(a + 16);
    r.yOffset = f.F32(a + 20);
    r.hSpeed = f.F32(a + 24);
    r.vSpeed = f.F32(a + 28);
    r.visible = f.I32(a + 32);
    r.effectEnabled = f.I32(a + 36);
    r.effectType = f.String(f.U32(a + 40));
    const int32_t properties = f.I32(a + 44);
    // Must come before the casts below, where -1 would turn into a huge unsigned count.
    if (properties < 0) GameData_Fail("Game data: layer %d has %d effect properties\n", r.id, properties);
    f.RequireArray(a + 48, uint64_t(properties), kEffectPropertyRecordSize, "layer effect properties");
    for (int32_t i = 0; i < properties; ++i) {
        // Properties follow the 48-byte head, 12 bytes apart: the second one (i = 1) starts at a +
        // 60.
        const uint64_t p = a + 48 + uint64_t(kEffectPropertyRecordSize) * uint64_t(i);
        r.effectProperties.push_back({f.I32(p), f.String(f.U32(p + 4)), f.String(f.U32(p + 8))});
    }
    // First byte after the properties: a + 48 with none, a + 72 with two.
    const uint64_t data = a + 48 + uint64_t(kEffectPropertyRecordSize) * uint64_t(properties);
    switch (r.type) {
        case eRoomLayer_Background: {
            f.Require(data, kBackgroundLayerDataSize, "background layer");
            BackgroundLayerRecord& b = r.background;
            b.visible = f.I32(data), b.foreground = f.I32(data + 4), b.sprite = f.I32(data + 8);
            b.tileH = f.I32(data + 12), b.tileV = f.I32(data + 16), b.stretch = f.I32(data + 20);
            b.colour = f.U32(data + 24);
            b.imageIndex = f.F32(data + 28), b.imageSpeed = f.F32(data + 32);
            b.speedType = f.I32(data + 36);
            break;
        }
        case eRoomLayer_Instances: {
            // A count followed by that many 4-byte ids, so id i lies at data + 4 + 4 * i.
            const int32_t count = f.I32(data);
            if (count < 0) GameData_Fail("Game data: layer %d lists %d instances\n", r.id, count);
            f.RequireArray(data + 4, uint64_t(count), 4, "layer instances");
            for (int32_t i = 0; i < count; ++i) r.instances.push_back(f.I32(data + 4 + 4ull * uint64_t(i)));
            break;
        }
        case eRoomLayer_Assets: {
            // Five 4-byte list offsets: tiles, sprites, sequences, particle systems, texts. An
            // offset of 0 leaves that vector empty.
            f.Require(data, 20, "assets layer");
            r.legacyTiles = ReadList<LegacyTileRecord>(f, f.U32(data), kLegacyTileRecordBytes, "layer tiles", [&](uint64_t t) {
                LegacyTileRecord x;
                // Keeps the record's place in the block. The cast loses nothing, as the offset
                // came from a 32-bit list entry.
                x.offset = uint32_t(t);
                x.x = f.I32(t), x.y = f.I32(t + 4), x.sprite = f.I32(t + 8);
                x.left = f.I32(t + 12), x.top = f.I32(t + 16), x.width = f.I32(t + 20), x.height = f.I32(t + 24);
                x.depth = f.I32(t + 28), x.id = f.I32(t + 32);
                x.xScale = f.F32(t + 36), x.yScale = f.F32(t + 40);
                x.colour = f.U32(t + 44);
                return x;
            });
            r.sprites = ReadList<SpriteItemRecord>(f, f.U32(data + 4), kSpriteItemRecordSize, "layer sprites", [&](uint64_t s) {
                SpriteItemRecord x;
                x.name = f.String(f.U32(s));
                x.sprite = f.I32(s + 4), x.x = f.I32(s + 8), x.y = f.I32(s + 12);
                x.xScale = f.F32(s + 16), x.yScale = f.F32(s + 20);
                x.colour = f.U32(s + 24);
                x.imageSpeed = f.F32(s + 28);
                x.speedType = f.I32(s + 32);
                x.imageIndex = f.F32(s + 36), x.angle = f.F32(s + 40);
                return x;
            });
            r.sequences = ReadList<SequenceItemRecord>(f, f.U32(data + 8), kSequenceItemRecordSize, "layer sequences", [&](uint64_t s) {
                SequenceItemRecord x;
                x.name = f.String(f.U32(s));
                x.sequence = f.I32(s + 4), x.x = f.I32(s + 8), x.y = f.I32(s + 12);
                x.xScale = f.F32(s + 16), x.yScale = f.F32(s + 20);
                x.colour = f.U32(s + 24);
                x.speedScale = f.F32(s + 28);
                x.speedType = f.I32(s + 32);
                x.headPosition = f.F32(s + 36), x.angle = f.F32(s + 40);
                return x;
            });
            r.particleSystems = ReadList<ParticleSystemItemRecord>(
                f, f.U32(data + 12), kParticleSystemItemRecordSize, "layer particle systems", [&](uint64_t s) {
                    ParticleSystemItemRecord x;
                    x.name = f.String(f.U32(s));
                    x.asset = f.I32(s + 4), x.x = f.I32(s + 8), x.y = f.I32(s + 12);
                    x.xScale = f.F32(s + 16), x.yScale = f.F32(s + 20);
                    x.colour = f.U32(s + 24);
                    x.angle = f.F32(s + 28);
                    return x;
                });
            // The longest of the item records: its last field starts at 64, which makes 68 bytes.
            // A field added to a lambda needs its record size constant raised too, since only that
            // many bytes are checked.
            r.texts = ReadList<TextItemRecord>(f, f.U32(data + 16), kTextItemRecordSize, "layer texts", [&](uint64_t s) {
                TextItemRecord x;
                x.name = f.String(f.U32(s));
                x.x = f.I32(s + 4), x.y = f.I32(s + 8), x.font = f.I32(s + 12);
                x.xScale = f.F32(s + 16), x.yScale = f.F32(s + 20), x.angle = f.F32(s + 24);
                x.colour = f.U32(s + 28);
                x.xOrigin = f.F32(s + 32), x.yOrigin = f.F32(s + 36);
                x.text = f.String(f.U32(s + 40));
                x.alignment = f.I32(s + 44);
                x.charSpacing = f.F32(s + 48), x.lineSpacing = f.F32(s + 52);
                x.frameWidth = f.F32(s + 56), x.frameHeight = f.F32(s + 60);
                x.wrap = f.I32(s + 64);
                return x;
            });
            break;
        }
        case eRoomLayer_Tilemap: {
            // Tileset, width and height; the stream starts right behind them.
            f.Require(data, 12, "tilemap layer");
            r.tileset = f.I32(data);
            r.tilemapWidth = f.I32(data + 4);
            r.tilemapHeight = f.I32(data + 8);
            // Without a tileset the size is not checked, and the stream stays null with size 0.
            if (r.tileset < 0) break;
            // Multiplied in 64 bits, since 65536 x 65536 overflows an int32.
            const int64_t cells = int64_t(r.tilemapWidth) * r.tilemapHeight;
            // The signs are tested separately because two negative sizes give a positive product:
            // -2 x -3 is 6 cells.
            if (r.tilemapWidth < 0 || r.tilemapHeight < 0 || cells > kTilemapMaxCells)
                GameData_Fail("Game data: tilemap layer %d is %d x %d cells\n", r.id, r.tilemapWidth, r.tilemapHeight);
            // The stream is decoded at room start, bounded by the end of the block.
            f.Require(data + 12, 0, "tile data");
            r.tileStream = f.Data() + data + 12;
            // Everything up to the end of the block, not the length of this layer's tiles: in a
            // block of 1000 bytes with data at 900 it is 88. The check above keeps the subtraction
            // from going below zero.
            r.tileStreamSize = uint32_t(f.Size() - (data + 12));
            break;
        }
        // Effect layers and unknown types have no data of their own; their head and properties are
        // still returned.
        default: break;
    }
    return r;
}
