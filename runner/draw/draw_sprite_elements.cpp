// Sprite, tile and legacy-tile elements: drawn from the layer's offset; tiles culled by their box.
#include <algorithm>

#include "runner/core/sprite_facts.h"
#include "runner/draw/frame_draw.h"
#include "runner/draw/layer_asset_drawing.h"
#include "runner/draw/layer_elements.h"
#include "runner/layers/layer_records.h"

namespace {
// The box from (x, y) to (x + w * xscale, y + h * yscale) touches the culling rectangle; edges count.
bool Touches(float x, float y, float w, float h, float xscale, float yscale) {
    const float x2 = x + w * xscale, y2 = y + h * yscale;
    const CullRect c = Draw_GetCull();
    return c.right >= std::min(x, x2) && c.bottom >= std::min(y, y2) && c.left <= std::max(x, x2) &&
           c.top <= std::max(y, y2);
}

// A rectangle of a sprite's frame 0 (the tiles' source), culled by the tile's own box before the layer
// offset is added.
void DrawPart(const CRoomLayer* layer, int32_t sprite, float left, float top, float w, float h, float x, float y,
              float xscale, float yscale, uint32_t blend, float alpha) {
    const LayerAssetDrawing& assets = Draw_LayerAssets();
    if (!Sprite_Exists(sprite) || !assets.spritePart || !Touches(x, y, w, h, xscale, yscale)) return;
    assets.spritePart(sprite, 0, left, top, w, h, layer->xOffset + x, layer->yOffset + y, xscale, yscale,
                      blend & 0xFFFFFF, alpha);
}
}  // namespace

// Sprites are culled by the sprite drawing itself, which knows their bounds and origin.
void Draw_SpriteElement(const CRoomLayer* layer, const SpriteElement* e) {
    const LayerAssetDrawing& assets = Draw_LayerAssets();
    if (!Sprite_Exists(e->spriteIndex) || !assets.sprite) return;
    assets.sprite(e->spriteIndex, e->imageIndex, layer->xOffset + e->x, layer->yOffset + e->y, e->xScale, e->yScale,
                  e->angle, uint32_t(e->blend) & 0xFFFFFF, e->alpha);
}

void Draw_TileElement(const CRoomLayer* layer, const TileElement* e) {
    if (!e->visible) return;
    DrawPart(layer, e->spriteIndex, float(e->left), float(e->top), float(e->width), float(e->height), e->x, e->y,
             e->xScale, e->yScale, e->blend, e->alpha);
}

void Draw_TileListElement(const CRoomLayer* layer, const TileListElement* e) {
    for (const TileBlock* block = e->firstBlock; block; block = block->next)
        for (int i = 0; i < block->used && i < kTileBlockSize; ++i) {
            const LegacyTile& t = block->tiles[i];
            if (!t.visible) continue;
            DrawPart(layer, t.index, float(t.left), float(t.top), float(t.width), float(t.height), t.x, t.y,
                     t.xScale, t.yScale, uint32_t(t.blend), t.alpha);
        }
}
