// The running room's layers as a copy of its definition's: same ids, tile streams decoded, texts of
// the game data shared and others copied. Nothing is instantiated but copied tile blocks.
#include <cstring>

#include "runner/core/memory_manager.h"
#include "runner/layers/layer_contents.h"
#include "runner/layers/layer_lists.h"
#include "runner/layers/layer_manager.h"
#include "runner/layers/layer_pools.h"
#include "runner/layers/layer_script_instance.h"
#include "runner/layers/layer_scripts.h"
#include "runner/layers/tile_data.h"

namespace RoomLayerManager {

namespace {

// One block holds the header, the pointer table and the record bytes. The new pointers aim into
// that same block, so the copy doesn't depend on where the source's records lie.
TileSourceList* CopySource(const TileSourceList* from) {
    const int32_t n = from->count;
    // A negative count is sized as 0. With n = 3 the records start after the header and three
    // pointers, and record 1 lies kLegacyTileRecordSize bytes past that start.
    const size_t head = sizeof(TileSourceList) + sizeof(uint8_t*) * size_t(n > 0 ? n : 0);
    auto* to = static_cast<TileSourceList*>(VH_ALLOC(head + size_t(n > 0 ? n : 0) * kLegacyTileRecordSize));
    to->count = n;
    auto* records = reinterpret_cast<uint8_t*>(to) + head;
    for (int32_t j = 0; j < n; ++j) {
        std::memcpy(records + size_t(j) * kLegacyTileRecordSize, from->records[j], kLegacyTileRecordSize);
        to->records[j] = records + size_t(j) * kLegacyTileRecordSize;
    }
    return to;
}

// A new element of the source's kind with every field copied; owned data copied, game-data texts shared.
CRoomLayerElement* CopyElement(const CRoomLayerElement* from) {
    // Null tells CopyRoomLayers to leave the element out: a background without settings, or a kind
    // with no case here.
    CRoomLayerElement* to = nullptr;
    switch (from->kind) {
        case eLayerElement_Background: {
            auto* s = static_cast<const BackgroundElement*>(from);
            // Tested before an element is taken from the pool, so leaving here has nothing to give
            // back.
            if (!s->settings) return nullptr;
            auto* e = ElementPool_TakeAs<BackgroundElement>(from->kind);
            // The copy gets settings of its own, so scrolling through frames in the running room
            // doesn't move the definition's imageIndex.
            e->settings = static_cast<BackgroundSettings*>(VH_ALLOC(sizeof(BackgroundSettings)));
            *e->settings = *s->settings;
            to = e;
            break;
        }
        case eLayerElement_Instance: {
            auto* e = ElementPool_TakeAs<InstanceElement>(from->kind);
            e->instanceId = static_cast<const InstanceElement*>(from)->instanceId;
            to = e;
            break;
        }
        case eLayerElement_TileList: {
            auto* s = static_cast<const TileListElement*>(from);
            auto* e = ElementPool_TakeAs<TileListElement>(from->kind);
            if (s->source) e->source = CopySource(s->source);
            for (const TileBlock* b = s->firstBlock; b; b = b->next) {
                TileBlock* copy = TileBlockPool_Take();
                std::memcpy(copy->tiles, b->tiles, sizeof b->tiles);
                copy->used = b->used;
                // Appends at the tail, so the blocks keep their order: the first becomes
                // firstBlock with a null previous, and later ones hang off lastBlock.
                copy->previous = e->lastBlock;
                (e->lastBlock ? e->lastBlock->next : e->firstBlock) = copy;
                e->lastBlock = copy;
                ++e->blockCount;
            }
            // True only when blocks were copied; a list that has just its source records still
            // counts as not instantiated. The reset of the flag further down skips tile lists to
            // keep this value.
            e->instantiated = e->firstBlock != nullptr;
            to = e;
            break;
        }
        case eLayerElement_Sprite: {
            auto* e = ElementPool_TakeAs<SpriteElement>(from->kind);
            const auto* s = static_cast<const SpriteElement*>(from);
            e->spriteIndex = s->spriteIndex;
            // Both start from the source's imageIndex: a source at frame 2.5 gives 2.5 twice,
            // whatever its own sequencePosition was.
            e->imageIndex = e->sequencePosition = s->imageIndex;
            e->imageSpeed = s->imageSpeed, e->speedType = s->speedType;
            e->xScale = s->xScale, e->yScale = s->yScale, e->angle = s->angle;
            e->blend = s->blend, e->alpha = s->alpha;
            e->x = s->x, e->y = s->y;
            to = e;
            break;
        }
        case eLayerElement_Tilemap: {
            auto* e = ElementPool_TakeAs<TilemapElement>(from->kind);
            const auto* s = static_cast<const TilemapElement*>(from);
            e->tilesetIndex = s->tilesetIndex;
            e->x = s->x, e->y = s->y;
            e->width = s->width, e->height = s->height;
            e->frame = s->frame;
            // The copy holds decoded cells, so the source's compressedSize is not carried over
            // with them.
            e->tiles = TilemapElement_CopyTiles(s);
            // Without cells the size must be 0 by 0, or code that trusts width and height would
            // index a null array.
            if (!e->tiles) e->width = e->height = 0;
            to = e;
            break;
        }
        case eLayerElement_ParticleSystem: {
            auto* e = ElementPool_TakeAs<ParticleSystemElement>(from->kind);
            *e = *static_cast<const ParticleSystemElement*>(from);
            to = e;
            break;
        }
        case eLayerElement_Tile: {
            auto* e = ElementPool_TakeAs<TileElement>(from->kind);
            *e = *static_cast<const TileElement*>(from);
            to = e;
            break;
        }
        case eLayerElement_Sequence: {
            auto* e = ElementPool_TakeAs<SequenceElement>(from->kind);
            *e = *static_cast<const SequenceElement*>(from);
            // Change bits still pending on the source are not taken over by the copy.
            e->changes = 0;
            to = e;
            break;
        }
        case eLayerElement_Text: {
            auto* e = ElementPool_TakeAs<TextElement>(from->kind);
            *e = *static_cast<const TextElement*>(from);
            // The assignment above copied the bare pointer; this replaces it with a text the copy
            // may keep for itself.
            e->text = LayerText_Share(e->text);
            to = e;
            break;
        }
        default: return nullptr;
    }
    // The head: the copy keeps its source's id and name; links and layer are set when it is added.
    to->id = from->id;
    // Also corrects the name pointer in the kinds copied by whole-struct assignment.
    to->name = LayerText_Share(from->name);
    to->layer = nullptr;
    // Whole-struct assignment brought along the source's links and layer. Left in place, they
    // would tie the copy into the definition's list.
    to->next = to->previous = nullptr;
    if (from->kind != eLayerElement_TileList) to->instantiated = false;
    return to;
}

// Fills in everything but the elements and the list links. The destination is needed only to
// record the layer's id when its effect is an effect instance.
CRoomLayer* CopyLayer(RoomLayers* destination, const CRoomLayer* s) {
    CRoomLayer* l = LayerPool_Take();
    l->id = s->id;
    l->depth = s->depth;
    l->drawSpace = s->drawSpace;
    l->xOffset = s->xOffset, l->yOffset = s->yOffset;
    l->hSpeed = s->hSpeed, l->vSpeed = s->vSpeed;
    l->visible = s->visible;
    CRoomLayer_SetScriptBegin(l, &s->beginScript);
    CRoomLayer_SetScriptEnd(l, &s->endScript);
    l->effectEnabled = s->effectEnabled;
    l->effectEnabledRequested = s->effectEnabledRequested;
    // Has to come before the kind test below, which reads the effect from the copy and not from
    // the source.
    CRoomLayer_SetEffect(l, &s->effect);
    l->shader = s->shader;
    // An FX object (made by the drawing area's effects, above this one) is known by its kind.
    if (RValue_Kind(&l->effect) == KIND_OBJECT && Object_Kind(l->effect.obj) == OBJECT_KIND_EFFECT_INSTANCE)
        destination->AddFXLayer(l->id);
    l->effectInfo = LayerEffectInfo_Copy(s->effectInfo);
    // Asked once both scripts are set, so that the shared instance exists before a layer script
    // can run.
    if (CRoomLayer_HasBeginScript(l) || CRoomLayer_HasEndScript(l)) LayerScriptInstance_Ensure();
    l->name = LayerText_Share(s->name);
    return l;
}

}  // namespace

void CopyRoomLayers(RoomLayers* destination, RoomLayers* source) {
    // Copying a room onto itself must stop here, because the destination is emptied before the
    // source is read.
    if (!destination || !source || destination == source) return;
    RemoveAllLayers(destination);
    // CopyLayer adds effect layers again one by one, so ids of the previous layers must be gone
    // first.
    destination->ClearFXLayers();
    for (const CRoomLayer* s = source->first; s; s = s->next) {
        CRoomLayer* l = CopyLayer(destination, s);
        for (const CRoomLayerElement* e = s->firstElement; e; e = e->next)
            if (CRoomLayerElement* copy = CopyElement(e)) AddElement(destination, l, copy, false);
        // Appending while walking the source from first to last repeats its depth order without a
        // search.
        LayerList_Append(destination, l);
        destination->layerMap.Insert(l->id, l);
    }
}

}  // namespace RoomLayerManager
