/*
 * Holds text grids in a map keyed by index. Reads and writes of cells go through Cell, which
 * checks the grid and the bounds first.
 */
#include "runner/core/neighbours/csv_grid.h"

#include <map>
#include <vector>

namespace {
struct TextGrid {
    int width = 0, height = 0;
    std::vector<std::string> cells;
};
std::map<int, TextGrid> g_grids;
int g_next = 0;

std::string* Cell(int grid, int x, int y) {
    auto it = g_grids.find(grid);
    if (it == g_grids.end() || x < 0 || y < 0 || x >= it->second.width || y >= it->second.height) return nullptr;
    // Cells lie row by row: in a grid 4 wide, x 1 and y 2 give 1 + 2 * 4 = 9.
    return &it->second.cells[static_cast<size_t>(x) + static_cast<size_t>(y) * it->second.width];
}
}  // namespace

int DsGrid_Create(int width, int height) {
    if (width < 0 || height < 0) return -1;
    TextGrid g;
    g.width = width;
    g.height = height;
    g.cells.resize(static_cast<size_t>(width) * height);
    g_grids[g_next] = std::move(g);
    // Indices only count up, so a destroyed grid's index is not handed out again.
    return g_next++;
}

void DsGrid_SetCellText(int grid, int x, int y, const char* text) {
    if (!text) return;
    if (std::string* cell = Cell(grid, x, y)) *cell = text;
}

void DsGrid_Destroy(int grid) { g_grids.erase(grid); }

bool DsGrid_GetSize(int grid, int* width, int* height) {
    auto it = g_grids.find(grid);
    if (it == g_grids.end()) return false;
    *width = it->second.width;
    *height = it->second.height;
    return true;
}

bool DsGrid_GetCellText(int grid, int x, int y, std::string* out) {
    const std::string* cell = Cell(grid, x, y);
    // A missing cell leaves out untouched.
    if (cell) *out = *cell;
    return cell != nullptr;
}
