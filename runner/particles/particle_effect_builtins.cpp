// effect_create_below, effect_create_above, effect_create_depth, effect_create_layer, effect_clear.
#include "runner/core/builtin_args.h"
#include "runner/layers/layer_manager.h"
#include "runner/layers/layer_records.h"
#include "runner/particles/particle_args.h"
#include "runner/particles/particle_builtins.h"
#include "runner/particles/particle_effects.h"
#include "runner/particles/particle_systems.h"

namespace {
// Kind, x, y, size and colour from argument `first` on.
void CreateFrom(int32_t system, const RValue* args, int argc, int first) {
    const int32_t kind = Arg_GetInt32(args, argc, first);
    const float x = Arg_GetFloat(args, argc, first + 1), y = Arg_GetFloat(args, argc, first + 2);
    const int32_t size = Arg_GetInt32(args, argc, first + 3), colour = Arg_GetInt32(args, argc, first + 4);
    // The speed factor is read at the moment of the call, so lives and speeds fit the rate the
    // game is running at now.
    Effect_Create(system, kind, x, y, size, colour, Effect_CurrentSpeedFactor());
}

// The layer's own effect system, made on the layer when it no longer exists.
int32_t LayerSystem(CRoomLayer* layer) {
    // The new index is stored on the layer, so later effects there share one system. It is made
    // non-persistent, unlike the below and above systems.
    if (!ParticleSystem_Exists(layer->effectSystem)) layer->effectSystem = ParticleSystem_CreateOnLayer(layer->id, false);
    return layer->effectSystem;
}
}  // namespace

namespace particle_builtins {

// No leading target argument here, so the kind is argument 0; the depth and layer forms start at
// argument 1.
BUILTIN_HANDLER(EffectCreateBelow) { CreateFrom(Effect_BelowSystem(), args, argc, 0); }
BUILTIN_HANDLER(EffectCreateAbove) { CreateFrom(Effect_AboveSystem(), args, argc, 0); }
BUILTIN_HANDLER(EffectCreateDepth) {
    const int32_t depth = Arg_GetInt32(args, argc, 0);
    RoomLayers* room = RoomLayerManager::GetTargetRoom();
    if (!room) return;
    CRoomLayer* layer = RoomLayerManager::GetLayerAtDepth(room, depth, true);
    // A depth with no layer gets a dynamic one, so the effect has a layer to be drawn on.
    if (!layer) layer = RoomLayerManager::AddDynamicLayer(room, depth);
    if (!layer) return;
    CreateFrom(LayerSystem(layer), args, argc, 1);
}
BUILTIN_HANDLER(EffectCreateLayer) {
    CRoomLayer* layer = ParticleArg_Layer(args, argc, 0);
    if (!layer) return;
    CreateFrom(LayerSystem(layer), args, argc, 1);
}
// Removes the particles but keeps the systems. Asking for a system makes it when missing, so this
// may create both. Effects in layer systems are not touched.
BUILTIN_HANDLER(EffectClear) {
    ParticleSystem_ClearParticles(Effect_BelowSystem());
    ParticleSystem_ClearParticles(Effect_AboveSystem());
}

}  // namespace particle_builtins
