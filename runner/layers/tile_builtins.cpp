// The legacy tile built-ins: single rectangles cut from a sprite and placed on a layer.
#include "runner/core/base/console.h"
#include "runner/core/rvalue_real_array.h"
#include "runner/layers/layer_builtins_fields.h"
#include "runner/layers/layer_pools.h"

using namespace RoomLayerManager;

namespace {

constexpr auto Find = LayerField_Element<TileElement, eLayerElement_Tile>;
template <auto Field>
constexpr BuiltinHandler Set = LayerField_Set<TileElement, Find, Field, -1, LayerCountText::Quoted>;
// Both fallback answers are -1 for each tile field, whereas the sprite and text getters choose a
// missing value per field.
template <auto Field>
constexpr BuiltinHandler Get = LayerField_Get<TileElement, Find, Field, -1, -1, LayerCountText::Quoted>;

// A missing layer is only reported with a debug print and answers -1; the sprite and text versions
// go through LayerArgs_LayerOrRaise instead. The check comes before the pool call so that no
// element is taken for nothing.
BUILTIN_HANDLER(F_Create) {
    LayerResult_Real(result, -1);
    if (!LayerArgs_Count(argc, 8)) return;
    RoomLayers* room = GetTargetRoom();
    CRoomLayer* layer = Layer_FromArgument(room, args, argc, 0);
    if (!layer) {
        Console_PrintfDebug("layer_tile_create() - could not find specified layer in current room\n");
        return;
    }
    auto* t = ElementPool_TakeAs<TileElement>(eLayerElement_Tile);
    // Arguments run layer, x, y, sprite, left, top, width, height. For example 64, 32, sprite, 16,
    // 0, 16, 16 places at (64, 32) the 16 by 16 piece that starts at (16, 0) in the sprite.
    t->x = Arg_GetFloat(args, argc, 1);
    t->y = Arg_GetFloat(args, argc, 2);
    t->spriteIndex = Arg_GetInt32(args, argc, 3);
    t->left = Arg_GetInt32(args, argc, 4);
    t->top = Arg_GetInt32(args, argc, 5);
    t->width = Arg_GetInt32(args, argc, 6);
    t->height = Arg_GetInt32(args, argc, 7);
    t->visible = true;
    LayerResult_Real(result, LayerArgs_AddElement(room, layer, t));
}

// (id): any element of the room with that id; (layer, id): a tile on that layer.
BUILTIN_HANDLER(F_Exists) {
    LayerResult_Real(result, 0);
    // Two argument counts are valid, so the test is written out here instead of using
    // LayerArgs_Count with its single expected count.
    if (argc != 1 && argc != 2) {
        Error_RaiseText("layer_tile_exists() - takes one or two parameters");
        return;
    }
    RoomLayers* room = GetTargetRoom();
    // Both forms search this room, so without one the answer stays 0 and neither lookup runs.
    if (!room) return;
    if (argc == 1) {
        LayerResult_Real(result, GetElementFromID(room, Arg_GetInt32(args, argc, 0)) ? 1 : 0);
        return;
    }
    LayerResult_Real(result, LayerArgs_ElementOfKindOnLayer(room, args, argc, eLayerElement_Tile) ? 1 : 0);
}

// Visible unless exactly 0 (a value that is not a number shows the tile).
BUILTIN_HANDLER(F_Visible) {
    LayerResult_Real(result, -1);
    if (!LayerField_Count(argc, 2, LayerCountText::Quoted)) return;
    // The argument is compared as a float and not cut to an integer first, so 0.5 shows the tile
    // where truncation would hide it.
    if (TileElement* t = Find(Arg_GetInt32(args, argc, 0))) t->visible = Arg_GetFloat(args, argc, 1) != 0;
}

// Replaces the whole source rectangle at once; position, sprite and scale stay. The numbers are
// stored as given, with no check against the sprite's size.
BUILTIN_HANDLER(F_Region) {
    LayerResult_Real(result, -1);
    if (!LayerArgs_Count(argc, 5)) return;
    TileElement* t = Find(Arg_GetInt32(args, argc, 0));
    if (!t) return;
    t->left = Arg_GetInt32(args, argc, 1);
    t->top = Arg_GetInt32(args, argc, 2);
    t->width = Arg_GetInt32(args, argc, 3);
    t->height = Arg_GetInt32(args, argc, 4);
}

BUILTIN_HANDLER(F_GetRegion) {
    LayerResult_Real(result, -1);
    if (!LayerArgs_Count(argc, 1)) return;
    if (const TileElement* t = Find(Arg_GetInt32(args, argc, 0))) {
        // The result already holds the -1 from the start, so it is released before the array is
        // built in it. The order left, top, width, height matches arguments 1 to 4 of F_Region, so
        // a script can read a region and pass it back.
        RValue_Destroy(result);
        RValue_MakeRealArray(result, {double(t->left), double(t->top), double(t->width), double(t->height)});
    }
}

// Visibility is read through a plain Get but written by F_Visible, which turns the number into a
// flag. The region has a handler pair because it spans four fields.
const LayerBuiltinRow kRows[] = {
    {"layer_tile_exists", F_Exists},
    {"layer_tile_create", F_Create},
    {"layer_tile_destroy", LayerBuiltin_DestroyElement},
    {"layer_tile_change", Set<&TileElement::spriteIndex>},
    {"layer_tile_xscale", Set<&TileElement::xScale>},
    {"layer_tile_yscale", Set<&TileElement::yScale>},
    {"layer_tile_blend", Set<&TileElement::blend>},
    {"layer_tile_alpha", Set<&TileElement::alpha>},
    {"layer_tile_x", Set<&TileElement::x>},
    {"layer_tile_y", Set<&TileElement::y>},
    {"layer_tile_region", F_Region},
    {"layer_tile_visible", F_Visible},
    {"layer_tile_get_sprite", Get<&TileElement::spriteIndex>},
    {"layer_tile_get_xscale", Get<&TileElement::xScale>},
    {"layer_tile_get_yscale", Get<&TileElement::yScale>},
    {"layer_tile_get_blend", Get<&TileElement::blend>},
    {"layer_tile_get_alpha", Get<&TileElement::alpha>},
    {"layer_tile_get_x", Get<&TileElement::x>},
    {"layer_tile_get_y", Get<&TileElement::y>},
    {"layer_tile_get_region", F_GetRegion},
    {"layer_tile_get_visible", Get<&TileElement::visible>},
};

}  // namespace

// Gives a view of the static table, not a copy, so the rows stay valid as long as the program
// runs.
std::span<const LayerBuiltinRow> TileBuiltins_Rows() { return kRows; }
