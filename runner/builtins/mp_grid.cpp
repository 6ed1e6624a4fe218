// The grid table and the cell edits of motion-planning grids.
#include "runner/builtins/mp_grid.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "runner/builtins/mp_grid_cells.h"
#include "runner/core/base/console.h"
#include "runner/core/instance.h"
#include "runner/core/sprite_facts.h"
#include "runner/draw/shapes.h"
#include "runner/shell/game_end_cleanups.h"

namespace {

// Destroying a grid empties its slot instead of erasing it, so the ids after it keep their
// meaning. A null entry is therefore normal here.
std::vector<std::unique_ptr<CGrid>> g_grids;

// Every cell of the rectangle (corners in either order), clipped to the grid, becomes value.
void FillRectangle(int32_t index, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t value) {
    CGrid* g = MpGrid_Get(index);
    if (!g) return;
    // Sorting the corners first makes either order work. The clip then bounds both ends: with left
    // 0, 32-pixel cells and x from 40 to 100, columns 1 to 3 are filled. A rectangle wholly beyond
    // the right edge gets c1 above c2, so the loop does not run.
    const int32_t c1 = std::max(g->ColumnOf(std::min(x1, x2)), 0);
    const int32_t c2 = std::min(g->ColumnOf(std::max(x1, x2)), g->columns - 1);
    const int32_t r1 = std::max(g->RowOf(std::min(y1, y2)), 0);
    const int32_t r2 = std::min(g->RowOf(std::max(y1, y2)), g->rows - 1);
    for (int32_t c = c1; c <= c2; ++c)
        for (int32_t r = r1; r <= r2; ++r) g->At(c, r) = value;
}

void SetCell(int32_t index, int32_t c, int32_t r, int32_t value) {
    CGrid* g = MpGrid_Get(index);
    // Cells outside the grid are ignored, because At does no range check of its own.
    if (g && g->Inside(c, r)) g->At(c, r) = value;
}

// Whether the instance blocks whole cells by its box: not asked to be precise, and its mask is not a
// skeleton's.
bool BlocksByBox(const CInstance* instance, bool precise) {
    if (precise) return false;
    // A mask index of its own settles the matter before the instance's sprite is looked at.
    if (instance->maskIndex >= 0) return true;
    const SpriteFacts* sprite = SpriteFacts_Get(instance->spriteIndex);
    // An instance whose sprite has no facts also counts as a box.
    return !sprite || sprite->spriteType != SPRITE_TYPE_SKELETON;
}

}  // namespace

CGrid* MpGrid_Get(int32_t grid) {
    // The sign is tested before the cast, since a negative id turned into size_t would become a
    // huge number. An emptied slot passes this test and gives null below, so callers need one null
    // check for both cases.
    if (grid < 0 || size_t(grid) >= g_grids.size()) return nullptr;
    return g_grids[size_t(grid)].get();
}

int32_t MpGrid_Create(int32_t left, int32_t top, int32_t hcells, int32_t vcells, int32_t cellWidth,
                      int32_t cellHeight) {
    // Every cell operation divides by the cell size, and the cell count must fit an int32.
    if (cellWidth <= 0 || cellHeight <= 0 || hcells < 0 || vcells < 0 ||
        int64_t(hcells) * int64_t(vcells) > INT32_MAX) {
        Console_PrintfDebug("mp_grid_create: refused a grid of %d x %d cells of %d x %d pixels\n", hcells, vcells,
                            cellWidth, cellHeight);
        return -1;
    }
    auto g = std::make_unique<CGrid>();
    g->left = left, g->top = top;
    g->cellWidth = cellWidth, g->cellHeight = cellHeight;
    g->columns = hcells, g->rows = vcells;
    // All cells start free. The product is taken in size_t, and the check above has already held
    // it to INT32_MAX, so cell indices fit the int32 entries of the search queue.
    g->cells.assign(size_t(hcells) * size_t(vcells), 0);
    // The first empty slot is reused before the table grows: with grids 0, 1 and 2 and grid 1
    // destroyed, the next grid gets id 1 and the one after it id 3.
    auto empty = std::find(g_grids.begin(), g_grids.end(), nullptr);
    if (empty != g_grids.end()) {
        *empty = std::move(g);
        return int32_t(empty - g_grids.begin());
    }
    g_grids.push_back(std::move(g));
    return int32_t(g_grids.size() - 1);
}

void MpGrid_Destroy(int32_t grid) {
    // Only the slot's content goes; the table keeps its length. A second destroy of the same id
    // finds null and does nothing.
    if (MpGrid_Get(grid)) g_grids[size_t(grid)].reset();
}

void MpGrid_ClearAll(int32_t grid) {
    if (CGrid* g = MpGrid_Get(grid)) std::fill(g->cells.begin(), g->cells.end(), 0);
}

void MpGrid_ClearCell(int32_t grid, int32_t h, int32_t v) { SetCell(grid, h, v, 0); }
void MpGrid_AddCell(int32_t grid, int32_t h, int32_t v) { SetCell(grid, h, v, -1); }

