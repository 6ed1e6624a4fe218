#pragma once
// The records of a room's layers: layers, the nine element kinds and what they own. Records come
// from the pools (layer_pools.h) and go back to them reset; each record's member initialisers are
// its pool's initial values.
#include <cstdint>

#include "runner/core/rvalue.h"

class CInstance;
class Layer_GCProxy;
struct CRoomLayer;

enum LayerElementKind : int32_t {
    eLayerElement_Background = 1,
    eLayerElement_Instance = 2,
    eLayerElement_TileList = 3,
    eLayerElement_Sprite = 4,
    eLayerElement_Tilemap = 5,
    eLayerElement_ParticleSystem = 6,
    eLayerElement_Tile = 7,
    eLayerElement_Sequence = 8,
    eLayerElement_Text = 9,
};
constexpr int32_t kLayerElementKindCount = 9;

// Bits a layer's draw space shares with the pass that draws it.
enum LayerDrawSpace : int32_t {
    eLayerDrawSpace_Room = 1,
    eLayerDrawSpace_ViewPort = 2,
    eLayerDrawSpace_GUI = 4,
};

// The head of every element record.
struct CRoomLayerElement {
    int32_t kind = 0;  // LayerElementKind: which record follows; each kind's constructor sets it
    int32_t id = -1;   // unique in the run (layer_ids.h); -1 while in the pool
    // The run-time side exists (instance bound, tile blocks built, particle system or sequence
    // instance made); cleared when the element is detached.
    bool instantiated = false;
    const char* name = nullptr;  // owned unless it lies in the game data
    CRoomLayer* layer = nullptr;  // the layer whose list holds it; null while in the pool
    CRoomLayerElement* next = nullptr;      // drawn after this one (or the pool's free list)
    CRoomLayerElement* previous = nullptr;  // drawn before this one
};

// A background element's settings, allocated on their own (zero-filled) and owned by the element.
struct BackgroundSettings {
    bool visible = false;     // drawn at all
    bool foreground = false;  // stored and copied for layer_background_* only; the drawing ignores it
    int32_t spriteIndex = 0;  // not checked when stored; without a sprite the blend colour fills the target
    bool tileH = false;       // repeated across the view horizontally
    bool tileV = false;       // ... and vertically
    float xScale = 0, yScale = 0;  // 1 when made from room data or by layer_background_create
    bool stretch = false;          // scaled to the room's size, in place of the scales
    int32_t blend = 0;             // colour in the low 24 bits (red lowest)
    float alpha = 0;               // 0..1, not clamped when stored
    float imageIndex = 0;          // the frame shown; wrapped into 0..frame count as it advances
    float imageSpeed = 0;          // frames per step or per second, by the speed type
    int32_t speedType = 0;  // 1: frames per game frame; else frames per second
};

struct BackgroundElement : CRoomLayerElement {
    BackgroundElement() { kind = eLayerElement_Background; }
    BackgroundSettings* settings = nullptr;  // owned
};

// An instance placed on a layer. A room copy carries only the id; the instance is bound when it is
// created.
struct InstanceElement : CRoomLayerElement {
    InstanceElement() { kind = eLayerElement_Instance; }
    int32_t instanceId = -1;  // the instance's id, also the key of the room's instance-element map
    CInstance* instance = nullptr;  // none until the instance is bound
};

// One tile of a tile-list element, as the blocks hold it.
struct LegacyTile {
    float x = 0, y = 0;  // room position of the tile's top-left corner
    int32_t index = 0;   // the sprite or background drawn from
    // The source rectangle in that image, in pixels.
    int32_t left = 0, top = 0, width = 0, height = 0;
    float depth = 0;    // carried from the record; the layer's depth orders the drawing
    int32_t id = 0;     // the tile id of the record
    float xScale = 0, yScale = 0;  // 1: the source rectangle's size
    int32_t blend = 0;    // colour in the low 24 bits
    float alpha = 0;      // 0..1
    bool visible = false;  // hidden tiles stay in their block
};

constexpr int kTileBlockSize = 32;
// A block of tiles of one tile-list element; blocks come from their own pool.
struct TileBlock {
    LegacyTile tiles[kTileBlockSize];  // the first `used` hold tiles
    int32_t used = 0;  // tiles in use from the front, 0..kTileBlockSize
    TileBlock* next = nullptr;      // the element's next block (or the pool's free list)
    TileBlock* previous = nullptr;  // the element's previous block
};

// One allocation: the count, the record pointers, then the 48-byte records they point at.
struct TileSourceList {
    int32_t count;               // records listed
    const uint8_t* records[1];   // count pointers (the array runs on past its declared 1)
};
constexpr uint32_t kLegacyTileRecordSize = 48;

