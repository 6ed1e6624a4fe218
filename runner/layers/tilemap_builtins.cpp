// The tilemap built-ins: tilemap elements on layers, their cells, sizes, tilesets and masks.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "runner/core/base/console.h"
#include "runner/core/memory_manager.h"
#include "runner/core/ref_types.h"
#include "runner/core/runtime_errors.h"
#include "runner/layers/layer_builtins_fields.h"
#include "runner/layers/layer_pools.h"
#include "runner/layers/tile_data.h"
#include "runner/layers/tileset_facts.h"

using namespace RoomLayerManager;

namespace {

// Low 19 bits of a tile word, so indices run from 0 to 524287; the mirror, flip and rotate bits
// (28 to 30) lie outside and never reach an index test.
constexpr uint32_t kIndexBits = 0x7FFFF;

TilemapElement* Find(int32_t id) { return LayerField_Element<TilemapElement, eLayerElement_Tilemap>(id); }
TilemapElement* FindArg(const RValue* args, int argc) { return Find(Arg_GetInt32(args, argc, 0)); }

// One handler per member pointer, so a plain field needs only a row in kRows. Width and height
// have getters this way but setters of their own, because the cell array has to change along with
// them.
template <auto Field>
constexpr BuiltinHandler Set = LayerField_Set<TilemapElement, Find, Field>;
template <auto Field>
constexpr BuiltinHandler Get = LayerField_Get<TilemapElement, Find, Field, -1>;

// The tilemap of argument 0 with a console line naming the built-in when it is missing.
TilemapElement* FindOrSay(const RValue* args, int argc, const char* name) {
    TilemapElement* t = FindArg(args, argc);
    if (!t) Console_PrintfDebug("%s() - couldn't find specified tilemap\n", name);
    return t;
}

// The word passes when its masked index names a tile of the tileset (no tileset: no check).
bool IndexFits(const TilemapElement* t, uint32_t word) {
    TilesetFacts set;
    if (!TilesetFacts_Get(t->tilesetIndex, &set)) return true;
    // Both masks apply first, so bits they hide cannot fail the test: with a tilemap mask of 0xFF,
    // word 0x1FF is tested as 255. The bound is exclusive: a tileCount of 100 admits 0 to 99.
    return int64_t(word & t->mask & TilemapGlobalMask & kIndexBits) < set.tileCount;
}

BUILTIN_HANDLER(F_LayerTilemapCreate) {
    // Set before any check, so each early return below answers -1.
    LayerResult_Ref(result, kRefTypeTilemap, -1);
    if (!LayerArgs_Count(argc, 6)) return;
    RoomLayers* room = GetTargetRoom();
    CRoomLayer* layer = LayerArgs_LayerOrRaise(room, args, argc, "layer_tilemap_create() - could not find specified layer in current room\n");
    if (!layer) return;
    // Negative sizes are empty maps, and the cell count is taken in 64 bits and capped, so no size
    // can wrap into a small allocation.
    const int32_t width = std::max(Arg_GetInt32(args, argc, 4), 0);
    const int32_t height = std::max(Arg_GetInt32(args, argc, 5), 0);
    const int64_t cells = int64_t(width) * height;
    if (cells > kTilemapMaxCells) {
        Console_PrintfDebug("layer_tilemap_create() - tilemap of %d x %d cells is too large\n", width, height);
        return;
    }
    // Taken only once every check has passed, so no early return leaves an element that was taken
    // but put on no layer.
    auto* t = ElementPool_TakeAs<TilemapElement>(eLayerElement_Tilemap);
    t->tilesetIndex = Arg_GetInt32(args, argc, 3);
    t->x = Arg_GetFloat(args, argc, 1);
    t->y = Arg_GetFloat(args, argc, 2);
    t->width = width;
    t->height = height;
    if (cells > 0) {
        t->tiles = static_cast<uint32_t*>(VH_ALLOC(size_t(cells) * 4));
        // New cells are word 0: index 0 with no mirror, flip or rotate, which tile_get_empty
        // reports as empty.
        std::memset(t->tiles, 0, size_t(cells) * 4);
    }
    // The element goes onto the layer last, with its size and cells already set; the answer here
    // replaces the -1.
    LayerResult_Ref(result, kRefTypeTilemap, LayerArgs_AddElement(room, layer, t));
}

BUILTIN_HANDLER(F_LayerTilemapExists) {
    LayerResult_Real(result, 0);
    if (!LayerArgs_Count(argc, 2)) return;
    const CRoomLayer* layer = Layer_FromArgument(GetTargetRoom(), args, argc, 0);
    if (!layer) {
        Console_PrintfDebug("layer_tilemap_exists() - specified tilemap not found\n");
        return;
    }
    // The search covers the given layer alone: a tilemap that sits on another layer answers 0.
    const CRoomLayerElement* e = LayerArgs_ElementOnLayer(layer, Arg_GetInt32(args, argc, 1));
    LayerResult_Real(result, e && e->kind == eLayerElement_Tilemap ? 1 : 0);
}

BUILTIN_HANDLER(F_LayerTilemapGetId) {
    LayerResult_Ref(result, kRefTypeTilemap, -1);
    if (!LayerArgs_Count(argc, 1)) return;
    const CRoomLayer* layer = Layer_FromArgument(GetTargetRoom(), args, argc, 0);
    if (!layer) {
        Console_PrintfDebug("layer_tilemap_get_id() - specified tilemap not found\n");
        return;
    }
    // Takes the first tilemap in the layer's list order; further ones on the same layer are not
    // reported, and a layer with none keeps the -1.
    for (const CRoomLayerElement* e = layer->firstElement; e; e = e->next)
        if (e->kind == eLayerElement_Tilemap) {
            LayerResult_Ref(result, kRefTypeTilemap, e->id);
            return;
        }
}

BUILTIN_HANDLER(F_TilemapGet) {
    LayerResult_Real(result, -1);
    if (!LayerArgs_Count(argc, 3)) return;
    TilemapElement* t = FindOrSay(args, argc, "tilemap_get");
    if (!t) return;
    // Even a read decodes a map still in the game data, and the element then keeps the array, so
    // the decoding cost falls on the first access and later ones index directly.
    const uint32_t* cells = TilemapElement_Cells(t);
    if (!cells) {
        Error_RaiseText("tilemap_get() - tilemap element corrupted");
        return;
    }
    const int32_t x = Arg_GetInt32(args, argc, 1), y = Arg_GetInt32(args, argc, 2);
    // Cells are stored row by row: in a map 20 wide, cell (3, 2) is word 3 + 2 * 20 = 43. The word
    // is answered whole, without either mask; a position off the map keeps the -1.
    if (x >= 0 && x < t->width && y >= 0 && y < t->height) LayerResult_Real(result, cells[x + int64_t(y) * t->width]);
}

BUILTIN_HANDLER(F_TilemapSet) {
    LayerResult_Bool(result, false);
    if (!LayerArgs_Count(argc, 4, "tilemap_set() - wrong number of arguments\n")) return;
    TilemapElement* t = FindOrSay(args, argc, "tilemap_set");
    if (!t) return;
    uint32_t* cells = TilemapElement_Cells(t);
    if (!cells) {
        Console_PrintfDebug("tilemap_set() - tilemap is 0 by 0, not setting anything\n");
        return;
    }
    // The word comes before the position here, so x and y are arguments 2 and 3, where tilemap_get
    // has them at 1 and 2.
    const int32_t x = Arg_GetInt32(args, argc, 2), y = Arg_GetInt32(args, argc, 3);
    if (x < 0 || x >= t->width || y < 0 || y >= t->height) return;
    const uint32_t word = uint32_t(Arg_GetInt32(args, argc, 1));
    if (!IndexFits(t, word)) {
        Console_PrintfDebug("tilemap_set() - tile index outside tile set size\n");
        return;
    }
    // The word is stored as given, with its flag bits; the masks only took part in the index test.
    cells[x + int64_t(y) * t->width] = word;
    LayerResult_Bool(result, true);
}

// The cell under a room point, as the at-pixel built-ins share it.
struct PixelCell {
    TilemapElement* tilemap = nullptr;
    // The tilemap's own array, not a copy: writes change the map, and a resize frees it, so use it
    // within the call.
    uint32_t* cells = nullptr;
    int32_t cx = 0, cy = 0;  // unclamped
    // While this is false, cx and cy keep their 0 and mean nothing, so callers test it before
    // using them.
    bool inside = false;
    // Multiplying by a rounded reciprocal can lift a point just inside the right or bottom edge to
    // cx == width or cy == height. Clamping keeps the array access in range. It needs a map of at
    // least 1 x 1, which `inside` ensures, since an empty map has no extent to be inside of.
    int64_t Index() const {
        const int32_t x = std::clamp(cx, 0, tilemap->width - 1), y = std::clamp(cy, 0, tilemap->height - 1);
        return x + int64_t(y) * tilemap->width;
    }
};

// False (after its report) when there is no tilemap on a layer, no cells or no tileset; `errorEnd`
// ends the two error texts (tilemap_set_at_pixel's carry a line feed).
bool PixelToCell(const RValue* args, int argc, int xArg, const char* name, const char* errorEnd, PixelCell* out) {
    CRoomLayer* layer = nullptr;
    // The layer is asked for as well, because its offsets are part of the tilemap's position in
    // the room.
    CRoomLayerElement* e = GetElementFromID(GetTargetRoom(), Arg_GetInt32(args, argc, 0), &layer);
    if (!e || e->kind != eLayerElement_Tilemap || !layer) {
        Console_PrintfDebug("%s() - couldn't find specified tilemap\n", name);
        return false;
    }
    auto* t = static_cast<TilemapElement*>(e);
    out->tilemap = t;
    out->cells = TilemapElement_Cells(t);
    if (!out->cells) {
        Error_Raise("%s() - tilemap element corrupted%s", name, errorEnd);
        return false;
    }
    TilesetFacts set;
    if (!TilesetFacts_Get(t->tilesetIndex, &set)) {
        Error_Raise("%s() - could not find tileset for this map%s", name, errorEnd);
        return false;
    }
    // Single precision throughout, with one reciprocal per axis.
    const float ox = t->x + layer->xOffset, oy = t->y + layer->yOffset;
    const float w = float(set.tileWidth * t->width), h = float(set.tileHeight * t->height);
    // The y argument directly follows x; xArg is 1 for the getters and 2 for tilemap_set_at_pixel,
    // whose argument 1 is the word.
    const float dx = Arg_GetFloat(args, argc, xArg) - ox, dy = Arg_GetFloat(args, argc, xArg + 1) - oy;
    // Left and top edges belong to the map, right and bottom ones do not. The tile sizes must be
    // positive because the reciprocals below divide by them.
    out->inside = !(dx < 0 || dx >= w || dy < 0 || dy >= h) && set.tileWidth > 0 && set.tileHeight > 0;
    if (out->inside) {
        // With the map at x 100, a layer offset of 10 and tiles 16 wide, room x 150 gives dx = 40,
        // then 2.5, so column 2.
        out->cx = int32_t(std::floor(dx * (1.0f / float(set.tileWidth))));
        out->cy = int32_t(std::floor(dy * (1.0f / float(set.tileHeight))));
    }
    // A point off the map still counts as success; only `inside` tells it apart.
    return true;
}

BUILTIN_HANDLER(F_TilemapGetAtPixel) {
    LayerResult_Real(result, -1);
    if (!LayerArgs_Count(argc, 3)) return;
    PixelCell p;
    if (PixelToCell(args, argc, 1, "tilemap_get_at_pixel", "", &p) && p.inside) LayerResult_Real(result, p.cells[p.Index()]);
}

template <bool Column>
BUILTIN_HANDLER(F_TilemapGetCellAtPixel) {
    LayerResult_Real(result, -1);
    if (!LayerArgs_Count(argc, 3)) return;
    PixelCell p;
    const char* name = Column ? "tilemap_get_cell_x_at_pixel" : "tilemap_get_cell_y_at_pixel";
    // Answers the unclamped cell, so right at the far edge it may be one more than the cell that
    // Index() reads.
    if (PixelToCell(args, argc, 1, name, "", &p) && p.inside) LayerResult_Real(result, Column ? p.cx : p.cy);
}

BUILTIN_HANDLER(F_TilemapSetAtPixel) {
    LayerResult_Bool(result, false);
    if (!LayerArgs_Count(argc, 4)) return;
    PixelCell p;
    // Off the map nothing is written and the answer stays false, with no console line.
    if (!PixelToCell(args, argc, 2, "tilemap_set_at_pixel", "\n", &p) || !p.inside) return;
    const uint32_t word = uint32_t(Arg_GetInt32(args, argc, 1));
    if (!IndexFits(p.tilemap, word)) {
        Console_PrintfDebug("tilemap_set_at_pixel() - tile index outside tile set count\n");
        return;
    }
    p.cells[p.Index()] = word;
    LayerResult_Bool(result, true);
}

BUILTIN_HANDLER(F_TilemapClear) {
    LayerResult_Real(result, -1);
    if (!LayerArgs_Count(argc, 2)) return;
    TilemapElement* t = FindArg(args, argc);
    if (!t || !t->layer) return;
    uint32_t* cells = TilemapElement_Cells(t);
    if (!cells) {
        Error_RaiseText("tilemap_clear() - tilemap element corrupted");
        return;
    }
    // Every cell gets the word as it is, without the index test of tilemap_set. The answer is -1
    // on success too.
    std::fill(cells, cells + int64_t(t->width) * t->height, uint32_t(Arg_GetInt32(args, argc, 1)));
}

// A negative size counts as 0, which the resize makes 1.
template <bool Width>
BUILTIN_HANDLER(F_TilemapSetSize) {
    LayerResult_Real(result, -1);
    if (!LayerArgs_Count(argc, 2)) return;
    TilemapElement* t = FindArg(args, argc);
    if (!t) return;
    const int32_t size = std::max(Arg_GetInt32(args, argc, 1), 0);
    // The other side is passed unchanged, and the resize keeps the cells both sizes share: going
    // from 20 to 25 columns moves each row to its new start. A size over the cap leaves the map as
    // it was. The array is replaced, so cell pointers taken earlier are no longer valid.
    TilemapElement_Resize(t, Width ? size : t->width, Width ? t->height : size);
}

template <bool Width>
BUILTIN_HANDLER(F_TilemapGetTileSize) {
    LayerResult_Real(result, -1);
    if (!LayerArgs_Count(argc, 1)) return;
    TilemapElement* t = FindArg(args, argc);
    if (!t) return;
    TilesetFacts set;
    if (!TilesetFacts_Get(t->tilesetIndex, &set)) {
        Error_Raise("%s() - could not find tileset for this map", Width ? "tilemap_get_tile_width" : "tilemap_get_tile_height");
        return;
    }
    LayerResult_Real(result, Width ? set.tileWidth : set.tileHeight);
}

BUILTIN_HANDLER(F_TilemapGetFrame) {
    LayerResult_Real(result, -1);
    if (!LayerArgs_Count(argc, 1)) return;
    if (TilemapElement* t = FindOrSay(args, argc, "tilemap_get_frame")) LayerResult_Real(result, t->frame);
}

BUILTIN_HANDLER(F_TilemapGetMask) {
    LayerResult_Real(result, -1);
    if (!LayerArgs_Count(argc, 1)) return;
    if (TilemapElement* t = FindOrSay(args, argc, "tilemap_get_mask")) LayerResult_Real(result, t->mask);
}

BUILTIN_HANDLER(F_TilemapSetMask) {
    LayerResult_Real(result, -1);
    if (!LayerArgs_Count(argc, 2)) return;
    // Stored words are not touched, so bits hidden by a mask come back when it is widened again.
    if (TilemapElement* t = FindOrSay(args, argc, "tilemap_set_mask")) t->mask = Arg_GetUInt32(args, argc, 1);
}

BUILTIN_HANDLER(F_TilemapGetGlobalMask) { LayerResult_Real(result, TilemapGlobalMask); }
BUILTIN_HANDLER(F_TilemapSetGlobalMask) {
    LayerResult_Real(result, -1);
    if (!LayerArgs_Count(argc, 1)) return;
    // Shared by all tilemaps, and used by IndexFits too, so it also changes which words
    // tilemap_set accepts.
    TilemapGlobalMask = Arg_GetUInt32(args, argc, 0);
}

// Script names and their handlers. The template flags choose the axis: true is the width or
// column, false the height or row.
const LayerBuiltinRow kRows[] = {
    {"layer_tilemap_get_id", F_LayerTilemapGetId},
    {"layer_tilemap_exists", F_LayerTilemapExists},
    {"layer_tilemap_create", F_LayerTilemapCreate},
    {"layer_tilemap_destroy", LayerBuiltin_DestroyElement},
    {"tilemap_tileset", Set<&TilemapElement::tilesetIndex>},
    {"tilemap_x", Set<&TilemapElement::x>},
    {"tilemap_y", Set<&TilemapElement::y>},
    {"tilemap_set", F_TilemapSet},
    {"tilemap_set_at_pixel", F_TilemapSetAtPixel},
    {"tilemap_get_tileset", Get<&TilemapElement::tilesetIndex>},
    {"tilemap_get_tile_width", F_TilemapGetTileSize<true>},
    {"tilemap_get_tile_height", F_TilemapGetTileSize<false>},
    {"tilemap_get_width", Get<&TilemapElement::width>},
    {"tilemap_get_height", Get<&TilemapElement::height>},
    {"tilemap_set_width", F_TilemapSetSize<true>},
    {"tilemap_set_height", F_TilemapSetSize<false>},
    {"tilemap_get_x", Get<&TilemapElement::x>},
    {"tilemap_get_y", Get<&TilemapElement::y>},
    {"tilemap_get", F_TilemapGet},
    {"tilemap_get_at_pixel", F_TilemapGetAtPixel},
    {"tilemap_get_cell_x_at_pixel", F_TilemapGetCellAtPixel<true>},
    {"tilemap_get_cell_y_at_pixel", F_TilemapGetCellAtPixel<false>},
    {"tilemap_clear", F_TilemapClear},
    {"tilemap_set_global_mask", F_TilemapSetGlobalMask},
    {"tilemap_get_global_mask", F_TilemapGetGlobalMask},
    {"tilemap_set_mask", F_TilemapSetMask},
    {"tilemap_get_mask", F_TilemapGetMask},
    {"tilemap_get_frame", F_TilemapGetFrame},
};

}  // namespace

// A view of the static table, valid for the whole run.
std::span<const LayerBuiltinRow> TilemapBuiltins_Rows() { return kRows; }
