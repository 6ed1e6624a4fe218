#include "runner/builtins/standins/mp_grid.h"

#include "runner/core/runtime_errors.h"
#include "runner/core/base/console.h"

void MpGrid_FromDsGrid(int32_t mpGrid, int32_t dsGrid, const RValue*) {
    // No motion-planning grids exist here, so there is nothing to fill.
    Console_PrintfDebug("mp_grid %d not filled from ds_grid %d: motion-planning grids are not available\n", mpGrid,
                        dsGrid);
}

int32_t MPGrid_Create(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {
    Console_PrintfDebug("mp_grid not created: motion-planning grids are not available\n");
    return -1;
}

// With no grids every id names none: the operations below are exactly the "no such grid" case.
void MPGrid_Destroy(int32_t) {}
void MPGrid_ClearAll(int32_t) {}
void MPGrid_ClearCell(int32_t, int32_t, int32_t) {}
void MPGrid_ClearRectangle(int32_t, int32_t, int32_t, int32_t, int32_t) {}
void MPGrid_AddCell(int32_t, int32_t, int32_t) {}
int32_t MPGrid_GetCell(int32_t, int32_t, int32_t) { return -1; }
void MPGrid_AddRectangle(int32_t, int32_t, int32_t, int32_t, int32_t) {}
void MPGrid_AddInstance(int32_t, CInstance*, bool) {}
bool MPGrid_Path(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, bool) { return false; }
void MPGrid_Draw(int32_t) {}
void MPGrid_ToDsGrid(int32_t, int32_t) { Error_RaiseText("Invalid source or destination grid"); }
