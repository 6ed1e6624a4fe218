// An instance stood at a place, and a point, against the solid tiles of a tilemap.
#include <algorithm>
#include <cmath>

#include "runner/builtins/tilemap_collision.h"
#include "runner/builtins/tilemap_collision_map.h"
#include "runner/core/instance.h"
#include "runner/shell/trial_position.h"

bool Tilemap_InstancePlace(CInstance* instance, float x, float y, int32_t tilemap, bool prec) {
    // The instance stays at x, y while trial lives, so every return below, early or late, also
    // puts it back. The bounding box must be updated after this, as the cell range and both tests
    // read it.
    TrialPosition trial(instance, x, y);
    instance->UpdateBoundingBox(false);
    const int32_t maskSprite = instance->MaskSprite();
    const SpriteFacts* own = SpriteFacts_Get(maskSprite);
    // An instance without collision masks hits nothing, even in an imprecise test. Leaving here
    // also means that a missing tileset raises no message.
    if (!own || own->CollisionMaskCount() <= 0) return false;
    TileMapQuery q;
    if (!TileMap_Begin(tilemap, "Tilemap_InstancePlace() - could not find tileset for this map", &q)) return false;
    // One precise side is enough here, either the tileset's sprite or the instance's own.
    const bool precise = prec && (q.spritePrecise || own->collisionKind == SPRITE_COLLISION_PRECISE);
    const InstanceBox& b = instance->bbox;
    const float mapL = q.originX, mapR = mapL + q.tw() * float(q.map.width);
    const float mapT = q.originY, mapB = mapT + q.th() * float(q.map.height);
    // The box is cut to the map first, then measured in cells from the map's corner; a box that
    // ends left of the map gives a negative limit and no columns.
    const float c1 = TileMap_LastCell((std::min(b.right, mapR) - mapL) / q.tw(), q.map.width);
    const float r1 = TileMap_LastCell((std::min(b.bottom, mapB) - mapT) / q.th(), q.map.height);
    const int32_t c0 = TileMap_FirstCell((std::max(b.left, mapL) - mapL) / q.tw(), c1);
    const int32_t r0 = TileMap_FirstCell((std::max(b.top, mapT) - mapT) / q.th(), r1);
    for (int32_t c = c0; float(c) <= c1; ++c)
        for (int32_t r = r0; float(r) <= r1; ++r) {
            uint32_t word = 0;
            const int32_t shown = q.ShownTile(c, r, &word);
            if (shown == 0) continue;
            const TileQuad cell = q.CellQuad(c, r);
            if (precise) {
                // In a precise test the masks alone decide; a miss goes on to the next cell
                // without trying the box overlap below.
                if (own->CollideTileInstance(int32_t(instance->imageIndex), {b.left, b.top, b.right, b.bottom},
                                             instance->x, instance->y, instance->imageXScale, instance->imageYScale,
                                             instance->imageAngle, cell, q.SourceQuad(shown, word), q.sprite))
                    return true;
                continue;
            }
            // The overlap snapped to whole pixels must be non-empty on both axes.
            if (std::floor(std::max(b.left, cell.x[0]) + 0.49999f) != std::floor(std::min(b.right, cell.x[1]) + 0.5f) &&
                std::floor(std::max(b.top, cell.y[0]) + 0.49999f) != std::floor(std::min(b.bottom, cell.y[2]) + 0.5f))
                return true;
        }
    return false;
}

bool Tilemap_PointPlace(int32_t tilemap, float x, float y) {
    TileMapQuery q;
    if (!TileMap_Begin(tilemap, "Tilemap_PointPlace() - could not find tileset for this map", &q)) return false;
    // A point outside the map tests the nearest edge cell.
    const float cf = TileMap_LastCell((x - q.originX) / q.tw(), q.map.width);
    const float rf = TileMap_LastCell((y - q.originY) / q.th(), q.map.height);
    // Passing the limit as both arguments means it is never past the last cell. With 10 columns 32
    // wide, x = -5 gives column 0 and x = 400 gives column 9.
    const int32_t c = TileMap_FirstCell(cf, cf), r = TileMap_FirstCell(rf, rf);
    uint32_t word = 0;
    const int32_t shown = q.ShownTile(c, r, &word);
    if (shown == 0) return false;
    if (!q.spritePrecise) return true;
    const TileQuad cell = q.CellQuad(c, r);
    const TileQuad s = q.SourceQuad(shown, word);
    // How far the point lies across the cell, from 0 to 1; outside the map it goes beyond that,
    // and the clamps below bring it back.
    const float fx = (x - cell.x[0]) / q.tw(), fy = (y - cell.y[0]) / q.th();
    // Following the edges from corner 0 to corners 1 and 3 takes in mirror, flip and turns without
    // separate cases. A mirrored tile from 16 to 32 has s.x[0] = 32, so a quarter of the way
    // across reads x = 28.
    const float mx = s.x[0] + (s.x[1] - s.x[0]) * fx + (s.x[3] - s.x[0]) * fy;
    const float my = s.y[0] + (s.y[1] - s.y[0]) * fx + (s.y[3] - s.y[0]) * fy;
    // The tile's own rectangle, whatever the flags did to the corners.
    const float sx0 = std::min({s.x[0], s.x[1], s.x[2]}), sy0 = std::min({s.y[0], s.y[1], s.y[2]});
    // The inner clamp keeps the conversion in range and the outer one keeps the pixel inside the
    // tile: the left edge of that mirrored tile maps to 32, which becomes 31.
    const int32_t px = std::clamp(int32_t(std::clamp(mx, -1e9f, 1e9f)), int32_t(sx0), int32_t(sx0) + q.set.tileWidth - 1);
    const int32_t py = std::clamp(int32_t(std::clamp(my, -1e9f, 1e9f)), int32_t(sy0), int32_t(sy0) + q.set.tileHeight - 1);
    return q.sprite->TestTilePixel(px, py);
}
