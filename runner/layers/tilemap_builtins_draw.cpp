// draw_tilemap and draw_tile: a tilemap or one tile handed to the element drawing at the forced
// depth, or else at the drawing depth.
#include "runner/layers/tilemap_builtins_draw.h"

#include "runner/core/base/console.h"
#include "runner/core/builtin_args.h"
#include "runner/core/draw_state.h"
#include "runner/core/instance.h"
#include "runner/core/runtime_errors.h"
#include "runner/layers/layer_builtins_args.h"
#include "runner/layers/layer_draw_state.h"
#include "runner/layers/layer_state.h"
#include "runner/layers/tile_data.h"
#include "runner/layers/tileset_facts.h"
#include "runner/shell/graphics_view.h"
#include "runner/core/core_state.h"

namespace {

// Looked up at each draw, so installing or removing the drawing takes effect at once; null when
// none is installed.
const TilemapDrawing* InstalledTilemapDrawing() { return Layer_State().installed.tilemapDrawing; }

// A forced depth wins over the caller's own, and either one is clamped.
float DrawDepth(float unforced) {
    return Graphics_ClampDepth(Layer_DrawState().depthForced ? Layer_DrawState().forcedDepth : unforced);
}

BUILTIN_HANDLER(F_DrawTilemap) {
    LayerResult_Real(result, -1);
    if (!LayerArgs_Count(argc, 3)) return;
    auto* t = LayerArgs_ElementAs<TilemapElement>(RoomLayerManager::GetTargetRoom(), Arg_GetInt32(args, argc, 0),
                                                  eLayerElement_Tilemap);
    if (!t) {
        Console_PrintfDebug("draw_tilemap() - couldn't find specified tilemap\n");
        return;
    }
    // Called for its effect: cells still in the game data are decoded into the element, so the
    // drawing finds plain words in it.
    if (!TilemapElement_Cells(t)) {
        Error_RaiseText("draw_tilemap() - tilemap element corrupted");
        return;
    }
    const float x = Arg_GetFloat(args, argc, 1), y = Arg_GetFloat(args, argc, 2);
    const TilemapDrawing* drawing = InstalledTilemapDrawing();
    // Either the table or its entry may be null; then nothing is drawn and no error is raised.
    if (drawing && drawing->drawTilemap) drawing->drawTilemap(t, x, y, DrawDepth(Core_State().draw.depth));
}

BUILTIN_HANDLER(F_DrawTile) {
    LayerResult_Real(result, -1);
    if (!LayerArgs_Count(argc, 5)) return;
    const int32_t tileset = Arg_GetInt32(args, argc, 0);
    TilesetFacts set;
    if (!TilesetFacts_Get(tileset, &set)) {
        Console_PrintfDebug("draw_tile() - couldn't find specified tilemap\n");
        return;
    }
    const uint32_t word = uint32_t(Arg_GetInt32(args, argc, 1));
    // No mask is applied to this test; with a tileCount of 100, index 100 is refused even if the
    // global mask would lower it.
    if (int64_t(word & 0x7FFFF) >= set.tileCount) {
        Console_PrintfDebug("draw_tile() - tile index outside tile set count\n");
        return;
    }
    // An instance draws at its own depth; without one the current drawing depth is used, as
    // draw_tilemap does for any caller.
    const float unforced =
        self && self->kind == OBJECT_KIND_INSTANCE ? static_cast<CInstance*>(self)->depth : Core_State().draw.depth;
    const TilemapDrawing* drawing = InstalledTilemapDrawing();
    if (drawing && drawing->drawTile)
        drawing->drawTile(tileset, word, Arg_GetInt32(args, argc, 2), Arg_GetFloat(args, argc, 3),
                          Arg_GetFloat(args, argc, 4), DrawDepth(unforced));
}

const LayerBuiltinRow kRows[] = {
    {"draw_tilemap", F_DrawTilemap},
    {"draw_tile", F_DrawTile},
};

}  // namespace

// Keeps the pointer, not a copy, so the struct must outlive its installation.
void TilemapDrawing_Install(const TilemapDrawing* drawing) { Layer_State().installed.tilemapDrawing = drawing; }

std::span<const LayerBuiltinRow> TilemapDrawBuiltins_Rows() { return kRows; }
