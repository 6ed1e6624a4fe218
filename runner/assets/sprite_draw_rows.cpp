// Puts this area's drawing handlers into the graphics table's rows whenever the table is registered.
#include "runner/assets/sprite_draw_builtins.h"
#include "runner/draw/graphics_builtins.h"

namespace {

void FillRows() {
    SpriteDraw_FillRows();
    SpriteInfo_FillRows();
    SkeletonLists_FillRows();
    SkeletonAnimation_FillRows();
    SkeletonParts_FillRows();
    SkeletonDraw_FillRows();
    SpriteGetInfo_FillRow();
    SurfaceDraw_FillRows();
}

[[maybe_unused]] const bool g_installed = Graphics_InstallRowFiller(FillRows);

}  // namespace

bool SpriteDraw_RowsInstalled() { return g_installed; }
