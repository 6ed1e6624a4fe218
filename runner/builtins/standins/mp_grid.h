#pragma once
// Motion-planning grids (not in this runner yet). No grid ever exists here, so every operation on a
// grid id meets an id that names no grid: it does nothing and getters give -1 or false.
#include <cstdint>

class CInstance;
struct RValue;

// Fills mp grid mpGrid from ds grid dsGrid (cells through callable when one is given). The null
// implementation changes nothing and says so on the debug console.
void MpGrid_FromDsGrid(int32_t mpGrid, int32_t dsGrid, const RValue* callable);

// A new grid's id; the null implementation makes none, says so on the debug console and gives -1.
int32_t MPGrid_Create(int32_t left, int32_t top, int32_t hcells, int32_t vcells, int32_t cellWidth,
                      int32_t cellHeight);
void MPGrid_Destroy(int32_t grid);
void MPGrid_ClearAll(int32_t grid);
void MPGrid_ClearCell(int32_t grid, int32_t h, int32_t v);
void MPGrid_ClearRectangle(int32_t grid, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// A marked cell holds -1.
void MPGrid_AddCell(int32_t grid, int32_t h, int32_t v);
// The cell's value; -1 outside the grid or for an id that names no grid.
int32_t MPGrid_GetCell(int32_t grid, int32_t h, int32_t v);
void MPGrid_AddRectangle(int32_t grid, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void MPGrid_AddInstance(int32_t grid, CInstance* instance, bool precise);
// Fills path with a route through free cells; false when there is none.
bool MPGrid_Path(int32_t grid, int32_t path, int32_t xstart, int32_t ystart, int32_t xgoal, int32_t ygoal,
                 bool allowDiagonal);
void MPGrid_Draw(int32_t grid);
// Copies the cells into the ds_grid; raises "Invalid source or destination grid" for a grid that does
// not exist and "Error, grid sizes do not match (mp_grid_to_ds_grid) " for different sizes.
void MPGrid_ToDsGrid(int32_t grid, int32_t dsGrid);
