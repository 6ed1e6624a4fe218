// An instance stood at a place, and a point, against the solid tiles of a tilemap.
#include <algorithm>
#include <cmath>

#include "runner/builtins/tilemap_collision.h"
#include "runner/builtins/tilemap_collision_map.h"
#include "runner/core/instance.h"

namespace {
// Stands the instance at x, y with an up-to-date box, and puts position, box and the box's dirty
// flag back as they were (the trees are never told of the trial).
class TrialStand {
public:
    TrialStand(CInstance* i, float x, float y) : m_i(i), m_x(i->x), m_y(i->y), m_box(i->bbox), m_flags(i->instanceFlags) {
        i->UpdateBoundingBox(false);
        if (x != i->x || y != i->y) {
            i->x = x;
            i->y = y;
            i->instanceFlags |= INSTANCE_FLAG_BBOX_DIRTY;
        }
        i->UpdateBoundingBox(false);
    }
    ~TrialStand() {
        m_i->x = m_x;
        m_i->y = m_y;
        m_i->bbox = m_box;
        m_i->instanceFlags = m_flags;
    }
    TrialStand(const TrialStand&) = delete;
    TrialStand& operator=(const TrialStand&) = delete;

private:
    CInstance* m_i;
    float m_x, m_y;
    InstanceBox m_box;
    uint32_t m_flags;
};

// The first cell (row, column) of a range start: truncated when positive, else 0.
int32_t FirstCell(float f) { return f > 0 ? int32_t(f) : 0; }
float LastCell(float f, int32_t count) { return f < float(count - 1) ? f : float(count - 1); }

bool MaskPixel(const TileMaskView& m, int32_t x, int32_t y) {
    if (x < m.left || x > m.right || y < m.top || y > m.bottom || x < 0 || y < 0 || x >= m.width || y >= m.height)
        return false;
    const int32_t stride = (m.width + 7) / 8;
    return (m.bits[y * stride + x / 8] >> (7 - x % 8)) & 1;
}
}  // namespace

bool Tilemap_InstancePlace(CInstance* instance, float x, float y, int32_t tilemap, bool prec) {
    TrialStand stand(instance, x, y);
    const int32_t maskSprite = instance->MaskSprite();
    const SpriteFacts* own = Sprite_Get(maskSprite);
    if (!own || own->maskCount <= 0) return false;
    TileMapQuery q;
    if (!TileMap_Begin(tilemap, "Tilemap_InstancePlace() - could not find tileset for this map", &q)) return false;
    const bool precise = prec && (q.spritePrecise || own->collisionKind == SPRITE_COLLISION_PRECISE);
    const InstanceBox& b = instance->bbox;
    const float mapL = q.originX, mapR = mapL + q.tw() * float(q.map.width);
    const float mapT = q.originY, mapB = mapT + q.th() * float(q.map.height);
    const int32_t c0 = FirstCell((std::max(b.left, mapL) - mapL) / q.tw());
    const float c1 = LastCell((std::min(b.right, mapR) - mapL) / q.tw(), q.map.width);
    const int32_t r0 = FirstCell((std::max(b.top, mapT) - mapT) / q.th());
    const float r1 = LastCell((std::min(b.bottom, mapB) - mapT) / q.th(), q.map.height);
    for (int32_t c = c0; float(c) <= c1; ++c)
        for (int32_t r = r0; float(r) <= r1; ++r) {
            uint32_t word = 0;
            const int32_t shown = q.ShownTile(c, r, &word);
            if (shown == 0) continue;
            const TileQuad cell = q.CellQuad(c, r);
            if (precise) {
                if (Tilemaps_World().InstanceMaskTest(maskSprite, int32_t(instance->imageIndex), b.left, b.top, b.right,
                                                      b.bottom, instance->x, instance->y, instance->imageXScale,
                                                      instance->imageYScale, instance->imageAngle, cell,
                                                      q.SourceQuad(shown, word), q.set.spriteIndex))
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
    const int32_t c = FirstCell(LastCell((x - q.originX) / q.tw(), q.map.width));
    const int32_t r = FirstCell(LastCell((y - q.originY) / q.th(), q.map.height));
    uint32_t word = 0;
    const int32_t shown = q.ShownTile(c, r, &word);
    if (shown == 0) return false;
    if (!q.spritePrecise) return true;
    TileMaskView mask;
    if (!Tilemaps_World().SpriteMask(q.set.spriteIndex, &mask) || !mask.bits) return true;
    const TileQuad cell = q.CellQuad(c, r);
    const TileQuad s = q.SourceQuad(shown, word);
    const float fx = (x - cell.x[0]) / q.tw(), fy = (y - cell.y[0]) / q.th();
    const float mx = s.x[0] + (s.x[1] - s.x[0]) * fx + (s.x[3] - s.x[0]) * fy;
    const float my = s.y[0] + (s.y[1] - s.y[0]) * fx + (s.y[3] - s.y[0]) * fy;
    // The tile's own rectangle, whatever the flags did to the corners.
    const float sx0 = std::min({s.x[0], s.x[1], s.x[2]}), sy0 = std::min({s.y[0], s.y[1], s.y[2]});
    const int32_t px = std::clamp(int32_t(std::clamp(mx, -1e9f, 1e9f)), int32_t(sx0), int32_t(sx0) + q.set.tileWidth - 1);
    const int32_t py = std::clamp(int32_t(std::clamp(my, -1e9f, 1e9f)), int32_t(sy0), int32_t(sy0) + q.set.tileHeight - 1);
    return MaskPixel(mask, px, py);
}
