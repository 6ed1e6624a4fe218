// Tile tests: a tilemap cell (c0..c3 in room space) shows a tile of the tileset's image (t0..t3,
// after the tile's flags); the tileset sprite's frame-0 mask, read with its own box, says which of
// the tile's pixels are solid.
#include <algorithm>
#include <cmath>

#include "runner/assets/sprite.h"
#include "runner/assets/sprite_sampling.h"

using namespace spritetest;

namespace {

// Room point of the cell to image point of the tile.
struct TileMap {
    TileMap(const TileQuad& c, const TileQuad& t) : cell(c), tile(t) {
        const float w = c.x[1] - c.x[0], h = c.y[3] - c.y[0];
        xx = (t.x[1] - t.x[0]) / w, xy = (t.x[3] - t.x[0]) / h;
        yx = (t.y[1] - t.y[0]) / w, yy = (t.y[3] - t.y[0]) / h;
        minX = std::min({t.x[0], t.x[1], t.x[2]}), maxX = std::max({t.x[0], t.x[1], t.x[2]});
        minY = std::min({t.y[0], t.y[1], t.y[2]}), maxY = std::max({t.y[0], t.y[1], t.y[2]});
    }
    void Map(float X, float Y, float* mx, float* my) const {
        const float dx = X - cell.x[0], dy = Y - cell.y[0];
        *mx = tile.x[0] + dx * xx + dy * xy;
        *my = tile.y[0] + dx * yx + dy * yy;
    }
    bool InExtent(float mx, float my) const { return mx >= minX && mx < maxX && my >= minY && my < maxY; }
    bool InExtentClosed(float mx, float my) const { return mx >= minX && mx <= maxX && my >= minY && my <= maxY; }
    const TileQuad& cell;
    const TileQuad& tile;
    float xx, xy, yx, yy;
    float minX, maxX, minY, maxY;
};
}  // namespace

// Tile masks are the tileset sprite's frame 0.
bool CSprite::TestTilePixel(int32_t x, int32_t y) const { return TestMaskPixel(x, y, GetCollisionMask(0)); }

// Pixel centres of the rectangle inside the cell, each mapped into the tile and read in its mask.
bool CSprite::CollideTileRectangle(const TileQuad& cell, const TileQuad& tile, const SpriteBox& q) const {
    ProfilerMark mark;
    const uint8_t* tileMask = GetCollisionMask(0);
    const TileMap m(cell, tile);
    const Centres xs(std::max(q.left, cell.x[0]), std::min(q.right, cell.x[2]), false);
    const Centres ys(std::max(q.top, cell.y[0]), std::min(q.bottom, cell.y[2]), false);
    for (int64_t i = 0; i < xs.count; ++i)
        for (int64_t j = 0; j < ys.count; ++j) {
            float mx, my;
            m.Map(xs.At(i), ys.At(j), &mx, &my);
            if (m.InExtent(mx, my) && TestMaskPixel(Trunc(mx), Trunc(my), tileMask)) return true;
        }
    return false;
}

// Pixel centres inside both the cell and the ellipse, as for the rectangle.
bool CSprite::CollideTileEllipse(const TileQuad& cell, const TileQuad& tile, const SpriteBox& e) const {
    ProfilerMark mark;
    const uint8_t* tileMask = GetCollisionMask(0);
    const TileMap m(cell, tile);
    const float cx = (e.left + e.right) * 0.5f, rx = (e.right - e.left) * 0.5f;
    const float cy = (e.top + e.bottom) * 0.5f, ry = (e.bottom - e.top) * 0.5f;
    const Centres xs(std::max(e.left, cell.x[0]), std::min(e.right, cell.x[2]), true);
    const Centres ys(std::max(e.top, cell.y[0]), std::min(e.bottom, cell.y[2]), true);
    for (int64_t i = 0; i < xs.count; ++i)
        for (int64_t j = 0; j < ys.count; ++j) {
            const float X = xs.At(i), Y = ys.At(j);
            const float nx = (X - cx) / rx, ny = (Y - cy) / ry;
            if (nx * nx + ny * ny > 1) continue;
            float mx, my;
            m.Map(X, Y, &mx, &my);
            if (m.InExtent(mx, my) && TestMaskPixel(Trunc(mx), Trunc(my), tileMask)) return true;
        }
    return false;
}

