// The ds_grid built-ins.
#include "runner/builtins/ds/ds_grid_builtins.h"

#include "runner/builtins/ds/ds_builtin_util.h"
#include "runner/core/ds/ds_grid.h"
#include "runner/core/builtin_args.h"
#include "runner/builtins/mp_grid.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/base/console.h"
#include "runner/core/base/release_mode.h"

namespace {

// Gives null after a report; the handlers then return without touching the result or any grid.
CDS_Grid* GridArg(const RValue* args, int argc, int i = 0) { return Ds_Arg<CDS_Grid>(args, argc, i, DS_KIND_GRID); }

int32_t I(const RValue* args, int argc, int i) { return Arg_GetInt32(args, argc, i); }
double R(const RValue* args, int argc, int i) { return Arg_GetReal(args, argc, i); }

// Cell (x, y) of the grid argument, or null; outside the grid the bounds line is printed.
RValue* CheckedCell(const RValue* args, int argc, CDS_Grid** grid) {
    // The index is read by hand, not through GridArg, because the message below prints it.
    int32_t index;
    if (!Ds_ReadIndex(args, argc, 0, DS_KIND_GRID, false, &index)) return nullptr;
    // Used without a null test, so it relies on Ds_ReadIndex having accepted the index.
    CDS_Grid* g = static_cast<CDS_Grid*>(Ds_Find(DS_KIND_GRID, index));
    int32_t x = I(args, argc, 1), y = I(args, argc, 2);
    RValue* cell = g->Cell(x, y);
    if (!cell)
        Console_Printf("Grid %d, index out of bounds writing [%d,%d] - size is [%d,%d]\n", index, x, y, g->Width(),
                       g->Height());
    // Filled in even when the cell is outside the grid, so callers go by the returned cell and not
    // by this pointer.
    if (grid) *grid = g;
    return cell;
}

DS_BUILTIN(F_DsGridCreate) {
    int32_t w = I(args, argc, 0), h = I(args, argc, 1);
    // Only negative sizes are refused; a width or height of 0 goes through to the constructor.
    if (w < 0 || h < 0) {
        // The -1 handle is stored before the error is raised, so the result is set whether or not
        // the raise comes back.
        Ds_MakeHandle(result, DS_KIND_GRID, -1);
        Error_Raise("ds_grid_create :: invalid ds_grid size (%d, %d)", w, h);
        return;
    }
    // The table gets the new grid and gives the index that the script's handle carries.
    Ds_MakeHandle(result, DS_KIND_GRID, Ds_AddContainer(DS_KIND_GRID, new CDS_Grid(w, h)));
}

DS_BUILTIN(F_DsGridCopy) {
    // Argument 0 is the destination and argument 1 the source. Nothing is copied unless both are
    // live grids.
    CDS_Grid* dst = GridArg(args, argc);
    if (!dst) return;
    if (CDS_Grid* src = GridArg(args, argc, 1)) dst->Copy(src);
}

DS_BUILTIN(F_DsGridResize) {
    if (CDS_Grid* g = GridArg(args, argc)) g->Resize(I(args, argc, 1), I(args, argc, 2));
}
DS_BUILTIN(F_DsGridWidth) {
    // When there is no grid the result is left as it came in, not set to 0.
    if (CDS_Grid* g = GridArg(args, argc)) Ds_ResultReal(result, g->Width());
}
DS_BUILTIN(F_DsGridHeight) {
    if (CDS_Grid* g = GridArg(args, argc)) Ds_ResultReal(result, g->Height());
}
DS_BUILTIN(F_DsGridClear) {
    if (CDS_Grid* g = GridArg(args, argc)) g->Clear(Ds_Val(args, argc, 1));
}

// One body for set, add and multiply, with the operation fixed at compile time so that each gets a
// plain function for the table. ApplyCell wants the index besides the position, so the handler
// reads the index itself.
template <int Op>
DS_BUILTIN(F_Cell) {
    int32_t index;
    if (!Ds_ReadIndex(args, argc, 0, DS_KIND_GRID, false, &index)) return;
    auto* g = static_cast<CDS_Grid*>(Ds_Find(DS_KIND_GRID, index));
    g->ApplyCell(index, Op, I(args, argc, 1), I(args, argc, 2), Ds_Val(args, argc, 3));
}

DS_BUILTIN(F_DsGridSetPre) {
    CDS_Grid* g = nullptr;
    // Checked before anything is written, so a position outside the grid changes nothing and
    // leaves the result alone.
    if (!CheckedCell(args, argc, &g)) return;
    g->SetCell(I(args, argc, 1), I(args, argc, 2), Ds_Val(args, argc, 3));
    // Gives back the value just stored: writing 8 over 5 returns 8, where the post form returns 5.
    RValue_CopyInit(result, Ds_Val(args, argc, 3));
}

DS_BUILTIN(F_DsGridSetPost) {
    CDS_Grid* g = nullptr;
    RValue* cell = CheckedCell(args, argc, &g);
    if (!cell) return;
    // Must come before SetCell, which overwrites this cell; the other way round, the new value
    // would be returned in place of the old.
    Ds_ResultCopy(result, cell);
    g->SetCell(I(args, argc, 1), I(args, argc, 2), Ds_Val(args, argc, 3));
}

DS_BUILTIN(F_DsGridGet) {
    // A position outside the grid prints the bounds line and leaves the result as it was.
    if (RValue* cell = CheckedCell(args, argc, nullptr)) Ds_ResultCopy(result, cell);
}

// Release forms: no message, but a cell outside the grid is still never touched.
DS_BUILTIN(F_DsGridGetRelease) {
    CDS_Grid* g = GridArg(args, argc);
    if (!g) return;
    // Cell gives null outside the grid, which is the whole bounds check of this form.
    if (RValue* cell = g->Cell(I(args, argc, 1), I(args, argc, 2))) Ds_ResultCopy(result, cell);
}
DS_BUILTIN(F_DsGridSetRelease) {
    if (CDS_Grid* g = GridArg(args, argc)) g->SetCell(I(args, argc, 1), I(args, argc, 2), Ds_Val(args, argc, 3));
}

// Arguments 1 to 4 bound the region as integers and argument 5 is the value to set, add or
// multiply by.
template <int Op>
DS_BUILTIN(F_Region) {
    if (CDS_Grid* g = GridArg(args, argc))
        g->ApplyRegion(Op, I(args, argc, 1), I(args, argc, 2), I(args, argc, 3), I(args, argc, 4), Ds_Val(args, argc, 5));
}

// Position and radius are read as reals, not integers, so a disk can be centred between cells and
// have a fractional radius. The value moves up to argument 4, as a disk takes three numbers and a
// region four.
template <int Op>
DS_BUILTIN(F_Disk) {
    if (CDS_Grid* g = GridArg(args, argc))
        g->ApplyDisk(Op, R(args, argc, 1), R(args, argc, 2), R(args, argc, 3), Ds_Val(args, argc, 4));
}

// Argument 0 is the grid that changes and argument 1 the one read from; both must be live before
// the six integers are used.
template <int Op>
DS_BUILTIN(F_GridRegion) {
    CDS_Grid* dst = GridArg(args, argc);
    if (!dst) return;
    CDS_Grid* src = GridArg(args, argc, 1);
    if (!src) return;
    dst->ApplyGridRegion(Op, src, I(args, argc, 2), I(args, argc, 3), I(args, argc, 4), I(args, argc, 5),
                         I(args, argc, 6), I(args, argc, 7));
}

using RectQuery = void (CDS_Grid::*)(RValue*, int32_t, int32_t, int32_t, int32_t) const;
using DiskQuery = void (CDS_Grid::*)(RValue*, double, double, double) const;
using RectValueQuery = void (CDS_Grid::*)(RValue*, int32_t, int32_t, int32_t, int32_t, const RValue*) const;
using DiskValueQuery = void (CDS_Grid::*)(RValue*, double, double, double, const RValue*) const;

// The query is a template argument, so each member function becomes a handler of its own that fits
// in the table. The member writes the result itself, and being const it cannot be one that changes
// the grid.
template <RectQuery Q>
DS_BUILTIN(F_Rect) {
    if (CDS_Grid* g = GridArg(args, argc)) (g->*Q)(result, I(args, argc, 1), I(args, argc, 2), I(args, argc, 3), I(args, argc, 4));
}
// Takes the same three reals as F_Disk, but with no value behind them.
template <DiskQuery Q>
DS_BUILTIN(F_DiskQ) {
    if (CDS_Grid* g = GridArg(args, argc)) (g->*Q)(result, R(args, argc, 1), R(args, argc, 2), R(args, argc, 3));
}
// Serves the searches: the value looked for is argument 5, behind the four integer bounds.
template <RectValueQuery Q>
DS_BUILTIN(F_RectValue) {
    if (CDS_Grid* g = GridArg(args, argc))
        (g->*Q)(result, I(args, argc, 1), I(args, argc, 2), I(args, argc, 3), I(args, argc, 4), Ds_Val(args, argc, 5));
}
// The disk search has the value at argument 4, behind the three reals.
template <DiskValueQuery Q>
DS_BUILTIN(F_DiskValue) {
    if (CDS_Grid* g = GridArg(args, argc))
        (g->*Q)(result, R(args, argc, 1), R(args, argc, 2), R(args, argc, 3), Ds_Val(args, argc, 4));
}

DS_BUILTIN(F_DsGridShuffle) {
    if (CDS_Grid* g = GridArg(args, argc)) g->Shuffle();
}
// A null grid is accepted by Ds_ResultWrite, which then leaves the result alone.
DS_BUILTIN(F_DsGridWrite) { Ds_ResultWrite(result, GridArg(args, argc)); }
DS_BUILTIN(F_DsGridRead) {
    CDS_Grid* g = GridArg(args, argc);
    if (!g) return;
    const char* text = Arg_GetString(args, argc, 1);
    // The flag counts only when exactly three arguments came in; with two, the text is read the
    // current way.
    g->ReadFromString(text, Ds_LegacyFlag(args, argc));
}
DS_BUILTIN(F_DsGridSort) {
    // Turns the script's flag into a direction: true gives 1 and false gives -1.
    if (CDS_Grid* g = GridArg(args, argc)) g->SortColumn(I(args, argc, 1), Arg_GetBool(args, argc, 2) ? 1 : -1);
}

// Spelled out without DS_BUILTIN, because that macro leaves self and other unnamed and the
// callable lookup needs both.
void F_DsGridToMpGrid(RValue*, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args) {
    // The script passes the ds_grid first and the mp_grid second, but MpGrid_FromDsGrid takes them
    // the other way round. Both are read as reals and cut towards zero.
    int32_t ds = static_cast<int32_t>(Arg_GetReal(args, argc, 0));
    int32_t mp = static_cast<int32_t>(Arg_GetReal(args, argc, 1));
    // The third argument is optional; without it the conversion gets a null callable.
    const RValue* callable = argc >= 3 ? Arg_GetCallable(args, argc, 2, self, other) : nullptr;
    MpGrid_FromDsGrid(mp, ds, callable);
}

// The last column follows from what the handler reads: F_Region uses arguments 0 to 5, so its rows
// say 6. Handlers that share a template differ only in the operation or member named in the row,
// so a slip there compiles without complaint. The names ds_grid_get and ds_grid_set are repeated
// in the accessor functions below and must change together with them.
const BuiltinFunctionEntry kRows[] = {
    {"ds_grid_create", F_DsGridCreate, 2},
    {"ds_grid_destroy", F_DsDestroyChecked<DS_KIND_GRID>, 1},
    {"ds_grid_copy", F_DsGridCopy, 2},
    {"ds_grid_resize", F_DsGridResize, 3},
    {"ds_grid_width", F_DsGridWidth, 1},
    {"ds_grid_height", F_DsGridHeight, 1},
    {"ds_grid_clear", F_DsGridClear, 2},
    {"ds_grid_set", F_Cell<DS_GRID_SET>, 4},
    {"ds_grid_set_pre", F_DsGridSetPre, 4},
    {"ds_grid_set_post", F_DsGridSetPost, 4},
    {"ds_grid_add", F_Cell<DS_GRID_ADD>, 4},
    {"ds_grid_multiply", F_Cell<DS_GRID_MULTIPLY>, 4},
    {"ds_grid_set_region", F_Region<DS_GRID_SET>, 6},
    {"ds_grid_add_region", F_Region<DS_GRID_ADD>, 6},
    {"ds_grid_multiply_region", F_Region<DS_GRID_MULTIPLY>, 6},
    {"ds_grid_set_disk", F_Disk<DS_GRID_SET>, 5},
    {"ds_grid_add_disk", F_Disk<DS_GRID_ADD>, 5},
    {"ds_grid_multiply_disk", F_Disk<DS_GRID_MULTIPLY>, 5},
    {"ds_grid_set_grid_region", F_GridRegion<DS_GRID_SET>, 8},
    {"ds_grid_add_grid_region", F_GridRegion<DS_GRID_ADD>, 8},
    {"ds_grid_multiply_grid_region", F_GridRegion<DS_GRID_MULTIPLY>, 8},
    {"ds_grid_get", F_DsGridGet, 3},
    {"ds_grid_get_sum", F_Rect<&CDS_Grid::GetSum>, 5},
    {"ds_grid_get_max", F_Rect<&CDS_Grid::GetMax>, 5},
    {"ds_grid_get_min", F_Rect<&CDS_Grid::GetMin>, 5},
    {"ds_grid_get_mean", F_Rect<&CDS_Grid::GetMean>, 5},
    {"ds_grid_get_disk_sum", F_DiskQ<&CDS_Grid::GetDiskSum>, 4},
    {"ds_grid_get_disk_max", F_DiskQ<&CDS_Grid::GetDiskMax>, 4},
    {"ds_grid_get_disk_min", F_DiskQ<&CDS_Grid::GetDiskMin>, 4},
    {"ds_grid_get_disk_mean", F_DiskQ<&CDS_Grid::GetDiskMean>, 4},
    {"ds_grid_value_exists", F_RectValue<&CDS_Grid::ValueExists>, 6},
    {"ds_grid_value_x", F_RectValue<&CDS_Grid::ValueX>, 6},
    {"ds_grid_value_y", F_RectValue<&CDS_Grid::ValueY>, 6},
    {"ds_grid_value_disk_exists", F_DiskValue<&CDS_Grid::ValueDiskExists>, 5},
    {"ds_grid_value_disk_x", F_DiskValue<&CDS_Grid::ValueDiskX>, 5},
    {"ds_grid_value_disk_y", F_DiskValue<&CDS_Grid::ValueDiskY>, 5},
    {"ds_grid_shuffle", F_DsGridShuffle, 1},
    {"ds_grid_write", F_DsGridWrite, 1},
    {"ds_grid_read", F_DsGridRead, 2},
    {"ds_grid_sort", F_DsGridSort, 3},
    {"ds_grid_to_mp_grid", F_DsGridToMpGrid, -1},
};

}  // namespace

// The count comes from the array's size, so a new row is registered without further change.
DsBuiltinGroup DsGrid_Builtins() { return {kRows, int(sizeof(kRows) / sizeof(kRows[0]))}; }

// Swaps both accessors together, by name, so reads and writes stay in the same mode. The rows in
// the table match the withBounds choice.
void DsGrid_SelectAccessors(bool withBounds) {
    Builtin_ReplaceHandler("ds_grid_get", withBounds ? F_DsGridGet : F_DsGridGetRelease);
    Builtin_ReplaceHandler("ds_grid_set", withBounds ? F_Cell<DS_GRID_SET> : F_DsGridSetRelease);
}

// Names the same two pairs as DsGrid_SelectAccessors, bounds form first; a handler changed in one
// function has to be changed in the other.
void DsGrid_DeclareAccessors() {
    ReleaseMode_DeclareHandlers("ds_grid_get", F_DsGridGet, F_DsGridGetRelease);
    ReleaseMode_DeclareHandlers("ds_grid_set", F_Cell<DS_GRID_SET>, F_DsGridSetRelease);
}
