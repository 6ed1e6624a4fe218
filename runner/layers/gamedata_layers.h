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

// Texts are null for a string offset of 0, else they point into the block. Colours carry the blend
// colour in the low 24 bits (red lowest) and alpha in the top byte; positions are whole room units and
// angles degrees.

struct EffectPropertyRecord {
    int32_t kind = 0;            // EffectPropertyKind
    const char* name = nullptr;  // the properties of one parameter share one name
    const char* value = nullptr;  // a number, "#AABBGGRR" colour or texture file name, as text
};

// Six int32 flags and values (a flag is true when nonzero), then the colour and animation.
struct BackgroundLayerRecord {
    int32_t visible = 1;     // flag
    int32_t foreground = 0;  // flag, carried to the element
    int32_t sprite = -1;     // sprite index, -1 none
    int32_t tileH = 0;       // flag: repeat horizontally
    int32_t tileV = 0;       // flag: repeat vertically
    int32_t stretch = 0;     // flag: scale to the room's size
    uint32_t colour = 0xFFFFFFFF;  // blend in the low 24 bits, alpha in the top byte
    float imageIndex = 0;  // the first frame shown
    float imageSpeed = 1;  // frames per step or per second, by the speed type
    int32_t speedType = 0;  // 1 frames per game frame, else frames per second
};

struct LegacyTileRecord {
    uint32_t offset = 0;  // where the 48-byte record lies (read only)
    int32_t x = 0, y = 0;  // room position of the tile's top-left corner
    int32_t sprite = -1;   // the sprite it is cut from
    // The source rectangle in the sprite, pixels.
    int32_t left = 0, top = 0, width = 0, height = 0;
    int32_t depth = 0;  // not used: the layer's depth orders the drawing
    int32_t id = 0;     // the tile id, not used
    float xScale = 1, yScale = 1;  // 1: the source rectangle's size
    uint32_t colour = 0xFFFFFFFF;  // blend and alpha
};

struct SpriteItemRecord {
    const char* name = nullptr;  // the element's name, used in place
    int32_t sprite = -1;         // sprite index
    int32_t x = 0, y = 0;        // room position, relative to the layer's offsets
    float xScale = 1, yScale = 1;  // 1: the sprite's own size
    uint32_t colour = 0xFFFFFFFF;  // blend and alpha
    float imageSpeed = 1;          // multiplies the sprite's own playback speed
    int32_t speedType = 0;         // stored with the element
    float imageIndex = 0;  // the first frame shown (also the element's sequence position)
    float angle = 0;       // degrees
};

struct SequenceItemRecord {
    const char* name = nullptr;  // the element's name, used in place
    int32_t sequence = -1;       // sequence index
    int32_t x = 0, y = 0;        // room position, relative to the layer's offsets
    float xScale = 1, yScale = 1;  // applied to the whole sequence
    uint32_t colour = 0xFFFFFFFF;  // blend and alpha, multiplying the driven instances' colour
    float speedScale = 1;          // multiplies the sequence's playback speed
    int32_t speedType = 0;         // stored with the element
    float headPosition = 0;  // frames; where playback starts
    float angle = 0;         // degrees
};

struct ParticleSystemItemRecord {
    const char* name = nullptr;  // the element's name, used in place
    int32_t asset = -1;          // particle-system asset index
    int32_t x = 0, y = 0;        // room position of the system
    float xScale = 1, yScale = 1;  // applied to the system's drawing
    uint32_t colour = 0xFFFFFFFF;  // blend and alpha
    float angle = 0;               // degrees
};

struct TextItemRecord {
    const char* name = nullptr;  // the element's name, used in place
    int32_t x = 0, y = 0;        // room position (the layer's offsets are not applied to texts)
    int32_t font = -1;           // font index, -1 the default font
    float xScale = 1, yScale = 1;  // 1: the font's size
    float angle = 0;               // degrees
    uint32_t colour = 0xFFFFFFFF;  // blend and alpha
    float xOrigin = 0, yOrigin = 0;  // the point of the text placed at (x, y)
    const char* text = nullptr;      // UTF-8, used in place
    int32_t alignment = 0;           // horizontal in bits 0-7, vertical in bits 8-15
    float charSpacing = 0;   // pixels added between characters
    float lineSpacing = 0;   // pixels added between lines
    float frameWidth = -1;   // the wrapping frame's width in pixels; -1 none
    float frameHeight = -1;  // ... and height
    int32_t wrap = 0;        // flag: break lines at the frame's width
};

// One layer of a room: the 48-byte head, its effect properties, then the data of its type.
struct RoomLayerRecord {
    const char* name = nullptr;  // marks like "gui_layer" in it choose the draw space
    int32_t id = 0;              // the layer id, kept by every copy of the room
    int32_t type = 0;            // RoomLayerType; other values carry no data
    int32_t depth = 0;           // larger depths are drawn first
    float xOffset = 0, yOffset = 0;  // initial scroll, room units
    float hSpeed = 0, vSpeed = 0;    // scroll added each step
    int32_t visible = 1;         // flag
    int32_t effectEnabled = 1;   // flag
    const char* effectType = nullptr;  // null: no effect info
    std::vector<EffectPropertyRecord> effectProperties;  // grouped by parameter name, in record order
    // Type data (the part of the type).
    BackgroundLayerRecord background;  // type 1
    std::vector<int32_t> instances;    // type 2: ids of the room's instances on the layer
    std::vector<LegacyTileRecord> legacyTiles;  // type 3: single tiles
    std::vector<SpriteItemRecord> sprites;      // type 3: sprites
    std::vector<SequenceItemRecord> sequences;  // type 3: sequences
    std::vector<ParticleSystemItemRecord> particleSystems;  // type 3: particle systems
    std::vector<TextItemRecord> texts;                      // type 3: texts
    // Type 4: the tileset index (-1: no tilemap element) and the size in cells.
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
