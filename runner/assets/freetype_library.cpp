#include "runner/assets/freetype_library.h"

#include FT_MODULE_H

#include "runner/core/base/console.h"

namespace {

FT_Library g_library = nullptr;
int g_spread = 0;

}  // namespace

void FreeType_Done() {
    if (g_library) FT_Done_FreeType(g_library);
    g_library = nullptr;
}

void FreeType_Init() {
    FreeType_Done();
    if (const FT_Error e = FT_Init_FreeType(&g_library); e != 0) {
        Console_Printf("Error while initialising FreeType %d\n", e);
        g_library = nullptr;
        return;
    }
    FT_Int spread = 0;
    if (const FT_Error e = FT_Property_Get(g_library, "bsdf", "spread", &spread); e != 0)
        Console_Printf("Couldn't get SDF spread value from FreeType %d\n", e);
    else
        g_spread = spread;
}

FT_Library FreeType_Library() { return g_library; }
int FreeType_Spread() { return g_spread; }

void FreeType_UseSpread(int spread) {
    if (!g_library || spread == g_spread) return;
    FT_Int value = spread;
    if (FT_Property_Set(g_library, "bsdf", "spread", &value) == 0) g_spread = spread;
}
