// Room definitions' layers from the game data. Texts and tile streams are used in place; nothing is
// instantiated. A layer record that does not fit the block is reported and skipped.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runner/core/base/console.h"
#include "runner/core/gamedata/gamedata_error.h"
#include "runner/core/gamedata/gamedata_file.h"
#include "runner/core/memory_manager.h"
#include "runner/layers/gamedata_layers.h"
#include "runner/layers/layer_contents.h"
#include "runner/layers/layer_ids.h"
#include "runner/layers/layer_lists.h"
#include "runner/layers/layer_manager.h"
#include "runner/layers/layer_pools.h"
#include "runner/layers/layer_state.h"
#include "runner/layers/tile_data.h"

namespace RoomLayerManager {

namespace {

// Layers without a name, or with neither marker in it, draw in room space.
int32_t DrawSpaceFromName(const char* name) {
    if (!name) return eLayerDrawSpace_Room;
    // The longer marker must be tested first, since "gui_gui_layer" also contains "gui_layer" and
    // would otherwise come out as the viewport space.
    if (std::strstr(name, "gui_gui_layer")) return eLayerDrawSpace_GUI;
    if (std::strstr(name, "gui_layer")) return eLayerDrawSpace_ViewPort;
    return eLayerDrawSpace_Room;
}

// The top byte scaled to 0 .. 1: 0x80FF0000 gives 128 / 255, about 0.5.
float Alpha(uint32_t colour) { return float(colour >> 24) / 255.0f; }
// The low 24 bits without the alpha byte: 0x80FF0000 gives 0xFF0000.
int32_t Blend(uint32_t colour) { return int32_t(colour & 0xFFFFFF); }

// Position, scale and colour as the sprite, sequence, particle-system and text items give them.
template <class Element, class Item>
void PlaceItem(Element* e, const Item& item) {
    e->x = float(item.x), e->y = float(item.y);
    e->xScale = item.xScale, e->yScale = item.yScale;
    e->blend = Blend(item.colour), e->alpha = Alpha(item.colour);
}

// Matches the extension anywhere in the value and is case-sensitive, so ".PNG" doesn't count.
// BuildEffectInfo leaves out the properties that match.
bool IsTextureValue(const char* value) { return value && (std::strstr(value, ".png") || std::strstr(value, ".jpg")); }

// "#AABBGGRR"-style text: the four bytes from the lowest up, each / 255; zeros unless it starts with "#".
void ColourFloats(const char* value, float out[4]) {
    // Cleared first, so a null value or one without "#" still leaves four defined floats.
    for (int k = 0; k < 4; ++k) out[k] = 0;
    if (!value || value[0] != '#') return;
    // Room for "0x", 13 characters and the terminator; snprintf cuts longer text instead of
    // overrunning.
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%s", value + 1);
    const auto word = uint32_t(std::strtoul(hex, nullptr, 16));
    // For "#FF8000C0" the bytes come out as C0, 00, 80, FF, which is about 0.75, 0, 0.5 and 1.
    for (int k = 0; k < 4; ++k) out[k] = float((word >> (8 * k)) & 0xFF) / 255.0f;
}

// Adds one property record to the end of a parameter's values. count counts single floats or
// texts, not records, so two colour records under one name make it 8.
void AppendValues(LayerEffectParam& p, const EffectPropertyRecord& prop) {
    const int32_t add = prop.kind == eEffectProperty_Colour ? 4 : 1;
    // The parameter's type was fixed by the first record of its group and decides the element size
    // for the whole array.
    const size_t item = p.type == eEffectParam_Text ? sizeof(char*) : sizeof(float);
    p.values = VH_REALLOC(p.values, item * size_t(p.count + add));
    if (p.type == eEffectParam_Text) {
        // A missing value becomes an empty text, so the array holds no null from this path.
        static_cast<char**>(p.values)[p.count] = LayerText_Copy(prop.value ? prop.value : "");
    } else if (prop.kind == eEffectProperty_Colour) {
        ColourFloats(prop.value, static_cast<float*>(p.values) + p.count);
    } else {
        static_cast<float*>(p.values)[p.count] = prop.value ? float(std::strtod(prop.value, nullptr)) : 0.0f;
    }
    p.count += add;
}

// Turns the flat property list into parameters in two passes, one to count them and one to fill
// them. Both passes must skip and group records by the same test, or the second would run past the
// array. Neighbouring records with the same name pointer form one parameter: A, A, B gives two, A
// with two values and B with one, while A, B, A gives three.
LayerEffectInfo* BuildEffectInfo(const RoomLayerRecord& r) {
    auto* info = static_cast<LayerEffectInfo*>(VH_ALLOC(sizeof(LayerEffectInfo)));
    info->typeName = LayerText_Copy(r.effectType);
    // The default for an effect attached to a layer of another type; AddElements clears it for
    // effect layers.
    info->singleLayerOnly = true;
    int32_t params = 0;
    const char* previous = nullptr;
    bool any = false;
    for (const EffectPropertyRecord& p : r.effectProperties) {
        if (IsTextureValue(p.value)) continue;
        // Compares addresses, not characters. Skipped texture records don't update previous, so
        // one lying between two records of the same name doesn't split their group.
        if (!any || p.name != previous) ++params;
        previous = p.name;
        any = true;
    }
    info->paramCount = params;
    // Only name and type are filled in below, while AppendValues already reads count and values,
    // so this block has to start out zeroed.
    if (params) info->params = static_cast<LayerEffectParam*>(VH_ALLOC(sizeof(LayerEffectParam) * size_t(params)));
    LayerEffectParam* current = nullptr;
    previous = nullptr;
    for (const EffectPropertyRecord& p : r.effectProperties) {
        if (IsTextureValue(p.value)) continue;
        if (!current || p.name != previous) {
            // The first group takes the start of the array, and each later one the next slot.
            current = current ? current + 1 : info->params;
            current->name = LayerText_Copy(p.name);
            current->type = p.kind == eEffectProperty_Texture ? eEffectParam_Text : eEffectParam_Float;
        }
        previous = p.name;
        AppendValues(*current, p);
    }
    return info;
}

// Takes an element from the pool and gives it the next element id. The name is stored as a bare
// pointer and not copied, so it must live as long as the element, as game-data text does.
template <class T>
T* Take(int32_t kind, const char* name) {
    T* e = ElementPool_TakeAs<T>(kind);
    e->id = LayerIds_NextElementId();
    e->name = name;
    return e;
}

// Makes the elements that the record's type calls for. The layer's effect info must already be
// built, because the effect case changes it.
void AddElements(RoomLayers* room, CRoomLayer* layer, const RoomLayerRecord& r) {
    switch (r.type) {
        case eRoomLayer_Background: {
            auto* e = Take<BackgroundElement>(eLayerElement_Background, layer->name);
            auto* s = static_cast<BackgroundSettings*>(VH_ALLOC(sizeof(BackgroundSettings)));
            const BackgroundLayerRecord& b = r.background;
            // The record brings no scale for backgrounds, so both axes start at 1.
            s->xScale = s->yScale = 1;
            s->visible = b.visible != 0, s->foreground = b.foreground != 0;
            s->spriteIndex = b.sprite;
            s->tileH = b.tileH != 0, s->tileV = b.tileV != 0;
            s->stretch = b.stretch != 0;
            s->blend = Blend(b.colour), s->alpha = Alpha(b.colour);
            s->imageIndex = b.imageIndex, s->imageSpeed = b.imageSpeed, s->speedType = b.speedType;
            e->settings = s;
            AddElement(room, layer, e, false);
            break;
        }
        case eRoomLayer_Instances:
            for (int32_t id : r.instances) {
                auto* e = Take<InstanceElement>(eLayerElement_Instance, nullptr);
                e->instanceId = id;
                AddElement(room, layer, e, false);
            }
            break;
        case eRoomLayer_Assets:
            // Ids follow this order: legacy tiles, sprites, sequences, particle systems, then
            // texts. Moving a loop would change the ids that elements get.
            for (const LegacyTileRecord& t : r.legacyTiles) {
                auto* e = Take<TileElement>(eLayerElement_Tile, nullptr);
                e->visible = true;
                e->spriteIndex = t.sprite;
                e->x = float(t.x), e->y = float(t.y);
                e->left = t.left, e->top = t.top, e->width = t.width, e->height = t.height;
                e->xScale = t.xScale, e->yScale = t.yScale;
                e->blend = uint32_t(Blend(t.colour)), e->alpha = Alpha(t.colour);
                AddElement(room, layer, e, false);
            }
            for (const SpriteItemRecord& s : r.sprites) {
                auto* e = Take<SpriteElement>(eLayerElement_Sprite, s.name);
                e->spriteIndex = s.sprite;
                PlaceItem(e, s);
                e->imageSpeed = s.imageSpeed, e->speedType = s.speedType;
                // The two positions start equal, as CopyElement also sets them.
                e->imageIndex = e->sequencePosition = s.imageIndex;
                e->angle = s.angle;
                AddElement(room, layer, e, false);
            }
            for (const SequenceItemRecord& s : r.sequences) {
                auto* e = Take<SequenceElement>(eLayerElement_Sequence, s.name);
                e->sequenceIndex = s.sequence;
                PlaceItem(e, s);
                e->speedScale = s.speedScale, e->speedType = s.speedType;
                e->headPosition = s.headPosition, e->angle = s.angle;
                AddElement(room, layer, e, false);
            }
            for (const ParticleSystemItemRecord& p : r.particleSystems) {
                auto* e = Take<ParticleSystemElement>(eLayerElement_ParticleSystem, p.name);
                e->assetIndex = p.asset;
                PlaceItem(e, p);
                e->angle = p.angle;
                AddElement(room, layer, e, false);
            }
            for (const TextItemRecord& t : r.texts) {
                auto* e = Take<TextElement>(eLayerElement_Text, t.name);
                PlaceItem(e, t);
                e->fontIndex = t.font;
                e->angle = t.angle;
                e->xOrigin = t.xOrigin, e->yOrigin = t.yOrigin;
                e->text = t.text;
                e->alignment = t.alignment;
                e->charSpacing = t.charSpacing, e->lineSpacing = t.lineSpacing;
                e->frameWidth = t.frameWidth, e->frameHeight = t.frameHeight;
                e->wrap = t.wrap != 0;
                AddElement(room, layer, e, false);
            }
            break;
        case eRoomLayer_Tilemap: {
            // A negative tileset index means no tilemap: the layer is still kept, but without an
            // element.
            if (r.tileset < 0) break;
            auto* e = Take<TilemapElement>(eLayerElement_Tilemap, layer->name);
            e->tilesetIndex = r.tileset;
            e->width = r.tilemapWidth, e->height = r.tilemapHeight;
            // The cast drops const only to fit the field. This is still the encoded stream inside
            // the game data, so it must not be written to, freed or indexed as cells; the room
            // copy decodes it.
            e->tiles = const_cast<uint32_t*>(reinterpret_cast<const uint32_t*>(r.tileStream));
            e->compressedSize = r.tileStreamSize;
            AddElement(room, layer, e, false);
            break;
        }
        case eRoomLayer_Effect:
            // A layer of this type without an effect type has no info to change.
            if (layer->effectInfo) layer->effectInfo->singleLayerOnly = false;
            break;
        default: break;
    }
}

// Builds one layer from a record that has already been read in full, then adds it to the depth
// order and the id map.
void LoadLayer(RoomLayers* room, const RoomLayerRecord& r) {
    CRoomLayer* layer = LayerPool_Take();
    layer->name = r.name;
    layer->drawSpace = DrawSpaceFromName(r.name);
    layer->id = r.id;
    layer->depth = r.depth;
    layer->xOffset = r.xOffset, layer->yOffset = r.yOffset;
    layer->hSpeed = r.hSpeed, layer->vSpeed = r.vSpeed;
    layer->visible = r.visible != 0;
    layer->effectEnabled = layer->effectEnabledRequested = r.effectEnabled != 0;
    // Must precede AddElements, which clears singleLayerOnly in this info for effect layers.
    if (r.effectType) layer->effectInfo = BuildEffectInfo(r);
    AddElements(room, layer, r);
    LayerList_InsertByDepth(room, layer);
    room->layerMap.Insert(layer->id, layer);
    // Raises the highest loaded id, so that layers made at run time get ids above it.
    LayerIds_NoteLoadedLayerId(layer->id);
}

}  // namespace

void LoadRoomLayers(RoomLayers* room, const GameDataFile& file, uint32_t layerList) {
    // The reference binds to the flag in the shared state, so the pools are made once per run. It
    // comes ahead of the early return, so even a room without layers makes them.
    if (bool& poolsMade = Layer_State().poolsMade; !poolsMade) {
        LayerPools_Init();
        poolsMade = true;
    }
    // Set back on each call, including calls that then load nothing.
    TilemapGlobalMask = kTilemapDefaultMask;
    if (!room || layerList == 0) return;
    std::vector<uint32_t> offsets;
    try {
        // If the list itself can't be read, the room gets no layers; a bad single record costs
        // just that layer.
        offsets = file.CountedList(layerList, "layer list");
    } catch (const GameDataError& e) {
        Console_PrintfDebug("%s", e.what());
        return;
    }
    for (uint32_t at : offsets) {
        // A zero offset marks an empty entry and is passed over without a report.
        if (at == 0) continue;
        try {
            // The record is parsed before LoadLayer is entered, so an error while reading it has
            // taken nothing from the pools and left the room as it was.
            LoadLayer(room, GameData_ReadLayer(file, at));
        } catch (const GameDataError& e) {
            Console_PrintfDebug("Layer record at %u skipped: %s", at, e.what());
        }
    }
}

void SetHighestLoadedLayerID(int32_t id) { LayerIds_NoteLoadedLayerId(id); }

}  // namespace RoomLayerManager
