// The sprite and tileset drawing the frame's layer pass asks for, installed into the drawing area.
#include "runner/assets/assets_state.h"
#include "runner/assets/background.h"
#include "runner/assets/background_table.h"
#include "runner/assets/sprite.h"
#include "runner/assets/sprite_table.h"
#include "runner/core/instance.h"
#include "runner/draw/layer_asset_drawing.h"

namespace {

// The layer pass draws sprite and tileset elements through these, installed below; a missing
// sprite or tileset draws nothing.
void DrawSprite(int32_t index, float frame, float x, float y, float xscale, float yscale, float angle,
                uint32_t colour, float alpha) {
    if (const CSprite* s = Sprite_Get(index)) s->Draw(frame, x, y, xscale, yscale, angle, colour, alpha);
}

void DrawSpritePart(int32_t index, float frame, float left, float top, float width, float height, float x, float y,
                    float xscale, float yscale, uint32_t colour, float alpha) {
    if (const CSprite* s = Sprite_Get(index))
        s->DrawPart(frame, left, top, width, height, x, y, xscale, yscale, colour, alpha);
}

void DrawSpriteTiled(int32_t index, float frame, float x, float y, float xscale, float yscale, bool htile,
                     bool vtile, float left, float top, float width, float height, uint32_t colour, float alpha) {
    if (const CSprite* s = Sprite_Get(index))
        s->DrawTiled(frame, x, y, xscale, yscale, htile, vtile, left, top, width, height, colour, alpha);
}

// Instances flagged for simple drawing take the fast path (no scale, angle or blend).
void DrawInstance(CInstance* instance) {
    const CSprite* s = Sprite_Get(instance->spriteIndex);
    if (!s) return;
    if (instance->instanceFlags & INSTANCE_FLAG_SIMPLE_DRAW)
        s->DrawInstanceSimple(instance);
    else
        s->DrawInstance(instance);
}

void SetDrawInstance(CInstance* instance) { Assets_State().drawInstance = instance; }

// What a tilemap needs of its tileset to draw: the texture and the tile layout.
bool Tileset(int32_t index, TilesetDrawInfo* out) {
    const CBackground* b = Background_Get(index);
    if (!b) return false;
    out->tpe = b->GetTexture();
    out->textureId = b->textureId;
    out->width = b->width;
    out->height = b->height;
    out->tileWidth = b->tileWidth;
    out->tileHeight = b->tileHeight;
    out->borderX = b->tileSeparatorX;
    out->borderY = b->tileSeparatorY;
    out->columns = b->tileColumns;
    out->framesPerTile = b->framesPerTile;
    out->tileCount = b->tileCount;
    out->frameTable = b->frameTable;
    return true;
}

void TilesetPart(int32_t index, float left, float top, float width, float height, float x, float y, float xscale,
                 float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float alpha) {
    if (const CBackground* b = Background_Get(index))
        b->DrawGeneral(left, top, width, height, x, y, xscale, yscale, angle, c1, c2, c3, c4, alpha);
}

[[maybe_unused]] const bool g_installed = Draw_InstallLayerAssetDrawing(
    {DrawSprite, DrawSpritePart, DrawSpriteTiled, DrawInstance, SetDrawInstance, Tileset, TilesetPart});

}  // namespace
