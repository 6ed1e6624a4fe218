// The background-element built-ins: a sprite drawn plain, tiled or stretched behind a layer.
#include <cmath>

#include "runner/core/memory_manager.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/sprite_facts.h"
#include "runner/layers/layer_builtins_fields.h"
#include "runner/layers/layer_pools.h"

using namespace RoomLayerManager;

namespace {

// Null means that the id gave no background element in the target room, or that the element has no
// settings. Callers have to test for it before touching a field.
BackgroundSettings* Settings(int32_t id) {
    auto* e = LayerArgs_ElementAs<BackgroundElement>(GetTargetRoom(), id, eLayerElement_Background);
    return e ? e->settings : nullptr;
}

// The field is a template argument, so a table row such as Set<&BackgroundSettings::alpha> is a
// complete handler of its own. Settings is passed along as the lookup.
template <auto Field, int Result = -1>
constexpr BuiltinHandler Set = LayerField_Set<BackgroundSettings, Settings, Field, Result>;
// Missing has no default, so every row has to choose its own: 1 for visible and the scales, -1 for
// the sprite and the image index, 0 for the rest.
template <auto Field, int Missing>
constexpr BuiltinHandler Get = LayerField_Get<BackgroundSettings, Settings, Field, Missing>;

BUILTIN_HANDLER(F_Create) {
    // The failure value is stored first, so each early return below leaves -1 as the result.
    LayerResult_Real(result, -1);
    if (!LayerArgs_Count(argc, 2)) return;
    RoomLayers* room = GetTargetRoom();
    CRoomLayer* layer = LayerArgs_LayerOrRaise(room, args, argc, "layer_background_create() - could not find specified layer in current room");
    if (!layer) return;
    // The element is taken from the pool only after the layer has been found, so a call with a bad
    // layer takes nothing.
    auto* element = ElementPool_TakeAs<BackgroundElement>(eLayerElement_Background);
    // The allocation is raw memory; the assignment that follows gives every field its default
    // before the ones that differ are set.
    auto* s = static_cast<BackgroundSettings*>(VH_ALLOC(sizeof(BackgroundSettings)));
    *s = BackgroundSettings{};
    s->visible = true;
    s->spriteIndex = Arg_GetInt32(args, argc, 1);
    s->xScale = s->yScale = 1;
    // As an integer, -1 has every bit set, which is why the getter row for blend uses the unsigned
    // variant.
    s->blend = -1;
    s->alpha = 1;
    s->imageSpeed = 1;
    element->settings = s;
    // The settings are already attached when the element joins the layer, so the layer does not
    // receive a half-built background. The value returned here replaces the -1.
    LayerResult_Real(result, LayerArgs_AddElement(room, layer, element));
}

BUILTIN_HANDLER(F_Exists) {
    // Starting from 0 rather than -1 makes a call with a wrong argument count read as "does not
    // exist".
    LayerResult_Real(result, 0);
    if (!LayerArgs_Count(argc, 2)) return;
    LayerResult_Real(result, LayerArgs_ElementOfKindOnLayer(GetTargetRoom(), args, argc, eLayerElement_Background) ? 1 : 0);
}

// The room data names a layer's own background after the layer.
BUILTIN_HANDLER(F_GetId) {
    LayerResult_Real(result, -1);
    if (!LayerArgs_Count(argc, 1)) return;
    const CRoomLayer* layer = Layer_FromArgument(GetTargetRoom(), args, argc, 0);
    // Without a name there is nothing to search the layer's elements for, so the result stays -1.
    if (!layer || !layer->name) return;
    const CRoomLayerElement* e = LayerArgs_NamedOnLayer(layer, layer->name);
    // Another kind of element may carry the layer's name, so the kind is checked before its id is
    // given out.
    if (e && e->kind == eLayerElement_Background) LayerResult_Real(result, e->id);
}

// One handler for both names, so both report under the older one.
BUILTIN_HANDLER(F_Sprite) {
    // The result stays -1 even when the sprite is changed, so a script cannot read success from
    // it.
    LayerResult_Real(result, -1);
    if (!LayerArgs_Count(argc, 2, "layer_background_sprite() - wrong number of arguments")) return;
    // An id without background settings is ignored silently. Only the sprite index changes; the
    // image index keeps its value even if the new sprite has fewer frames.
    if (BackgroundSettings* s = Settings(Arg_GetInt32(args, argc, 0))) s->spriteIndex = Arg_GetInt32(args, argc, 1);
}

// Wrapped into the sprite's frames, so a negative index counts back from the last frame.
BUILTIN_HANDLER(F_Index) {
    LayerResult_Real(result, -1);
    if (!LayerArgs_Count(argc, 2)) return;
    BackgroundSettings* s = Settings(Arg_GetInt32(args, argc, 0));
    if (!s) return;
    const float index = Arg_GetFloat(args, argc, 1);
    const float n = float(Sprite_GetFrameCount(s->spriteIndex));
    // With 4 frames, -1 gives -1, then 3, and is stored as 3; 9.5 gives 1.5, then 5.5, then 1.5
    // again. The outer fmod matters for values like -4, where adding n gives 4, one past the last
    // frame, and it brings that to 0. Without frames the index is stored as given, since fmod by 0
    // yields NaN.
    s->imageIndex = n <= 0 || (index >= 0 && index < n) ? index : std::fmod(std::fmod(index, n) + n, n);
}

// The rows list no argument counts, so the handlers written above each check theirs through
// LayerArgs_Count.
const LayerBuiltinRow kRows[] = {
    {"layer_background_get_id", F_GetId},
    {"layer_background_exists", F_Exists},
    {"layer_background_create", F_Create},
    {"layer_background_destroy", LayerBuiltin_DestroyElement},
    {"layer_background_visible", Set<&BackgroundSettings::visible>},
    {"layer_background_htiled", Set<&BackgroundSettings::tileH>},
    {"layer_background_vtiled", Set<&BackgroundSettings::tileV>},
    {"layer_background_xscale", Set<&BackgroundSettings::xScale>},
    {"layer_background_yscale", Set<&BackgroundSettings::yScale>},
    {"layer_background_stretch", Set<&BackgroundSettings::stretch>},
    {"layer_background_blend", Set<&BackgroundSettings::blend>},
    {"layer_background_alpha", Set<&BackgroundSettings::alpha>},
    {"layer_background_index", F_Index},
    {"layer_background_speed", Set<&BackgroundSettings::imageSpeed>},
    {"layer_background_sprite", F_Sprite},
    {"layer_background_change", F_Sprite},
    {"layer_background_get_visible", Get<&BackgroundSettings::visible, 1>},
    {"layer_background_get_sprite", Get<&BackgroundSettings::spriteIndex, -1>},
    {"layer_background_get_htiled", Get<&BackgroundSettings::tileH, 0>},
    {"layer_background_get_vtiled", Get<&BackgroundSettings::tileV, 0>},
    {"layer_background_get_xscale", Get<&BackgroundSettings::xScale, 1>},
    {"layer_background_get_yscale", Get<&BackgroundSettings::yScale, 1>},
    {"layer_background_get_stretch", Get<&BackgroundSettings::stretch, 0>},
    {"layer_background_get_blend", LayerField_GetUnsigned<BackgroundSettings, Settings, &BackgroundSettings::blend, 0>},
    {"layer_background_get_alpha", Get<&BackgroundSettings::alpha, 0>},
    {"layer_background_get_index", Get<&BackgroundSettings::imageIndex, -1>},
    {"layer_background_get_speed", Get<&BackgroundSettings::imageSpeed, 0>},
};

}  // namespace

// The span points into a table with static lifetime, so the caller may keep it.
std::span<const LayerBuiltinRow> BackgroundBuiltins_Rows() { return kRows; }
