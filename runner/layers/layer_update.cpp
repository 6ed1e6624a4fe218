// The per-step layer update: scrolling, and the animation of backgrounds, sprites and tilemaps.
#include <cmath>

#include "runner/core/instance.h"
#include "runner/core/sprite_facts.h"
#include "runner/layers/layer_manager.h"
#include "runner/layers/sequence_instances.h"
#include "runner/layers/tileset_facts.h"
#include "runner/shell/game_clock.h"

namespace {

// Wrapped once into 0 .. count.
float WrapOnce(float index, float count) {
    if (index >= count) return index - count;
    if (index < 0) return index + count;
    return index;
}

void AdvanceBackground(BackgroundSettings* s, double fps) {
    const float frames = float(Sprite_GetFrameCount(s->spriteIndex));
    if (s->speedType == 1) {
        s->imageIndex += s->imageSpeed;
    } else {
        if (fps == 0) return;
        s->imageIndex += float(s->imageSpeed / fps);
    }
    s->imageIndex = WrapOnce(s->imageIndex, frames);
}

// A sprite with a sequence of its own follows that sequence's head instead.
void AdvanceSprite(SpriteElement* e, double fps) {
    if (LayerSequences::AdvanceSprite(e, fps)) return;
    const SpriteFacts* sprite = SpriteFacts_Get(e->spriteIndex);
    if (!sprite) return;
    // The clock never answers 0: at game speed 0 frames run back to back and it gives the measured
    // rate, so a sprite counting per game frame moves each frame and one counting per second by that rate.
    double step = sprite->playbackSpeed;
    if (sprite->playbackSpeedType != 1) step /= fps;
    e->imageIndex = WrapOnce(e->imageIndex + float(step * e->imageSpeed), float(sprite->numFrames));
}

void AdvanceTilemap(TilemapElement* e, double fps) {
    TilesetFacts tileset;
    // Without a frame length or a frame count the frame would not be a number.
    if (!TilesetFacts_Get(e->tilesetIndex, &tileset) || tileset.frameLength <= 0 || tileset.frameCount <= 0 ||
        fps == 0)
        return;
    const double increment = 1000000.0 / double(tileset.frameLength) / fps;
    e->frame = std::fmod(e->frame + float(increment), float(tileset.frameCount));
}

// The walk of a layer's elements stops at its first deactivated instance.
void AdvanceElements(CRoomLayer* l, double fps) {
    for (CRoomLayerElement* e = l->firstElement; e; e = e->next) {
        switch (e->kind) {
            case eLayerElement_Instance: {
                const CInstance* i = static_cast<InstanceElement*>(e)->instance;
                if (i && (i->instanceFlags & INSTANCE_FLAG_DEACTIVATED)) return;
                break;
            }
            case eLayerElement_Background:
                if (auto* s = static_cast<BackgroundElement*>(e)->settings) AdvanceBackground(s, fps);
                break;
            case eLayerElement_Sprite: AdvanceSprite(static_cast<SpriteElement*>(e), fps); break;
            case eLayerElement_Tilemap: AdvanceTilemap(static_cast<TilemapElement*>(e), fps); break;
            default: break;
        }
    }
}

}  // namespace

namespace RoomLayerManager {

void UpdateLayers(RoomLayers* room) {
    if (!room) return;
    const double fps = GameClock::GetFPS();
    for (CRoomLayer* l = room->first; l; l = l->next) {
        l->xOffset += l->hSpeed;
        l->yOffset += l->vSpeed;
        AdvanceElements(l, fps);
    }
}

}  // namespace RoomLayerManager
