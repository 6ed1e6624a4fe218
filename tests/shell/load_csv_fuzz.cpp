// Any file read by load_csv gives a ds_grid whose every cell lies inside it and holds a text or the
// number 0, or -1, with memory in proportion to the file. Each input is written to a file in a
// scratch game folder and read the way the built-in reads it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "runner/core/ds/ds_grid.h"
#include "runner/core/ds/ds_table.h"
#include "runner/core/rvalue_string.h"
#include "runner/shell/load_csv.h"
#include "tests/support/fuzz/fuzz_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzzfiles::WriteGameFile("table.csv", data, size);
    const int index = LoadCsv_ToGrid(path.c_str());
    if (index < 0) return 0;
    auto* grid = static_cast<CDS_Grid*>(Ds_Find(DS_KIND_GRID, index));
    if (!grid || grid->Width() < 0 || grid->Height() < 0) std::abort();
    // Every cell of the grid is inside it; no text is longer than the file.
    for (int32_t y = 0; y < grid->Height(); ++y) {
        for (int32_t x = 0; x < grid->Width(); ++x) {
            const RValue* cell = grid->Cell(x, y);
            if (!cell) std::abort();
            if (RValue_Kind(cell) == KIND_STRING) {
                if (std::string(RValueString_Text(cell->str)).size() > size) std::abort();
            } else if (RValue_Kind(cell) != KIND_NUMBER || cell->real != 0) {
                std::abort();
            }
        }
    }
    Ds_DestroyAt(DS_KIND_GRID, index);
    return 0;
}
