#pragma once
// The one FreeType library of the runner and the spread last set on its bitmap-to-SDF renderer.
#include <ft2build.h>
#include FT_FREETYPE_H

// (Re)initialises the library and reads the renderer's spread; prints the console lines of failures.
void FreeType_Init();
void FreeType_Done();
// Null when initialisation failed.
FT_Library FreeType_Library();
// Sets the renderer's spread when it differs from the one last set.
void FreeType_UseSpread(int spread);
int FreeType_Spread();

// 26.6 fixed point rounded up to whole pixels (arithmetic shift).
inline int FreeType_Ceil(FT_Pos v) { return int((v + 63) >> 6); }