// Legacy tiles carried by room copies (the room data of this format makes none).
struct TileListElement : CRoomLayerElement {
    TileListElement() { kind = eLayerElement_TileList; }
    TileSourceList* source = nullptr;  // owned
    int32_t tileCount = 0;             // tiles over all blocks
    TileBlock* firstBlock = nullptr;   // owned, from the tile-block pool
    TileBlock* lastBlock = nullptr;    // where the next tile goes
    int32_t blockCount = 0;            // blocks in the list
};

// A sprite placed on a layer; x and y are room units relative to the layer's offsets.
struct SpriteElement : CRoomLayerElement {
    SpriteElement() { kind = eLayerElement_Sprite; }
    int32_t spriteIndex = -1;  // not checked when stored; a gone sprite draws nothing
    // For a sprite whose frames are a sequence: the time in that sequence matching the image index.
    float sequencePosition = 0;
    float sequenceSpeedFactor = 1;  // multiplies the advance of a sprite whose frames are a sequence
    float imageIndex = 0;   // the frame shown; advanced each step and wrapped into 0..frame count
    float imageSpeed = 1;   // multiplies the sprite's own playback speed
    int32_t speedType = 0;  // stored from the room data; the sprite's own speed type rules the step
    float xScale = 1, yScale = 1;  // 1: the sprite's own size; negative mirrors
    float angle = 0;               // degrees, about the sprite's origin
    int32_t blend = int32_t(0xFFFFFFFF);  // colour in the low 24 bits; the top byte is ignored
    float alpha = 1;                      // 0..1, not clamped when stored
    float x = 0, y = 0;  // where the sprite's origin is drawn
};

struct TilemapElement : CRoomLayerElement {
    TilemapElement() { kind = eLayerElement_Tilemap; }
    int32_t tilesetIndex = -1;  // looked up at every use, not checked when stored
    float x = 0, y = 0;         // room position of cell (0, 0)'s corner, before the layer's offset
    int32_t width = 0, height = 0;  // in cells, at most kTilemapMaxCells together
    float frame = 0;                // animation frame of animated tiles, 0..the tileset's frame count
    // Width x height tile words, or (a room definition's) the run-length stream in the game data.
    uint32_t* tiles = nullptr;
    uint32_t compressedSize = 0;  // bytes of the stream while tiles point into the game data
    uint32_t mask = 0x7FFFFFFF;   // ANDed with each tile word, with the global mask, when drawn or tested
};

struct ParticleSystemElement : CRoomLayerElement {
    ParticleSystemElement() { kind = eLayerElement_ParticleSystem; }
    int32_t systemId = -1;    // the run-time particle system bound to it; -1 none
    int32_t assetIndex = -1;  // the particle-system asset it is made from; -1 none
    float xScale = 1, yScale = 1;  // applied to the system's drawing
    float angle = 0;           // degrees
    int32_t blend = 0xFFFFFF;  // colour in the low 24 bits
    float alpha = 1;           // 0..1
    float x = 0, y = 0;  // room position of the system
};

// A single tile cut from a sprite.
struct TileElement : CRoomLayerElement {
    TileElement() { kind = eLayerElement_Tile; }
    bool visible = false;      // taken from the pool hidden; room data and layer_tile_create show it
    int32_t spriteIndex = -1;  // the sprite the tile is cut from
    float x = 0, y = 0;             // room position of the tile's top-left corner
    int32_t width = 0, height = 0;  // the source rectangle's size in the sprite, pixels
    float xScale = 1, yScale = 1;   // 1: the source rectangle's size
    float angle = 0;  // degrees; carried with the record, 0 when loaded
    uint32_t blend = 0xFFFFFFFF;  // colour in the low 24 bits
    float alpha = 1;              // 0..1
    int32_t left = 0, top = 0;  // the source rectangle's corner in the sprite, pixels
};

// A sequence placed on a layer. Blend and alpha multiply the colour of the instances it drives.
struct SequenceElement : CRoomLayerElement {
    SequenceElement() { kind = eLayerElement_Sequence; }
    int32_t sequenceIndex = -1;  // the sequence asset
    int32_t instanceId = -1;     // the playing instance (sequence_instances.h); -1 while it has none
    float speedScale = 1;        // multiplies the sequence's playback speed
    int32_t speedType = 0;       // stored from the room data
    float xScale = 1, yScale = 1;         // applied to the whole sequence
    float angle = 0;                      // degrees
    int32_t blend = int32_t(0xFFFFFFFF);  // colour in the low 24 bits
    float alpha = 1;                      // 0..1
    float x = 0, y = 0;      // room units, relative to the layer's offsets
    float headPosition = 0;  // frames; where the instance starts
    // Bits the layer_sequence_* setters raise (0x100 angle, 0x4000 position, 0x8000 scale,
    // 0x1000000000000 head position); the sequence update applies them and clears the word.
    uint64_t changes = 0;
};

