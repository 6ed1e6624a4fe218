#include "runner/core/neighbours/mp_grid.h"

#include "runner/shell/console.h"

void MpGrid_FromDsGrid(int32_t mpGrid, int32_t dsGrid, const RValue*) {
    // No motion-planning grids exist here, so there is nothing to fill.
    Console_PrintfDebug("mp_grid %d not filled from ds_grid %d: motion-planning grids are not available\n", mpGrid,
                        dsGrid);
}
