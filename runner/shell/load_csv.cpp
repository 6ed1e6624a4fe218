#include "runner/shell/load_csv.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "runner/core/base/console.h"
#include "runner/core/ds/ds_grid.h"
#include "runner/core/ds/ds_mutex.h"
#include "runner/core/ds/ds_table.h"
#include "runner/core/memory_manager.h"
#include "runner/core/rvalue_local.h"
#include "runner/core/files/loadsave.h"

namespace {
// Splits the text into rows (line ends outside quotes), keeping quotes for the cell split.
std::vector<std::string> SplitLines(const char* text, size_t length) {
    std::vector<std::string> lines;
    std::string line;
    bool quoted = false;
    for (size_t i = 0; i < length; ++i) {
        const char c = text[i];
        if (c == '"') quoted = !quoted;  // a doubled quote toggles twice: still quoted
        if (!quoted && (c == '\r' || c == '\n')) {
            if (c == '\r' && i + 1 < length && text[i + 1] == '\n') ++i;
            if (!line.empty()) lines.push_back(line);
            line.clear();
            continue;
        }
        line += c;
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

std::vector<std::string> SplitCells(const std::string& line) {
    std::vector<std::string> cells(1);
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '"') {
            if (quoted && i + 1 < line.size() && line[i + 1] == '"') {
                cells.back() += '"';
                ++i;
            } else {
                quoted = !quoted;
            }
        } else if (c == ',' && !quoted) {
            cells.emplace_back();
        } else {
            cells.back() += c;
        }
    }
    return cells;
}
}  // namespace

CsvTable LoadCsv_Parse(const char* text, size_t length) {
    CsvTable table;
    for (const std::string& line : SplitLines(text, length)) table.rows.push_back(SplitCells(line));
    table.columns = table.rows.empty() ? 0 : static_cast<int>(table.rows.front().size());
    return table;
}

int LoadCsv_ToGrid(const char* filename) {
    if (!filename) return -1;
    int32_t size = 0;
    char* bytes = File_LoadFromSaveOrRead(filename, &size);
    if (!bytes) return -1;
    struct FreeBytes {
        char* p;
        ~FreeBytes() { VH_FREE(p); }
    } owner{bytes};
    const CsvTable table = LoadCsv_Parse(bytes, static_cast<size_t>(size));
    // A cell costs 16 bytes whether the file fills it or not: a first row of many commas over many
    // short rows asks for far more than the file holds (a 36 KB file, 2.3 GB). Such a grid is one
    // that cannot be made.
    const uint64_t cells = uint64_t(table.columns) * table.rows.size();
    if (cells > std::max<uint64_t>(kCsvCellsAlways, kCsvCellsPerByte * uint64_t(size))) {
        Console_Printf("load_csv - %s: %d columns by %d rows is too large a grid for a file of %d bytes\n", filename,
                       table.columns, static_cast<int>(table.rows.size()), static_cast<int>(size));
        return -1;
    }
    auto grid = std::make_unique<CDS_Grid>(table.columns, static_cast<int32_t>(table.rows.size()));
    for (size_t y = 0; y < table.rows.size(); ++y) {
        // Cells past the first row's width fall outside the grid and are dropped.
        for (size_t x = 0; x < table.rows[y].size(); ++x) {
            LocalValue cell;
            RValue_InitString(cell.get(), table.rows[y][x].c_str());
            grid->SetCell(static_cast<int32_t>(x), static_cast<int32_t>(y), cell.get());
        }
    }
    DsMutexHold hold;
    return Ds_AddContainer(DS_KIND_GRID, grid.release());
}