// Values are stored as given: nothing is checked or clamped.
struct TextElement : CRoomLayerElement {
    TextElement() { kind = eLayerElement_Text; }
    float x = 0, y = 0;       // room units; the layer's offsets are not applied to texts
    int32_t fontIndex = -1;   // a font slot; -1 or a gone font draws with the default font
    float xScale = 1, yScale = 1;    // 1: the font's size
    float angle = 0;                 // degrees
    int32_t blend = 0xFFFFFF;        // colour in the low 24 bits
    float alpha = 1;                 // 0..1, not clamped
    float xOrigin = 0, yOrigin = 0;  // the point of the text placed at (x, y), before scale and angle
    const char* text = nullptr;  // owned unless it lies in the game data
    // Horizontal in bits 0-7 (0 left, 1 centre, 2 right, 3 justified), vertical in bits 8-15 (0 top,
    // 1 middle, 2 bottom; only within a wrapping frame).
    int32_t alignment = 0;
    float charSpacing = 0;        // pixels added between characters
    float lineSpacing = 0;        // pixels added between lines
    float frameWidth = -1, frameHeight = -1;  // the wrapping frame in pixels; -1: none
    bool wrap = false;  // break lines at the frame's width (and clip to the frame when it overflows)
};

// Value types of an effect parameter.
enum LayerEffectParamType : int32_t {
    eEffectParam_Float = 1,
    eEffectParam_Int = 2,
    eEffectParam_Byte = 3,
    eEffectParam_Text = 4,
};

// One parameter of a layer's effect; a colour is four floats.
struct LayerEffectParam {
    char* name = nullptr;  // owned
    int32_t type = 0;      // LayerEffectParamType; the room data gives floats and texts only
    int32_t count = 0;     // items in values
    void* values = nullptr;  // owned: count items of the type (texts each owned)
};

// The effect description a layer brings from the room data; copied deeply with the layer.
struct LayerEffectInfo {
    char* typeName = nullptr;  // owned
    int32_t paramCount = 0;              // entries in params
    LayerEffectParam* params = nullptr;  // owned
    bool singleLayerOnly = true;  // false for an effect layer (it applies to the layers below it)
};

struct CRoomLayer {
    CRoomLayer() {
        beginScript.real = endScript.real = -1;
        beginScript.flags = endScript.flags = effect.flags = 0;
        beginScript.kind = endScript.kind = KIND_NUMBER;
        effect.i64 = 0;
        effect.kind = KIND_UNDEFINED;
    }
    int32_t id = -1;    // unique in the run (layer_ids.h); -1 while in the pool
    int32_t depth = 0;  // larger depths are drawn first
    float xOffset = 0, yOffset = 0;  // scroll of the whole layer, room units
    float hSpeed = 0, vSpeed = 0;    // added to the offsets once per step
    bool visible = true;  // a hidden layer is skipped by the layer pass, its scripts and effect included
    bool removing = false;  // being removed (or held back by an open walk): a second removal is ignored
    // The viewport (x, y, width, height) and active camera BeginDraw saved for EndDraw to restore.
    int32_t savedViewport[4] = {};
    int32_t savedCamera = 0;  // camera id, -1 none
    // Made by the system to hold instances placed by depth: no name, removed once empty.
    bool dynamic = false;
    int32_t drawSpace = eLayerDrawSpace_Room;  // LayerDrawSpace; room data takes it from "gui_layer" in the name
    const char* name = nullptr;  // owned unless it lies in the game data
    // Run before and after the layer is drawn: a script index or a method; the number -1 for none.
    RValue beginScript;
    RValue endScript;  // likewise, after
    bool effectEnabled = true;           // applied: what the drawing reads
    bool effectEnabledRequested = true;  // what layer_enable_fx set
    RValue effect;  // the layer's effect (filter) object; undefined for none
    LayerEffectInfo* effectInfo = nullptr;  // owned
    int32_t shader = -1;  // the shader the layer is drawn with; -1 none
    int32_t effectSystem = -1;  // the particle system effect_create_depth and _layer use here
    CRoomLayerElement* firstElement = nullptr;  // drawn first
    CRoomLayerElement* lastElement = nullptr;   // drawn last
    int32_t elementCount = 0;  // elements in the list
    CRoomLayer* next = nullptr;      // the next-deeper layer (or the pool's free list)
    CRoomLayer* previous = nullptr;  // the next-shallower layer
    // Made when an object value is first stored in a script or the effect: it keeps them alive for the
    // collector. Let go (and left to the collector) when the layer is freed.
    Layer_GCProxy* proxy = nullptr;

    // Around the layer's drawing (layer_draw_space.cpp): a view-port-space layer draws in the pixels
    // of the current view's port; other draw spaces are left alone.
    void BeginDraw();
    void EndDraw();
};
