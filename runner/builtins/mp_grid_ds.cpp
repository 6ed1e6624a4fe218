// Copies between motion-planning grids and ds_grids of the same size.
#include "runner/builtins/mp_grid.h"
#include "runner/builtins/mp_grid_cells.h"
#include "runner/core/ds/ds_grid.h"
#include "runner/core/ds/ds_kind.h"
#include "runner/core/ds/ds_table.h"
#include "runner/core/js_property.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/rvalue.h"
#include "runner/core/rvalue_convert.h"

namespace {
// The cast relies on the kind passed to the lookup; a null result stays null, and both callers
// test for it.
CDS_Grid* DsGrid(int32_t id) { return static_cast<CDS_Grid*>(Ds_Find(DS_KIND_GRID, id)); }
bool SameSize(const CGrid* g, const CDS_Grid* d) { return g->columns == d->Width() && g->rows == d->Height(); }
}  // namespace

void MpGrid_ToDsGrid(int32_t grid, int32_t dsGrid) {
    const CGrid* g = MpGrid_Get(grid);
    CDS_Grid* d = DsGrid(dsGrid);
    if (!g || !d) return Error_RaiseText("Invalid source or destination grid");
    // Equal sizes are what let the loop use one pair of indices for both grids without further
    // range checks.
    if (!SameSize(g, d)) return Error_RaiseText("Error, grid sizes do not match (mp_grid_to_ds_grid) ");
    for (int32_t c = 0; c < g->columns; ++c)
        for (int32_t r = 0; r < g->rows; ++r) RValue_AssignReal(d->Cell(c, r), g->At(c, r));
}

// Each cell is overwritten, whether it was free or blocked before, so nothing of the old grid
// survives a full copy.
void MpGrid_FromDsGrid(int32_t grid, int32_t dsGrid, const RValue* callable) {
    CGrid* g = MpGrid_Get(grid);
    const CDS_Grid* d = DsGrid(dsGrid);
    if (!g || !d) return Error_RaiseText("ds_grid_to_mp_grid :: Invalid source or destination grid");
    if (!SameSize(g, d)) return Error_RaiseText("ds_grid_to_mp_grid :: Error, grid sizes do not match");
    for (int32_t c = 0; c < g->columns; ++c) {
        for (int32_t r = 0; r < g->rows; ++r) {
            const RValue* value = d->Cell(c, r);
            if (!callable) {
                // Any non-zero value blocks, including negatives and fractions such as 0.5.
                g->At(c, r) = RValue_ToReal(value) != 0 ? -1 : 0;
                continue;
            }
            // The arguments are built anew for each cell, so a callable that changes them cannot
            // affect the next call.
            RValue args[3] = {};
            RValue_AssignReal(&args[0], c);
            RValue_AssignReal(&args[1], r);
            RValue_Assign(&args[2], value);
            RValue answer{};
            Method_TryCall(nullptr, nullptr, &answer, callable, 3, args);
            g->At(c, r) = RValue_ToBool(&answer) ? -1 : 0;
            // The answer and the copied cell value may own data and are released on each pass. The
            // column and row are plain reals and need no release.
            RValue_Destroy(&answer);
            RValue_Destroy(&args[2]);
        }
    }
}
