#include "runner/assets/freetype_library.h"

#include FT_MODULE_H

#include "runner/assets/assets_state.h"
#include "runner/core/base/console.h"

namespace {
FreeTypeState& FreeType() { return Assets_State().freeType; }
}  // namespace

void FreeType_Done() {
    FreeTypeState& ft = FreeType();
    if (ft.library) FT_Done_FreeType(ft.library);
    ft.library = nullptr;
}

// A new library for each game data load; the spread in force is read back from its SDF renderer.
void FreeType_Init() {
    FreeType_Done();
    FreeTypeState& ft = FreeType();
    if (const FT_Error e = FT_Init_FreeType(&ft.library); e != 0) {
        Console_Printf("Error while initialising FreeType %d\n", e);
        ft.library = nullptr;
        return;
    }
    FT_Int spread = 0;
    if (const FT_Error e = FT_Property_Get(ft.library, "bsdf", "spread", &spread); e != 0)
        Console_Printf("Couldn't get SDF spread value from FreeType %d\n", e);
    else
        ft.spread = spread;
}

FT_Library FreeType_Library() { return FreeType().library; }
int FreeType_Spread() { return FreeType().spread; }

// Set only when it differs from the one last set: every glyph render asks for its font's spread.
void FreeType_UseSpread(int spread) {
    FreeTypeState& ft = FreeType();
    if (!ft.library || spread == ft.spread) return;
    FT_Int value = spread;
    if (FT_Property_Set(ft.library, "bsdf", "spread", &value) == 0) ft.spread = spread;
}
