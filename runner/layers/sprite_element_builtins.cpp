// The sprite-element built-ins: an animated sprite on a layer without an instance behind it.
#include "runner/core/runtime_errors.h"
#include "runner/layers/layer_builtins_fields.h"
#include "runner/layers/layer_pools.h"
#include "runner/layers/sequence_instances.h"

using namespace RoomLayerManager;

namespace {

// Held as a constant so that it can be a template argument of Set and Get and also be called
// directly, as F_Index does.
constexpr auto Find = LayerField_Element<SpriteElement, eLayerElement_Sprite>;
template <auto Field>
constexpr BuiltinHandler Set = LayerField_Set<SpriteElement, Find, Field>;
// Rows choose Missing per field, for example 1 for the scales and 0 for the position; none of them
// overrides WrongCount.
template <auto Field, int Missing, int WrongCount = -1>
constexpr BuiltinHandler Get = LayerField_Get<SpriteElement, Find, Field, Missing, WrongCount>;

// The result starts at -1 so that each early return already has its answer. The layer is resolved
// before the pool is touched, so a failed lookup never leaves a taken element without a layer.
BUILTIN_HANDLER(F_Create) {
    LayerResult_Real(result, -1);
    if (!LayerArgs_Count(argc, 4)) return;
    RoomLayers* room = GetTargetRoom();
    CRoomLayer* layer = LayerArgs_LayerOrRaise(room, args, argc, "layer_sprite_create() - could not find specified layer in current room\n");
    if (!layer) return;
    auto* e = ElementPool_TakeAs<SpriteElement>(eLayerElement_Sprite);
    // Script order is layer, x, y, sprite, so the sprite comes from argument 3. Fields not set
    // here keep what the pool handed out.
    e->spriteIndex = Arg_GetInt32(args, argc, 3);
    e->x = Arg_GetFloat(args, argc, 1);
    e->y = Arg_GetFloat(args, argc, 2);
    LayerResult_Real(result, LayerArgs_AddElement(room, layer, e));
}

BUILTIN_HANDLER(F_Exists) {
    LayerResult_Real(result, 0);
    if (!LayerArgs_Count(argc, 2)) return;
    LayerResult_Real(result, LayerArgs_ElementOfKindOnLayer(GetTargetRoom(), args, argc, eLayerElement_Sprite) ? 1 : 0);
}

// The name lookup does not filter by kind, so the kind is tested afterwards: a name that leads to
// a text or tile element answers -1.
BUILTIN_HANDLER(F_GetId) {
    LayerResult_Real(result, -1);
    if (!LayerArgs_Count(argc, 2)) return;
    const CRoomLayer* layer = Layer_FromArgument(GetTargetRoom(), args, argc, 0);
    const CRoomLayerElement* e = LayerArgs_NamedOnLayer(layer, Arg_GetString(args, argc, 1));
    if (e && e->kind == eLayerElement_Sprite) LayerResult_Real(result, e->id);
}

// An ordinary sprite's index is stored as given and the next update wraps it once; a sprite playing
// its own sequence wraps it at once and moves the sequence position to it.
BUILTIN_HANDLER(F_Index) {
    LayerResult_Real(result, 0);
    if (!LayerArgs_Count(argc, 2)) return;
    SpriteElement* e = Find(Arg_GetInt32(args, argc, 0));
    if (!e) return;
    const float index = Arg_GetFloat(args, argc, 1);
    // False covers both an ordinary sprite and no installed hook. In either case an index of 7.5
    // is stored as 7.5, fraction included; when the hook answers true, imageIndex is not written
    // here.
    if (!LayerSequences::SetSpriteIndex(e, index)) e->imageIndex = index;
}

// Binds script names to handlers. Plain fields need only a Set or Get row; a handler is written
// out where more than one field or a lookup is involved. Blend is the one field read through the
// unsigned getter.
const LayerBuiltinRow kRows[] = {
    {"layer_sprite_get_id", F_GetId},
    {"layer_sprite_exists", F_Exists},
    {"layer_sprite_create", F_Create},
    {"layer_sprite_destroy", LayerBuiltin_DestroyElement},
    {"layer_sprite_change", Set<&SpriteElement::spriteIndex>},
    {"layer_sprite_index", F_Index},
    {"layer_sprite_speed", Set<&SpriteElement::imageSpeed>},
    {"layer_sprite_xscale", Set<&SpriteElement::xScale>},
    {"layer_sprite_yscale", Set<&SpriteElement::yScale>},
    {"layer_sprite_angle", Set<&SpriteElement::angle>},
    {"layer_sprite_blend", Set<&SpriteElement::blend>},
    {"layer_sprite_alpha", Set<&SpriteElement::alpha>},
    {"layer_sprite_x", Set<&SpriteElement::x>},
    {"layer_sprite_y", Set<&SpriteElement::y>},
    {"layer_sprite_get_sprite", Get<&SpriteElement::spriteIndex, -1>},
    {"layer_sprite_get_index", Get<&SpriteElement::imageIndex, -1>},
    {"layer_sprite_get_speed", Get<&SpriteElement::imageSpeed, 0>},
    {"layer_sprite_get_xscale", Get<&SpriteElement::xScale, 1>},
    {"layer_sprite_get_yscale", Get<&SpriteElement::yScale, 1>},
    {"layer_sprite_get_angle", Get<&SpriteElement::angle, 0>},
    {"layer_sprite_get_blend", LayerField_GetUnsigned<SpriteElement, Find, &SpriteElement::blend, 0>},
    {"layer_sprite_get_alpha", Get<&SpriteElement::alpha, 0>},
    {"layer_sprite_get_x", Get<&SpriteElement::x, 0>},
    {"layer_sprite_get_y", Get<&SpriteElement::y, 0>},
};

}  // namespace

// The span views a table with static storage, so it stays valid for the whole run and nothing is
// copied.
std::span<const LayerBuiltinRow> SpriteElementBuiltins_Rows() { return kRows; }
