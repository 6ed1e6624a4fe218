#pragma once
// The ds_grid calls load_csv makes, until the grid container lands. The stand-in keeps a table of
// plain text grids (cells start empty): no script-visible grid, no other grid built-in sees them.
#include <string>

// A new grid index, or -1.
int DsGrid_Create(int width, int height);
// Nothing for a missing grid, a null text or a cell outside the grid.
void DsGrid_SetCellText(int grid, int x, int y, const char* text);
void DsGrid_Destroy(int grid);
// Reading back (tests): false for a missing grid or cell.
bool DsGrid_GetSize(int grid, int* width, int* height);
bool DsGrid_GetCellText(int grid, int x, int y, std::string* out);
