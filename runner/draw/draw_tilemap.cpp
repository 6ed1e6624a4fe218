// Tilemaps: in quad mode the visible cells go straight into the batcher from the tileset's texture;
// a tileset on a trimmed, offset or unloaded texture-page entry is drawn tile by tile instead.
#include <algorithm>
#include <cstring>

#include "runner/core/draw_state.h"
#include "runner/draw/draw_batch.h"
#include "runner/draw/frame_draw.h"
#include "runner/draw/layer_asset_drawing.h"
#include "runner/draw/layer_elements.h"
#include "runner/gfx/batcher.h"
#include "runner/gfx/gpu_state_builtins.h"
#include "runner/gfx/texture_table.h"
#include "runner/layers/layer_records.h"
#include "runner/layers/tile_data.h"
#include "runner/layers/tilemap_builtins_draw.h"
#include "runner/core/core_state.h"

namespace {
constexpr uint32_t kTileIndexMask = 0x7FFFF;
constexpr uint32_t kMirror = 0x10000000, kFlip = 0x20000000, kRotate = 0x40000000;
constexpr int kTriangleList = 4;
constexpr int kRunQuads = kVertexBuilderMaxVerts / 6;

// Where tile images lie in the texture, in texture coordinates (0..1).
struct QuadUV {
    GRTexture* texture;  // the texture all quads come from; not owned
    // The first image's corner, one image's size and the step from one image to the next (borders
    // included), across and down.
    float uStart, uSize, uStep, vStart, vSize, vStep;
};

// How the tileset's image is reached this frame.
enum class Mode { None, Quads, PerTile };

// sx and sy come back as the page's scale of the image (a page may hold it shrunk); 1 otherwise. A
// texture not loaded yet is asked for, and this frame draws nothing (own texture) or tile by tile.
Mode Resolve(const TilesetDrawInfo& t, QuadUV* uv, float* sx, float* sy) {
    *sx = *sy = 1;
    if (!t.tpe) {
        GRTexture* texture = t.textureId >= 0 ? GR_Texture_GetResident(t.textureId) : nullptr;
        const TexturePage* page = t.textureId >= 0 ? GR_Texture_GetEntry(t.textureId) : nullptr;
        if (!texture || !page || page->width <= 0 || page->height <= 0) {
            if (t.textureId >= 0) GR_Texture_Prefetch(t.textureId);
            return Mode::None;
        }
        const float w = float(page->width), h = float(page->height);
        uv->texture = texture;
        uv->uStart = float(t.borderX) / w;
        uv->uSize = float(t.tileWidth) / w;
        uv->vStart = float(t.borderY) / h;
        uv->vSize = float(t.tileHeight) / h;
    } else {
        const TexturePageEntry* e = t.tpe;
        const TexturePage* page = GR_Texture_GetEntry(e->texture);
        GRTexture* texture = page ? GR_Texture_GetResident(e->texture) : nullptr;
        if (!texture && page) GR_Texture_Prefetch(e->texture);
        if (texture && e->original_width > 0 && e->original_height > 0) {
            *sx = float(e->w) / float(e->original_width);
            *sy = float(e->h) / float(e->original_height);
        }
        const bool whole = e->x_offset == 0 && e->y_offset == 0 && e->crop_width == e->original_width &&
                           e->crop_height == e->original_height;
        if (!texture || !whole) return Mode::PerTile;
        const float uBorder = float(t.borderX) * page->texelWidth * *sx;
        const float vBorder = float(t.borderY) * page->texelHeight * *sy;
        uv->texture = texture;
        uv->uSize = float(t.tileWidth) * page->texelWidth * *sx;
        uv->vSize = float(t.tileHeight) * page->texelHeight * *sy;
        uv->uStart = float(e->x) * page->texelWidth + uBorder;
        uv->vStart = float(e->y) * page->texelHeight + vBorder;
        uv->uStep = 2 * uBorder + uv->uSize;
        uv->vStep = 2 * vBorder + uv->vSize;
        return Mode::Quads;
    }
    uv->uStep = 2 * uv->uStart + uv->uSize;
    uv->vStep = 2 * uv->vStart + uv->vSize;
    return Mode::Quads;
}

// The tileset image number of a masked word, 0 for an empty cell. Only tiles of the table are read,
// with the frame wrapped into the tile's frames.
uint32_t ImageOf(const TilesetDrawInfo& t, uint32_t word, float frame) {
    const uint32_t index = word & kTileIndexMask;
    if (index == 0 || int64_t(index) >= t.tileCount || !t.frameTable) return 0;
    const int32_t frames = std::max(t.framesPerTile, 1);
    int32_t f = int32_t(frame) % frames;
    if (f < 0) f += frames;
    uint32_t image;
    std::memcpy(&image, t.frameTable + (uint64_t(index) * uint64_t(frames) + uint64_t(f)) * 4, 4);
    return image;
}

// One cell as two triangles: mirror swaps the image's columns, flip its rows, and rotate turns it a
// quarter (applied after the other two).
void WriteQuad(DrawVertex24* v, float x, float y, float w, float h, float z, uint32_t word, const QuadUV& uv,
               int32_t column, int32_t row, const uint32_t* colours) {
    float uL = uv.uStart + float(column) * uv.uStep, uR = uL + uv.uSize;
    float vT = uv.vStart + float(row) * uv.vStep, vB = vT + uv.vSize;
    if (word & kMirror) std::swap(uL, uR);
    if (word & kFlip) std::swap(vT, vB);
    // Corners top-left, top-right, bottom-left, bottom-right.
    float u[4] = {uL, uR, uL, uR}, t[4] = {vT, vT, vB, vB};
    if (word & kRotate) {
        u[0] = uL, t[0] = vB;
        u[1] = uL, t[1] = vT;
        u[2] = uR, t[2] = vB;
        u[3] = uR, t[3] = vT;
    }
    const float px[4] = {x, x + w, x, x + w}, py[4] = {y, y, y + h, y + h};
    // The colour quad runs top-left, top-right, bottom-right, bottom-left.
    const uint32_t c[4] = {colours[0], colours[1], colours[3], colours[2]};
    static constexpr int kOrder[6] = {0, 1, 2, 2, 1, 3};
    for (int i = 0; i < 6; ++i) {
        const int k = kOrder[i];
        v[i] = {u[k], t[k], c[k], px[k], py[k], z};
    }
}

void DrawQuads(const TilesetDrawInfo& t, const TilemapElement* map, const QuadUV& uv, float ox, float oy, float z,
               uint32_t mask) {
    const uint32_t* colours = GR_Colour_MakeQuad(0xFFFFFF, 1.0f);
    uint32_t quad[4];
    std::memcpy(quad, colours, sizeof quad);
    // Only the cells under the culling rectangle (one more on the far sides for partly covered ones).
    int32_t col0 = 0, colEnd = map->width, row0 = 0, rowEnd = map->height;
    if (!GR_SpriteCullOff()) {
        const CullRect c = Draw_GetCull();
        const float x0 = float(int32_t(ox)), y0 = float(int32_t(oy));
        col0 = std::max(0, int32_t((c.left - x0) / float(t.tileWidth)));
        colEnd = std::min(map->width, int32_t((c.right - x0 + float(t.tileWidth)) / float(t.tileWidth)));
        row0 = std::max(0, int32_t((c.top - y0) / float(t.tileHeight)));
        rowEnd = std::min(map->height, int32_t((c.bottom - y0 + float(t.tileHeight)) / float(t.tileHeight)));
    }
    if (row0 >= rowEnd || col0 >= colEnd) return;
    const int32_t columns = std::max(t.columns, 1);
    int64_t left = int64_t(rowEnd - row0) * int64_t(colEnd - col0);
    DrawVertex24* run = nullptr;
    int32_t room = 0;
    for (int32_t row = row0; row < rowEnd; ++row)
        for (int32_t col = col0; col < colEnd; ++col, --left) {
            const uint32_t word = map->tiles[int64_t(row) * map->width + col] & mask;
            const uint32_t image = ImageOf(t, word, map->frame);
            if (image == 0) continue;
            // Space is taken in runs as large as the batcher holds; what a run did not use goes back.
            if (room == 0) {
                const int32_t quads = int32_t(std::min<int64_t>(left, kRunQuads));
                run = static_cast<DrawVertex24*>(DrawBatch_Alloc(kTriangleList, uv.texture, 24, quads * 6));
                if (!run) return;
                room = quads;
            }
            WriteQuad(run, ox + float(col) * float(t.tileWidth), oy + float(row) * float(t.tileHeight),
                      float(t.tileWidth), float(t.tileHeight), z, word, uv, int32_t(image % uint32_t(columns)),
                      int32_t(image / uint32_t(columns)), quad);
            run += 6;
            --room;
        }
    if (room > 0) VertexBuilder_UnallocVerts(room * 6);
}

// One tile drawn on its own from the tileset's image, turned within its cell.
void DrawTileGeneral(int32_t tileset, const TilesetDrawInfo& t, uint32_t word, uint32_t image, float sx, float sy,
                     float x, float y, uint32_t colour, float alpha) {
    const LayerAssetDrawing& assets = Draw_LayerAssets();
    if (!assets.tilesetPart) return;
    const int32_t columns = std::max(t.columns, 1);
    const float tw = float(t.tileWidth), th = float(t.tileHeight);
    const float ic = float(image % uint32_t(columns)), ir = float(image / uint32_t(columns));
    const bool mirror = word & kMirror, flip = word & kFlip, rotate = word & kRotate;
    const float dx = rotate ? (flip ? 0 : th) : (mirror ? tw : 0);
    const float dy = rotate ? (mirror ? tw : 0) : (flip ? th : 0);
    assets.tilesetPart(tileset, (2 * float(t.borderX) + tw) * sx * ic + float(t.borderX) * sx,
                       (2 * float(t.borderY) + th) * sy * ir + float(t.borderY) * sy, tw * sx, th * sy, x + dx,
                       y + dy, (mirror ? -1.0f : 1.0f) / sx, (flip ? -1.0f : 1.0f) / sy, rotate ? -90.0f : 0.0f,
                       colour, colour, colour, colour, alpha);
}

// Every cell, with no culling here, each through the tileset image's general drawing.
void DrawPerTile(int32_t tileset, const TilesetDrawInfo& t, const TilemapElement* map, float sx, float sy, float ox,
                 float oy, uint32_t mask) {
    for (int32_t row = 0; row < map->height; ++row)
        for (int32_t col = 0; col < map->width; ++col) {
            const uint32_t word = map->tiles[int64_t(row) * map->width + col] & mask;
            const uint32_t image = ImageOf(t, word, map->frame);
            if (image == 0) continue;
            DrawTileGeneral(tileset, t, word, image, sx, sy, ox + float(col) * float(t.tileWidth),
                            oy + float(row) * float(t.tileHeight), 0xFFFFFFFF, 1.0f);
        }
}
}  // namespace