int32_t MpGrid_GetCell(int32_t grid, int32_t h, int32_t v) {
    const CGrid* g = MpGrid_Get(grid);
    // A missing cell reads the same as a blocked one, so the result alone cannot tell a caller
    // which it was.
    return g && g->Inside(h, v) ? g->At(h, v) : -1;
}

void MpGrid_ClearRectangle(int32_t grid, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    FillRectangle(grid, x1, y1, x2, y2, 0);
}
void MpGrid_AddRectangle(int32_t grid, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    FillRectangle(grid, x1, y1, x2, y2, -1);
}

// The bounding box picks the range of candidate cells; then either all of them are blocked or each
// is tested against the instance. Cells are only ever blocked here, so several instances can be
// added one after another.
void MpGrid_AddInstance(int32_t grid, CInstance* instance, bool precise) {
    CGrid* g = MpGrid_Get(grid);
    if (!g || !instance) return;
    // The box is drawn in by this much on each side so that merely touching a cell's edge does not
    // count. With 32-pixel cells from 0, a right edge of 64 gives column 1 with the margin, but
    // column 2 without it.
    const float e = Instance_IntegerCollisions() ? 0.0f : 0.0001f;
    // This must come before the box is read, as the cell range is worked out from it.
    instance->UpdateBoundingBox(true);
    const InstanceBox& b = instance->bbox;
    const double w = g->cellWidth, h = g->cellHeight;
    // Clamped in double first: a box far outside the grid must not overflow the int conversion.
    auto cell = [](double v, int32_t last) {
        if (!(v >= -1)) return -1;  // also a box at a position that is not a number
        return v > double(last) + 1 ? last + 1 : int32_t(v);
    };
    // The helper may answer one step or more outside the grid, and the outer max and min bring it
    // back. For a position that is not a number both ends are -1, so the range becomes 0 to -1 and
    // is empty.
    const int32_t c1 = std::max(cell((b.left + e - g->left) / w, g->columns), 0);
    const int32_t c2 = std::min(cell((b.right - e - g->left) / w, g->columns), g->columns - 1);
    const int32_t r1 = std::max(cell((b.top + e - g->top) / h, g->rows), 0);
    const int32_t r2 = std::min(cell((b.bottom - e - g->top) / h, g->rows), g->rows - 1);
    const bool byBox = BlocksByBox(instance, precise);
    for (int32_t c = c1; c <= c2; ++c) {
        for (int32_t r = r1; r <= r2; ++r) {
            int32_t& value = g->At(c, r);
            if (byBox) {
                value = -1;
                continue;
            }
            // A blocked cell cannot change any further, so the collision test is skipped.
            if (value == -1) continue;
            // The sum is made in 64 bits because column times cell width can exceed an int32.
            const float x = float(int64_t(g->left) + int64_t(c) * g->cellWidth);
            const float y = float(int64_t(g->top) + int64_t(r) * g->cellHeight);
            // The far corner is the cell's last pixel: a 32-pixel cell at 0 is tested from 0 to
            // 31, which keeps neighbouring cells from sharing an edge.
            if (instance->CollideRectangle(x, y, x + float(g->cellWidth) - 1, y + float(g->cellHeight) - 1, true))
                value = -1;
        }
    }
}

bool MpGrid_FindPath(int32_t grid, int32_t path, int32_t xstart, int32_t ystart, int32_t xgoal, int32_t ygoal,
                     bool allowDiagonal) {
    CGrid* g = MpGrid_Get(grid);
    return g && g->FindPath(path, xstart, ystart, xgoal, ygoal, allowDiagonal);
}

void MpGrid_Draw(int32_t grid) {
    const CGrid* g = MpGrid_Get(grid);
    if (!g) return;
    for (int32_t c = 0; c < g->columns; ++c) {
        for (int32_t r = 0; r < g->rows; ++r) {
            // Colours hold red in the lowest byte, hence 0x0000FF for red.
            const uint32_t colour = g->At(c, r) == -1 ? 0x0000FFu : 0x008000u;  // red, green
            const float x = float(g->left) + float(c) * float(g->cellWidth);
            const float y = float(g->top) + float(r) * float(g->cellHeight);
            GR_Draw_RectangleColour(x, y, x + float(g->cellWidth), y + float(g->cellHeight), colour, colour, colour,
                                    colour, false);
        }
    }
}

int32_t MpGrid_CountGrids(int32_t* maxIndex, int32_t* allocated) {
    int32_t count = 0, last = -1;
    // With slots 0 and 2 filled and slot 1 empty, the count is 2, the last index 2 and the slot
    // count 3. Either output pointer may be null.
    for (size_t i = 0; i < g_grids.size(); ++i)
        if (g_grids[i]) ++count, last = int32_t(i);
    if (maxIndex) *maxIndex = last;
    if (allocated) *allocated = int32_t(g_grids.size());
    return count;
}

void MpGrid_FreeAll() {
    g_grids.clear();
    // Clearing alone keeps the table's storage, so this asks for it to be given back.
    g_grids.shrink_to_fit();
}

namespace {
// The constant exists for its initialiser, which registers the clean-up during static
// initialisation.
[[maybe_unused]] const bool g_freedAtGameEnd = GameEndCleanups_Register(MpGrid_FreeAll);
}  // namespace
