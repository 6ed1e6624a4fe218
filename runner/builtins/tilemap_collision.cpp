// Rectangle, ellipse and line tests against the solid tiles of a tilemap.
#include "runner/builtins/tilemap_collision.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "runner/builtins/tilemap_collision_map.h"

namespace {
struct Box {
    float minX, minY, maxX, maxY;
};
// The corners may come in any order; the cell range and the overlap tests need the minimum first.
Box Normalised(float x1, float y1, float x2, float y2) {
    return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

// Visits the cells under the box, column by column, each column top to bottom; cell(column, row,
// word, shown) returns true on a hit. Empty cells are skipped.
template <class Cell>
bool ForCellsUnder(const TileMapQuery& q, const Box& b, Cell&& cell) {
    // The limits stay fractional and the loops compare against them. With the origin at 0 and
    // cells 32 wide, a box from x = 20 to 70 gives the limit 2.1875 and visits columns 0, 1 and 2.
    // A box that ends before the map gives a negative limit, so nothing is visited.
    const float cmax = TileMap_LastCell((b.maxX - q.originX) / q.tw(), q.map.width);
    const float rmax = TileMap_LastCell((b.maxY - q.originY) / q.th(), q.map.height);
    const int32_t c0 = TileMap_FirstCell((b.minX - q.originX) / q.tw(), cmax);
    const int32_t r0 = TileMap_FirstCell((b.minY - q.originY) / q.th(), rmax);
    if (float(c0) > cmax) return false;
    for (int32_t c = c0; float(c) <= cmax; ++c)
        for (int32_t r = r0; float(r) <= rmax; ++r) {
            uint32_t word = 0;
            const int32_t shown = q.ShownTile(c, r, &word);
            if (shown != 0 && cell(c, r, word, shown)) return true;
        }
    return false;
}

// The cell's box misses the query's box.
bool CellMisses(const TileQuad& cell, const Box& b) {
    // Corners run top left, top right, bottom right, bottom left, so x[0], x[1], y[0] and y[2] are
    // the left, right, top and bottom edges. A cell owns its left and top edges but not the other
    // two: for a cell from 0 to 32, a box starting at 32 misses and one ending at 0 does not.
    return cell.x[1] <= b.minX || cell.x[0] > b.maxX || cell.y[2] <= b.minY || cell.y[0] > b.maxY;
}

// A pixel centre of the overlap of the ellipse's box and the cell lies inside the ellipse.
bool EllipseMeetsCell(const TileQuad& cell, const Box& b) {
    const float cx = (b.minX + b.maxX) / 2, cy = (b.minY + b.maxY) / 2;
    const float rx = (b.maxX - b.minX) / 2, ry = (b.maxY - b.minY) / 2;
    const float l = std::max(b.minX, cell.x[0]), r = std::min(b.maxX, cell.x[1]);
    const float t = std::max(b.minY, cell.y[0]), bottom = std::min(b.maxY, cell.y[2]);
    // Counted loops: the overlap is at most a cell, and a float counter could stall far out.
    const float x0 = std::floor(l), y0 = std::floor(t);
    // The count is an upper bound and the loop condition makes the exact stop: an overlap from
    // 10.5 to 14 starts at pixel 10, allows 5 columns and tests 10 to 13.
    const int32_t columns = int32_t(std::min(r - x0, cell.x[1] - cell.x[0] + 1)) + 1;
    const int32_t rows = int32_t(std::min(bottom - y0, cell.y[2] - cell.y[0] + 1)) + 1;
    for (int32_t j = 0; j < rows && y0 + float(j) < bottom; ++j)
        for (int32_t i = 0; i < columns && x0 + float(i) < r; ++i) {
            // Distances are scaled by the radii, so the ellipse becomes a unit circle. For a box
            // from 0 to 4 on both axes, pixel (0, 0) gives 0.5625 + 0.5625 = 1.125 and is outside,
            // while (1, 0) gives 0.0625 + 0.5625 = 0.625 and is inside.
            const float dx = (x0 + float(i) + 0.5f - cx) / rx, dy = (y0 + float(j) + 0.5f - cy) / ry;
            if (dx * dx + dy * dy <= 1) return true;
        }
    return false;
}

bool PointInCell(const TileQuad& cell, float x, float y) {
    // Right and bottom edges are left out, so a point on a shared edge belongs to one cell only.
    return x >= cell.x[0] && x < cell.x[1] && y >= cell.y[0] && y < cell.y[2];
}

// The line stepped pixel by pixel along its longer axis (steps far from the cell are skipped).
bool LineMeetsCell(const TileQuad& cell, float x1, float y1, float x2, float y2) {
    const float dx = x2 - x1, dy = y2 - y1;
    const float length = std::max(std::fabs(dx), std::fabs(dy));
    // A line without length is tested as a point; going on would divide by n = 0.
    if (length == 0) return PointInCell(cell, x1, y1);
    // Rounding up gives at least one step and, up to the cap, steps no longer than a pixel. The
    // cap keeps the conversion within int32_t.
    const int32_t n = int32_t(std::ceil(std::min(length, 1e9f)));
    const bool alongX = std::fabs(dx) >= std::fabs(dy);
    const float start = alongX ? x1 : y1, step = (alongX ? dx : dy) / float(n);
    // The steps worth testing are those within one pixel of the cell along the longer axis. For x
    // from 0 to 100 and a cell from 32 to 48 these are steps 31 to 49 of 100.
    const float lo = (alongX ? cell.x[0] : cell.y[0]) - 1, hi = (alongX ? cell.x[1] : cell.y[2]) + 1;
    float i0 = (lo - start) / step, i1 = (hi - start) / step;
    // A line running towards smaller coordinates has a negative step, which turns the range round.
    if (i0 > i1) std::swap(i0, i1);
    // Clamped before the conversion to integers, as a far-off cell gives huge values. One step of
    // room at either end lets a range wholly off the line come out empty.
    auto clamp = [&](float i) { return std::clamp(i, -1.0f, float(n) + 1); };
    const int32_t first = std::max(0, int32_t(std::floor(clamp(i0))));
    const int32_t last = std::min(n, int32_t(std::ceil(clamp(i1))));
    for (int32_t i = first; i <= last; ++i) {
        const float f = float(i) / float(n);
        if (PointInCell(cell, x1 + dx * f, y1 + dy * f)) return true;
    }
    return false;
}
}  // namespace

namespace {
// The rectangle and ellipse tests: a box shape whose imprecise answer per cell is plain(cell, box).
template <class Plain, class Precise>
bool BoxShapeTest(int32_t tilemap, float x1, float y1, float x2, float y2, bool prec, Plain&& plain,
                  Precise&& preciseTest) {
    TileMapQuery q;
    if (!TileMap_Begin(tilemap, "Tilemap_CollisionRect() - could not find tileset for this map", &q)) return false;
    // Masks are compared only when the caller asks for it and the tileset's sprite has a precise
    // mask; otherwise plain decides.
    const bool precise = prec && q.spritePrecise;
    const Box b = Normalised(x1, y1, x2, y2);
    return ForCellsUnder(q, b, [&](int32_t c, int32_t r, uint32_t word, int32_t shown) {
        const TileQuad cell = q.CellQuad(c, r);
        if (!precise) return plain(cell, b);
        if (CellMisses(cell, b)) return false;
        return preciseTest(*q.sprite, cell, q.SourceQuad(shown, word), SpriteBox{b.minX, b.minY, b.maxX, b.maxY});
    });
}
}  // namespace

bool Tilemap_CollisionRect(int32_t tilemap, float x1, float y1, float x2, float y2, bool prec) {
    // Without precision, a non-empty cell in the visited range is already a hit.
    return BoxShapeTest(
        tilemap, x1, y1, x2, y2, prec, [](const TileQuad&, const Box&) { return true; },
        [](const SpriteFacts& s, const TileQuad& cell, const TileQuad& tile, const SpriteBox& box) {
            return s.CollideTileRectangle(cell, tile, box);
        });
}

bool Tilemap_CollisionEllipse(int32_t tilemap, float x1, float y1, float x2, float y2, bool prec) {
    return BoxShapeTest(tilemap, x1, y1, x2, y2, prec, EllipseMeetsCell,
                        [](const SpriteFacts& s, const TileQuad& cell, const TileQuad& tile, const SpriteBox& box) {
                            return s.CollideTileEllipse(cell, tile, box);
                        });
}

bool Tilemap_CollisionLine(int32_t tilemap, float x1, float y1, float x2, float y2, bool prec) {
    TileMapQuery q;
    if (!TileMap_Begin(tilemap, "Tilemap_CollisionLine() - could not find tileset for this map", &q)) return false;
    // The clipping below relies on x1 <= x2. The y values are swapped along with the x values, so
    // the line stays the same.
    if (x2 < x1) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    const bool precise = prec && q.spritePrecise;
    const Box b = Normalised(x1, y1, x2, y2);
    return ForCellsUnder(q, b, [&](int32_t c, int32_t r, uint32_t word, int32_t shown) {
        const TileQuad cell = q.CellQuad(c, r);
        if (!precise) return LineMeetsCell(cell, x1, y1, x2, y2);
        if (CellMisses(cell, b)) return false;
        float ax = x1, ay = y1, bx = x2, by = y2;
        // The line is cut to the cell's columns before the mask test. A vertical line keeps its
        // ends, since yAt would divide by zero.
        if (x1 != x2) {
            auto yAt = [&](float x) { return y1 + (y2 - y1) * (x - x1) / (x2 - x1); };
            ax = std::max(x1, cell.x[0]);
            bx = std::min(x2, cell.x[1]);
            ay = yAt(ax);
            by = yAt(bx);
            // Both cut ends on the same side mean a miss. The line (0, 0) to (64, 32) crosses the
            // columns 0 to 32 at y = 0 to 16, so it misses a cell whose top is at 32.
            if ((ay < cell.y[0] && by < cell.y[0]) || (ay >= cell.y[2] && by >= cell.y[2])) return false;
        }
        return q.sprite->CollideTileLine(cell, q.SourceQuad(shown, word), ax, ay, bx, by);
    });
}