// On a layer the tilemap sits at the layer's offset plus its own position and draws at the layer's
// depth; draw_tilemap (no layer) gives the position and depth itself.
void Draw_TilemapElement(const CRoomLayer* layer, const TilemapElement* map, float x, float y, float depth) {
    const LayerAssetDrawing& assets = Draw_LayerAssets();
    TilesetDrawInfo t;
    if (!assets.tileset || !assets.tileset(map->tilesetIndex, &t)) return;
    // Tiles still in the game data's run-length form belong to a room definition, never drawn.
    if (!map->tiles || map->compressedSize != 0 || map->width <= 0 || map->height <= 0) return;
    if (t.tileWidth <= 0 || t.tileHeight <= 0) return;
    QuadUV uv{};
    float sx = 1, sy = 1;
    const Mode mode = Resolve(t, &uv, &sx, &sy);
    if (mode == Mode::None) return;
    const float ox = layer ? layer->xOffset + map->x : x;
    const float oy = layer ? layer->yOffset + map->y : y;
    const float z = layer ? Core_State().draw.depth : depth;
    const uint32_t mask = map->mask & TilemapGlobalMask;
    if (mode == Mode::Quads)
        DrawQuads(t, map, uv, ox, oy, z, mask);
    else
        DrawPerTile(map->tilesetIndex, t, map, sx, sy, ox, oy, mask);
}

