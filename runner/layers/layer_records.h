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

struct CRoomLayerElement {
    int32_t kind = 0;
    int32_t id = -1;
    bool instantiated = false;
    const char* name = nullptr;  // owned unless it lies in the game data
    CRoomLayer* layer = nullptr;
    CRoomLayerElement* next = nullptr;
    CRoomLayerElement* previous = nullptr;
};

struct BackgroundSettings {
    bool visible = false, foreground = false;
    int32_t spriteIndex = 0;
    bool tileH = false, tileV = false;
    float xScale = 0, yScale = 0;
    bool stretch = false;
    int32_t blend = 0;
    float alpha = 0;
    float imageIndex = 0;
    float imageSpeed = 0;
    int32_t speedType = 0;  // 1: frames per game frame; else frames per second
};

struct BackgroundElement : CRoomLayerElement {
    BackgroundElement() { kind = eLayerElement_Background; }
    BackgroundSettings* settings = nullptr;  // owned
};

struct InstanceElement : CRoomLayerElement {
    InstanceElement() { kind = eLayerElement_Instance; }
    int32_t instanceId = -1;
    CInstance* instance = nullptr;  // none until the instance is bound
};

struct LegacyTile {
    float x = 0, y = 0;
    int32_t index = 0;
    int32_t left = 0, top = 0, width = 0, height = 0;
    float depth = 0;
    int32_t id = 0;
    float xScale = 0, yScale = 0;
    int32_t blend = 0;
    float alpha = 0;
    bool visible = false;
};

constexpr int kTileBlockSize = 32;
struct TileBlock {
    LegacyTile tiles[kTileBlockSize];
    int32_t used = 0;
    TileBlock* next = nullptr;
    TileBlock* previous = nullptr;
};

// One allocation: the count, the record pointers, then the 48-byte records they point at.
struct TileSourceList {
    int32_t count;
    const uint8_t* records[1];
};
constexpr uint32_t kLegacyTileRecordSize = 48;

struct TileListElement : CRoomLayerElement {
    TileListElement() { kind = eLayerElement_TileList; }
    TileSourceList* source = nullptr;  // owned
    int32_t tileCount = 0;
    TileBlock* firstBlock = nullptr;
    TileBlock* lastBlock = nullptr;
    int32_t blockCount = 0;
};

struct SpriteElement : CRoomLayerElement {
    SpriteElement() { kind = eLayerElement_Sprite; }
    int32_t spriteIndex = -1;
    float sequencePosition = 0;
    float sequenceSpeedFactor = 1;  // multiplies the advance of a sprite whose frames are a sequence
    float imageIndex = 0;
    float imageSpeed = 1;
    int32_t speedType = 0;
    float xScale = 1, yScale = 1;
    float angle = 0;
    int32_t blend = int32_t(0xFFFFFFFF);
    float alpha = 1;
    float x = 0, y = 0;
};

struct TilemapElement : CRoomLayerElement {
    TilemapElement() { kind = eLayerElement_Tilemap; }
    int32_t tilesetIndex = -1;
    float x = 0, y = 0;
    int32_t width = 0, height = 0;
    float frame = 0;
    // Width x height tile words, or (a room definition's) the run-length stream in the game data.
    uint32_t* tiles = nullptr;
    uint32_t compressedSize = 0;  // bytes of the stream while tiles point into the game data
    uint32_t mask = 0x7FFFFFFF;
};

struct ParticleSystemElement : CRoomLayerElement {
    ParticleSystemElement() { kind = eLayerElement_ParticleSystem; }
    int32_t systemId = -1;
    int32_t assetIndex = -1;
    float xScale = 1, yScale = 1;
    float angle = 0;
    int32_t blend = 0xFFFFFF;
    float alpha = 1;
    float x = 0, y = 0;
};

struct TileElement : CRoomLayerElement {
    TileElement() { kind = eLayerElement_Tile; }
    bool visible = false;
    int32_t spriteIndex = -1;
    float x = 0, y = 0;
    int32_t width = 0, height = 0;
    float xScale = 1, yScale = 1;
    float angle = 0;
    uint32_t blend = 0xFFFFFFFF;
    float alpha = 1;
    int32_t left = 0, top = 0;
};

struct SequenceElement : CRoomLayerElement {
    SequenceElement() { kind = eLayerElement_Sequence; }
    int32_t sequenceIndex = -1;
    int32_t instanceId = -1;
    float speedScale = 1;
    int32_t speedType = 0;
    float xScale = 1, yScale = 1;
    float angle = 0;
    int32_t blend = int32_t(0xFFFFFFFF);
    float alpha = 1;
    float x = 0, y = 0;
    float headPosition = 0;
    uint64_t changes = 0;
};

struct TextElement : CRoomLayerElement {
    TextElement() { kind = eLayerElement_Text; }
    float x = 0, y = 0;
    int32_t fontIndex = -1;
    float xScale = 1, yScale = 1;
    float angle = 0;
    int32_t blend = 0xFFFFFF;
    float alpha = 1;
    float xOrigin = 0, yOrigin = 0;
    const char* text = nullptr;  // owned unless it lies in the game data
    int32_t alignment = 0;       // horizontal in bits 0-7, vertical in bits 8-15
    float charSpacing = 0, lineSpacing = 0;
    float frameWidth = -1, frameHeight = -1;
    bool wrap = false;
};

// Value types of an effect parameter.
enum LayerEffectParamType : int32_t {
    eEffectParam_Float = 1,
    eEffectParam_Int = 2,
    eEffectParam_Byte = 3,
    eEffectParam_Text = 4,
};

struct LayerEffectParam {
    char* name = nullptr;  // owned
    int32_t type = 0;
    int32_t count = 0;
    void* values = nullptr;  // owned: count items of the type (texts each owned)
};

struct LayerEffectInfo {
    char* typeName = nullptr;  // owned
    int32_t paramCount = 0;
    LayerEffectParam* params = nullptr;  // owned
    bool singleLayerOnly = true;
};

struct CRoomLayer {
    CRoomLayer() {
        beginScript.real = endScript.real = -1;
        beginScript.flags = endScript.flags = effect.flags = 0;
        beginScript.kind = endScript.kind = KIND_NUMBER;
        effect.i64 = 0;
        effect.kind = KIND_UNDEFINED;
    }
    int32_t id = -1;
    int32_t depth = 0;
    float xOffset = 0, yOffset = 0;
    float hSpeed = 0, vSpeed = 0;
    bool visible = true;
    bool removing = false;
    int32_t savedViewport[4] = {};
    int32_t savedCamera = 0;
    bool dynamic = false;
    int32_t drawSpace = eLayerDrawSpace_Room;
    const char* name = nullptr;  // owned unless it lies in the game data
    RValue beginScript;
    RValue endScript;
    bool effectEnabled = true;           // applied: what the drawing reads
    bool effectEnabledRequested = true;  // what layer_enable_fx set
    RValue effect;
    LayerEffectInfo* effectInfo = nullptr;  // owned
    int32_t shader = -1;
    int32_t effectSystem = -1;  // the particle system effect_create_depth and _layer use here
    CRoomLayerElement* firstElement = nullptr;
    CRoomLayerElement* lastElement = nullptr;
    int32_t elementCount = 0;
    CRoomLayer* next = nullptr;
    CRoomLayer* previous = nullptr;
    Layer_GCProxy* proxy = nullptr;

    // Around the layer's drawing (layer_draw_space.cpp): a view-port-space layer draws in the pixels
    // of the current view's port; other draw spaces are left alone.
    void BeginDraw();
    void EndDraw();
};
