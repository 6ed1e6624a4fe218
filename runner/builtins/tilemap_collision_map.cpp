// Map, tileset and tile word resolution for the tilemap tests.
#include "runner/builtins/tilemap_collision_map.h"

#include <utility>

#include "runner/builtins/tilemap_collision.h"
#include "runner/core/runtime_errors.h"
#include "runner/layers/layer_manager.h"
#include "runner/layers/tile_data.h"

namespace {
// The tile index is the low 19 bits of a word; the orientation flags sit in the top four.
constexpr uint32_t kIndexBits = 0x7FFFF;
constexpr uint32_t kMirrorBit = 1u << 28;
constexpr uint32_t kFlipBit = 1u << 29;
}  // namespace

bool Tilemap_FindView(int32_t elementId, TilemapView* out) {
    CRoomLayer* layer = nullptr;
    CRoomLayerElement* e =
        RoomLayerManager::GetElementFromID(RoomLayerManager::GetTargetRoom(), elementId, &layer);
    // The kind must be checked before the cast below, which does no check of its own.
    if (!e || e->kind != eLayerElement_Tilemap || !layer) return false;
    auto* t = static_cast<TilemapElement*>(e);
    const uint32_t* cells = TilemapElement_Cells(t);
    if (!cells) return false;
    out->x = t->x;
    out->y = t->y;
    out->layerX = layer->xOffset;
    out->layerY = layer->yOffset;
    out->width = t->width;
    out->height = t->height;
    out->animationFrame = t->frame;
    out->tileMask = t->mask;
    out->tilesetIndex = t->tilesetIndex;
    out->tiles = cells;
    return true;
}

bool TileMap_Begin(int32_t tilemap, const char* missingTileset, TileMapQuery* q) {
    // A map without cells stops here, so the last-cell limits used by the tests never start from a
    // negative count.
    if (!Tilemap_FindView(tilemap, &q->map) || q->map.width <= 0 || q->map.height <= 0) return false;
    if (!TilesetFacts_Get(q->map.tilesetIndex, &q->set)) {
        Error_RaiseText(missingTileset);
        return false;
    }
    // A tileset without a cell size covers nothing (and would divide by zero).
    if (q->set.tileWidth <= 0 || q->set.tileHeight <= 0 || !q->set.frameTable) return false;
    q->sprite = SpriteFacts_Get(q->set.spriteIndex);
    // Collision masks are required even for imprecise tests: without them no test on this map can
    // hit.
    if (!q->sprite || q->sprite->CollisionMaskCount() <= 0) return false;
    // A partial tile at the right edge is not counted: 100 pixels with tiles 32 wide give 3
    // columns. The floor of 1 below keeps Tilemap_TileSourceQuad from dividing by zero.
    q->columns = q->sprite->width / q->set.tileWidth;
    if (q->columns < 1) q->columns = 1;
    q->originX = q->map.x + q->map.layerX;
    q->originY = q->map.y + q->map.layerY;
    // ShownTile applies this before the index and the orientation flags are read, so a bit cleared
    // in either mask has no effect on a test.
    q->mask = q->map.tileMask & TilemapGlobalMask;
    q->spritePrecise = q->sprite->collisionKind == SPRITE_COLLISION_PRECISE;
    return true;
}

TileQuad TileMapQuery::CellQuad(int32_t column, int32_t row) const {
    // Corners go clockwise from the top left. Source quads are numbered to match, so corner i of
    // the cell shows corner i of the source.
    const float l = float(column) * tw() + originX, t = float(row) * th() + originY;
    return {{l, l + tw(), l + tw(), l}, {t, t, t + th(), t + th()}};
}

int32_t TileMapQuery::ShownTile(int32_t column, int32_t row, uint32_t* word) const {
    *word = map.Cell(column, row) & mask;
    const int32_t index = int32_t(*word & kIndexBits);
    // Indices past the tileset's tiles (and frames past its frame count) are empty cells rather
    // than reads beyond the frame table.
    if (index == 0) return 0;
    return int32_t(set.ShownTile(index, int32_t(map.animationFrame)));
}

TileQuad TileMapQuery::SourceQuad(int32_t shown, uint32_t word) const {
    return Tilemap_TileSourceQuad(shown, columns, set.tileWidth, set.tileHeight, word);
}

TileQuad Tilemap_TileSourceQuad(int32_t t, int32_t columns, int32_t tw, int32_t th, uint32_t word) {
    // Tile 7 with 3 columns of 16 by 16 tiles is in column 1, row 2, so its corner is at (16, 32).
    const float sx0 = float((t % columns) * tw), sy0 = float((t / columns) * th);
    const float sx1 = sx0 + float(tw), sy1 = sy0 + float(th);
    TileQuad q{{sx0, sx1, sx1, sx0}, {sy0, sy0, sy1, sy1}};
    auto swap = [&](int a, int b) {
        std::swap(q.x[a], q.x[b]);
        std::swap(q.y[a], q.y[b]);
    };
    // Mirror, flip and turns must stay in this order, because a turn before a mirror gives another
    // result than one after it. Mirroring a tile from x = 16 to 32 makes its corners 32, 16, 16,
    // 32.
    if (word & kMirrorBit) swap(0, 1), swap(2, 3);
    if (word & kFlipBit) swap(0, 3), swap(1, 2);
    // Each quarter turn: corner 0 takes the old corner 3, the others shift up by one.
    for (uint32_t k = (word >> 30) & 3; k > 0; --k) {
        // The copy is needed because the loop overwrites corners it still has to read. One turn
        // puts the old bottom left corner at the top left, which is a clockwise quarter turn.
        const TileQuad old = q;
        for (int i = 0; i < 4; ++i) {
            q.x[i] = old.x[(i + 3) % 4];
            q.y[i] = old.y[(i + 3) % 4];
        }
    }
    return q;
}