void Draw_Tile(int32_t tileset, uint32_t word, float frame, float x, float y, float depth) {
    const LayerAssetDrawing& assets = Draw_LayerAssets();
    TilesetDrawInfo t;
    if (!assets.tileset || !assets.tileset(tileset, &t) || t.tileWidth <= 0 || t.tileHeight <= 0) return;
    QuadUV uv{};
    float sx = 1, sy = 1;
    const Mode mode = Resolve(t, &uv, &sx, &sy);
    if (mode == Mode::None) return;
    word &= TilemapGlobalMask;
    const uint32_t image = ImageOf(t, word, frame);
    if (image == 0) return;
    const uint32_t colour = Core_State().draw.colour & 0xFFFFFF;
    const float alpha = Core_State().draw.Alpha();
    if (mode == Mode::PerTile) {
        DrawTileGeneral(tileset, t, word, image, sx, sy, x, y, colour, alpha);
        return;
    }
    uint32_t quad[4];
    std::memcpy(quad, GR_Colour_MakeQuad(colour, alpha), sizeof quad);
    auto* v = static_cast<DrawVertex24*>(DrawBatch_Alloc(kTriangleList, uv.texture, 24, 6));
    if (!v) return;
    const int32_t columns = std::max(t.columns, 1);
    WriteQuad(v, x, y, float(t.tileWidth), float(t.tileHeight), depth, word, uv, int32_t(image % uint32_t(columns)),
              int32_t(image / uint32_t(columns)), quad);
}

// draw_tilemap and draw_tile (layer built-ins) draw through these, without a layer.
namespace {
void DrawTilemapAt(const TilemapElement* map, float x, float y, float depth) {
    Draw_TilemapElement(nullptr, map, x, y, depth);
}
void DrawTileAt(int32_t tileset, uint32_t word, int32_t frame, float x, float y, float depth) {
    Draw_Tile(tileset, word, float(frame), x, y, depth);
}
const TilemapDrawing kTilemapDrawing = {DrawTilemapAt, DrawTileAt};
[[maybe_unused]] const bool g_tilemapDrawingInstalled = (TilemapDrawing_Install(&kTilemapDrawing), true);
}  // namespace
