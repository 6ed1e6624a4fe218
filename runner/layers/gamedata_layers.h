#pragma once
// The layer records of a room in the game data (a room record of version 2 and up points at its
// layer list). The reader checks every offset, count and size against the block; texts and the
// tile stream point into it. The tools' writer takes the same records.
#include <cstdint>
#include <optional>
#include <vector>

class GameDataFile;

enum RoomLayerType : int32_t {
    eRoomLayer_Background = 1,
    eRoomLayer_Instances = 2,
    eRoomLayer_Assets = 3,
    eRoomLayer_Tilemap = 4,
    eRoomLayer_Effect = 6,
};

// Kinds of an effect property; the value is text in all three.
enum EffectPropertyKind : int32_t { eEffectProperty_Number = 0, eEffectProperty_Colour = 1, eEffectProperty_Texture = 2 };

struct EffectPropertyRecord {
    int32_t kind = 0;
    const char* name = nullptr;  // the properties of one parameter share one name
    const char* value = nullptr;
};

struct BackgroundLayerRecord {
    int32_t visible = 1, foreground = 0, sprite = -1, tileH = 0, tileV = 0, stretch = 0;
    uint32_t colour = 0xFFFFFFFF;  // blend in the low 24 bits, alpha in the top byte
    float imageIndex = 0, imageSpeed = 1;
    int32_t speedType = 0;
};

struct LegacyTileRecord {
    uint32_t offset = 0;  // where the 48-byte record lies (read only)
    int32_t x = 0, y = 0, sprite = -1, left = 0, top = 0, width = 0, height = 0, depth = 0, id = 0;
    float xScale = 1, yScale = 1;
    uint32_t colour = 0xFFFFFFFF;
};

struct SpriteItemRecord {
    const char* name = nullptr;
    int32_t sprite = -1, x = 0, y = 0;
    float xScale = 1, yScale = 1;
    uint32_t colour = 0xFFFFFFFF;
    float imageSpeed = 1;
    int32_t speedType = 0;
    float imageIndex = 0, angle = 0;
};

struct SequenceItemRecord {
    const char* name = nullptr;
    int32_t sequence = -1, x = 0, y = 0;
    float xScale = 1, yScale = 1;
    uint32_t colour = 0xFFFFFFFF;
    float speedScale = 1;
    int32_t speedType = 0;
    float headPosition = 0, angle = 0;
};

struct ParticleSystemItemRecord {
    const char* name = nullptr;
    int32_t asset = -1, x = 0, y = 0;
    float xScale = 1, yScale = 1;
    uint32_t colour = 0xFFFFFFFF;
    float angle = 0;
};

struct TextItemRecord {
    const char* name = nullptr;
    int32_t x = 0, y = 0, font = -1;
    float xScale = 1, yScale = 1, angle = 0;
    uint32_t colour = 0xFFFFFFFF;
    float xOrigin = 0, yOrigin = 0;
    const char* text = nullptr;
    int32_t alignment = 0;
    float charSpacing = 0, lineSpacing = 0, frameWidth = -1, frameHeight = -1;
    int32_t wrap = 0;
};

struct RoomLayerRecord {
    const char* name = nullptr;
    int32_t id = 0;
    int32_t type = 0;
    int32_t depth = 0;
    float xOffset = 0, yOffset = 0, hSpeed = 0, vSpeed = 0;
    int32_t visible = 1;
    int32_t effectEnabled = 1;
    const char* effectType = nullptr;  // null: no effect info
    std::vector<EffectPropertyRecord> effectProperties;
    // Type data (the part of the type).
    BackgroundLayerRecord background;
    std::vector<int32_t> instances;
    std::vector<LegacyTileRecord> legacyTiles;
    std::vector<SpriteItemRecord> sprites;
    std::vector<SequenceItemRecord> sequences;
    std::vector<ParticleSystemItemRecord> particleSystems;
    std::vector<TextItemRecord> texts;
    int32_t tileset = -1, tilemapWidth = 0, tilemapHeight = 0;
    std::vector<uint32_t> tiles;          // writer: width x height words, run-length encoded on write
    const uint8_t* tileStream = nullptr;  // reader: the stream in place
    uint32_t tileStreamSize = 0;          // reader: bytes from the stream to the end of the block
};

constexpr uint32_t kLayerRecordHeaderSize = 48;
constexpr uint32_t kEffectPropertyRecordSize = 12;
constexpr uint32_t kBackgroundLayerDataSize = 40;
constexpr uint32_t kLegacyTileRecordBytes = 48;
constexpr uint32_t kSpriteItemRecordSize = 44;
constexpr uint32_t kSequenceItemRecordSize = 44;
constexpr uint32_t kParticleSystemItemRecordSize = 32;
constexpr uint32_t kTextItemRecordSize = 68;

// The layer record at offset; throws GameDataError when any part lies outside the block or a count
// does not fit.
RoomLayerRecord GameData_ReadLayer(const GameDataFile& file, uint32_t offset);