bool CSprite::CollideTileLine(const TileQuad& cell, const TileQuad& tile, float x1, float y1, float x2,
                              float y2) const {
    const uint8_t* tileMask = GetCollisionMask(0);
    const TileMap m(cell, tile);
    // A coordinate on the extent's far edge reads the last pixel inside it.
    auto read = [&](float X, float Y) {
        float mx, my;
        m.Map(X, Y, &mx, &my);
        if (!m.InExtentClosed(mx, my)) return false;
        int32_t px = Trunc(mx), py = Trunc(my);
        if (px == Trunc(m.maxX)) px = Trunc(m.maxX - 1);
        if (py == Trunc(m.maxY)) py = Trunc(m.maxY - 1);
        return TestMaskPixel(px, py, tileMask);
    };
    if (x1 == x2 && y1 == y2) return read(x2, y2);
    if (std::fabs(x2 - x1) >= std::fabs(y2 - y1)) {
        const float slope = (y2 - y1) / (x2 - x1);
        const Integers xs(std::max(cell.x[0], x1), std::min(cell.x[1], x2));
        for (int32_t X = xs.first; X <= xs.last; ++X)
            if (read(float(X), (float(X) - x1) * slope + y1)) return true;
        return false;
    }
    if (y2 < y1) std::swap(x1, x2), std::swap(y1, y2);
    const float slope = (x2 - x1) / (y2 - y1);
    const double start = std::max(cell.y[0], y1), end = std::min(cell.y[2], y2);
    const int64_t steps = end < start ? 0 : int64_t(std::min(std::floor(end - start) + 1, double(kMaxSteps)));
    for (int64_t i = 0; i < steps; ++i) {
        const float Y = float(start + double(i));
        if (read((Y - y1) * slope + x1, Y)) return true;
    }
    return false;
}

// An instance against one tile: pixel centres inside both the instance's box and the cell must be
// solid in the instance's mask and in the tile's.
bool CSprite::CollideTileInstance(int32_t frame, const SpriteBox& box, float x, float y, float xscale, float yscale,
                                  float angle, const TileQuad& cell, const TileQuad& tile,
                                  const SpriteFacts* tileset) const {
    ProfilerMark mark;
    const auto* set = dynamic_cast<const CSprite*>(tileset);
    if (numFrames <= 0 || !set) return false;
    const TileMap m(cell, tile);
    const uint8_t* mask = GetCollisionMask(frame);
    const uint8_t* tileMask = set->GetCollisionMask(0);
    // The sprite's own extent, and for a precise sprite no more than its image.
    SpriteBox own{bbox.left, bbox.top, bbox.right + 1, bbox.bottom + 1};
    if (collisionKind == SPRITE_COLLISION_PRECISE)
        own = {std::max(own.left, 0.0f), std::max(own.top, 0.0f), std::min(own.right, float(width)),
               std::min(own.bottom, float(height))};
    auto inOwn = [&](float u, float v) { return u >= own.left && u < own.right && v >= own.top && v < own.bottom; };
    const Mapper map(*this, x, y, xscale, yscale, angle, Rotated(angle));
    const Centres xs(std::max(box.left, cell.x[0]), std::min(box.right, cell.x[2]), false);
    const Centres ys(std::max(box.top, cell.y[0]), std::min(box.bottom, cell.y[2]), false);
    for (int64_t i = 0; i < xs.count; ++i) {
        const float X = xs.At(i);
        float u = 0, v = 0;
        if (!map.rotated) {
            map.Multiply(X - x, 0, &u, &v);
            if (u < own.left || u >= own.right) continue;
        }
        for (int64_t j = 0; j < ys.count; ++j) {
            const float Y = ys.At(j);
            map.Multiply(X - x, Y - y, &u, &v);
            if (map.rotated || mask) {
                if (!inOwn(u, v) || !TestMaskPixel(Trunc(u), Trunc(v), mask)) continue;
            }
            if (!tileMask) return true;
            float mx, my;
            m.Map(X, Y, &mx, &my);
            if (m.InExtent(mx, my) && set->TestMaskPixel(Trunc(mx), Trunc(my), tileMask)) return true;
        }
    }
    return false;
}
