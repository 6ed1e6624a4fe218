#pragma once
// Motion-planning grids: a rectangle of the room cut into equal cells, each free (0) or blocked
// (-1), searched breadth first for shortest routes through free cells. Ids are stable slots; an id
// that names no grid does nothing and getters give -1 or false. Main thread only.
#include <cstdint>

class CInstance;
struct RValue;

// The new grid's id, or -1 (with a console line) for cells of no size or more cells than an
// int32 counts.
int32_t MpGrid_Create(int32_t left, int32_t top, int32_t hcells, int32_t vcells, int32_t cellWidth,
                      int32_t cellHeight);
void MpGrid_Destroy(int32_t grid);
void MpGrid_ClearAll(int32_t grid);
void MpGrid_ClearCell(int32_t grid, int32_t h, int32_t v);
void MpGrid_AddCell(int32_t grid, int32_t h, int32_t v);
// The cell's value; -1 outside the grid or for an id that names no grid.
int32_t MpGrid_GetCell(int32_t grid, int32_t h, int32_t v);
// The cells the rectangle touches (corners in either order).
void MpGrid_ClearRectangle(int32_t grid, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void MpGrid_AddRectangle(int32_t grid, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// Blocks the cells the instance covers: by its bounding box, or by a precise test where precise
// asks for it and the mask allows it.
void MpGrid_AddInstance(int32_t grid, CInstance* instance, bool precise);
// Fills path with start, the centres of the cells passed and goal; false (path untouched) when
// either end is outside the grid or blocked, or no route exists.
bool MpGrid_FindPath(int32_t grid, int32_t path, int32_t xstart, int32_t ystart, int32_t xgoal, int32_t ygoal,
                     bool allowDiagonal);
// Each cell a filled rectangle, red when blocked, green when free.
void MpGrid_Draw(int32_t grid);
// Blocked cells copy as -1; raises "Invalid source or destination grid" or
// "Error, grid sizes do not match (mp_grid_to_ds_grid) ".
void MpGrid_ToDsGrid(int32_t grid, int32_t dsGrid);
// Cells become blocked where the ds_grid value is non-zero, or where callable(column, row, value)
// answers true when one is given.
void MpGrid_FromDsGrid(int32_t grid, int32_t dsGrid, const RValue* callable);
// Number of grids; the last slot holding one (-1 when none) and the slot count.
int32_t MpGrid_CountGrids(int32_t* maxIndex, int32_t* allocated);
void MpGrid_FreeAll();
// Capacity of the search queue all grids share (0 before the first search).
int32_t MpGrid_QueueCapacity();
