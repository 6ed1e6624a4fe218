// The layer pass: the room's layers from the deepest, each with its scripts, effect hooks and
// shader around its elements; instances by their Draw event or their sprite.
#include "runner/core/instance.h"
#include "runner/core/object_table.h"
#include "runner/draw/draw_area_state.h"
#include "runner/draw/frame_draw.h"
#include "runner/draw/layer_asset_drawing.h"
#include "runner/draw/layer_elements.h"
#include "runner/draw/particle_element_draw.h"
#include "runner/draw/sequence_element_draw.h"
#include "runner/gfx/batcher.h"
#include "runner/layers/layer_manager.h"
#include "runner/layers/layer_records.h"
#include "runner/layers/room_layers.h"
#include "runner/shell/event_dispatch.h"
#include "runner/shell/room.h"

namespace {
// Compared for equality with the visible flag, not tested for non-zero: a visible instance that
// also has bit 0x2 (deactivated) gives a different value and is not drawn.
constexpr uint32_t kNotDrawnMask = 0x100013;
// Both bits must be set for the layer to leave the instance out; with just one of them it is still
// drawn here.
constexpr uint32_t kDrawnBySequence = 0x800000 | INSTANCE_FLAG_DRAWN_BY_SEQUENCE;

// Instances a sequence drives are drawn by its instance tracks.
void DrawInstance(CInstance* i) {
    if ((i->instanceFlags & kDrawnBySequence) == kDrawnBySequence) return;
    Draw_LayerInstance(i);
}

}  // namespace

// The sequence test sits in DrawInstance, not here, so a direct caller can draw an instance that a
// sequence drives. An object with a Draw event takes over its drawing completely; the sprite is
// the fallback.
void Draw_LayerInstance(CInstance* i) {
    if ((i->instanceFlags & kNotDrawnMask) != INSTANCE_FLAG_VISIBLE || !i->object) return;
    if (i->object->HasEvent(kEventDraw, kDrawNormal)) {
        const LayerAssetDrawing& assets = Draw_LayerAssets();
        if (assets.setDrawInstance) assets.setDrawInstance(i);
        PerformEvent(i, i, kEventDraw, kDrawNormal);
        // Cleared once the event is over, so later drawing is not taken for this instance's. The
        // instance itself is not read again after its event has run.
        if (assets.setDrawInstance) assets.setDrawInstance(nullptr);
        return;
    }
    if (Draw_LayerAssets().instance) Draw_LayerAssets().instance(i);
}

namespace {

// False when a deactivated instance ends the layer's walk.
bool DrawElement(const CRoomLayer* layer, CRoomLayerElement* e) {
    // The kind alone decides the cast, so it must match the element's real type.
    switch (e->kind) {
        case eLayerElement_Background:
            Draw_BackgroundElement(layer, static_cast<BackgroundElement*>(e));
            break;
        case eLayerElement_Instance: {
            CInstance* i = static_cast<InstanceElement*>(e)->instance;
            if (!i) break;
            // An element without an instance is just skipped, but a deactivated one ends the walk
            // for whatever follows it in the list.
            if (i->instanceFlags & 0x2) return false;
            DrawInstance(i);
            break;
        }
        case eLayerElement_TileList:
            Draw_TileListElement(layer, static_cast<TileListElement*>(e));
            break;
        case eLayerElement_Sprite:
            Draw_SpriteElement(layer, static_cast<SpriteElement*>(e));
            break;
        case eLayerElement_Tilemap:
            // The zeros are ignored when a layer is given: position comes from the layer and the
            // map, depth from the draw state.
            Draw_TilemapElement(layer, static_cast<TilemapElement*>(e), 0, 0, 0);
            break;
        case eLayerElement_Tile:
            Draw_TileElement(layer, static_cast<TileElement*>(e));
            break;
        case eLayerElement_Text:
            Draw_TextElement(layer, static_cast<TextElement*>(e));
            break;
        case eLayerElement_ParticleSystem:
            // Null until a drawing routine is installed; the element is then passed over and the
            // walk goes on.
            if (const ParticleElementDraw draw = DrawArea_State().installed.particleElements)
                draw(layer, static_cast<ParticleSystemElement*>(e));
            break;
        case eLayerElement_Sequence:
            if (const SequenceElementDraw draw = DrawArea_State().installed.sequenceElements)
                draw(layer, static_cast<SequenceElement*>(e));
            break;
        default: break;
    }
    return true;
}
}  // namespace

// A later call replaces the routine. The constant true lets a namespace-scope bool be initialised
// with the call.
bool Draw_InstallParticleElementDrawing(ParticleElementDraw draw) {
    DrawArea_State().installed.particleElements = draw;
    return true;
}

bool Draw_InstallSequenceElementDrawing(SequenceElementDraw draw) {
    DrawArea_State().installed.sequenceElements = draw;
    return true;
}

// The rectangle is not read here; tiles and tilemaps cull by Draw_GetCull(), which must be set
// beforehand.
void Draw_Layers(const CullRect&, int32_t mask) {
    CRoom* room = Room_Current();
    if (!room || !room->layers) return;
    const RoomLayerManager::LayerWalkScope walk;
    for (CRoomLayer* layer = room->layers->last; layer; layer = layer->previous) {
        // One shared bit is enough: drawSpace 0x1 passes mask 0x3 but not mask 0x2.
        if (!layer->visible || layer->removing || !(layer->drawSpace & mask)) continue;
        const int32_t layerId = layer->id;
        // Set before the begin script, so that script already draws at the layer's depth.
        Draw_SetLayerDepth(layer);
        layer->BeginDraw();
        Layer_CallEffectHook(layer, "layer_begin", kEventDraw, kDrawNormal);
        Draw_SetLayerShader(layer->shader);
        Layer_RunScript(layerId, &layer->beginScript, kEventDraw, kDrawNormal);
        // Scripts and events can mark the layer as removing in mid-walk; the elements then stop,
        // but the closing steps below still run to match the opening ones, in reverse order.
        for (CRoomLayerElement* e = layer->firstElement; e && !layer->removing; e = e->next)
            if (!DrawElement(layer, e)) break;
        Layer_RunScript(layerId, &layer->endScript, kEventDraw, kDrawNormal);
        Draw_ResetLayerShader(layer->shader);
        Layer_CallEffectHook(layer, "layer_end", kEventDraw, kDrawNormal);
        layer->EndDraw();
    }
    // Elements such as tilemaps only leave vertices in the batcher, so the last ones are sent
    // here.
    VertexBuilder_Flush();
}
