#pragma once
// Motion-planning grids (not in this runner yet).
#include <cstdint>

struct RValue;

// Fills mp grid mpGrid from ds grid dsGrid (cells through callable when one is given). The null
// implementation changes nothing and says so on the debug console.
void MpGrid_FromDsGrid(int32_t mpGrid, int32_t dsGrid, const RValue* callable);
