// The part_system_* and part_particles_* built-ins.
#include "runner/core/builtin_args.h"
#include "runner/core/ref_types.h"
#include "runner/core/runtime_errors.h"
#include "runner/gfx/matrix.h"
#include "runner/layers/layer_builtins_args.h"
#include "runner/particles/particle_args.h"
#include "runner/particles/particle_builtins.h"
#include "runner/particles/particle_draw.h"
#include "runner/particles/particle_emitters.h"
#include "runner/particles/particle_system_assets.h"
#include "runner/particles/particle_systems.h"
#include "runner/particles/particle_update.h"

namespace {

// Bare wrapper for handlers whose argument 0 is a system. Where more arguments follow, its result
// goes into a local first: C++ leaves the order in which call arguments are evaluated open, and
// the local makes sure the handle is checked before the rest are read.
int32_t Ps(int argc, RValue* args) { return ParticleArg_System(args, argc, 0); }

// An asset argument that must name an asset, else a runtime error.
const CParticleSystemAsset* AssetArg(const RValue* args, int argc, int i) {
    // The index is looked up in the asset table, and a null from there raises the error and is
    // still returned, so callers test the pointer before using it.
    const int32_t index = int32_t(Arg_GetRefRaw(args, argc, i, kRefTypeParticleAsset, false));
    const CParticleSystemAsset* asset = ParticleSystemAsset_Get(index);
    if (!asset) Error_Raise("%s particle system resource %d does not exist", Builtin_CurrentName(), index);
    return asset;
}
}  // namespace

namespace particle_builtins {

BUILTIN_HANDLER(SystemCreate) {
    if (argc > 0) {
        // Layer -1 and persistent true match the call without arguments below, so the asset only
        // changes what the new system contains.
        if (const CParticleSystemAsset* asset = AssetArg(args, argc, 0))
            ParticleResult_Ref(result, kRefTypeParticleSystem, asset->CreateInstance(-1, true, nullptr));
        // This also covers a bad asset: no empty system is made in its place.
        return;
    }
    ParticleResult_Ref(result, kRefTypeParticleSystem, ParticleSystem_CreateOnLayer(-1, true));
}
// ParticleSystem_Destroy returns at once when the index names no system, so destroying an empty
// slot has no effect.
BUILTIN_HANDLER(SystemDestroy) { ParticleSystem_Destroy(ParticleArg_SystemUnchecked(args, argc, 0)); }
BUILTIN_HANDLER(SystemExists) {
    ParticleResult_Real(result, ParticleSystem_Exists(ParticleArg_Quiet(args, argc, 0, kRefTypeParticleSystem)) ? 1 : 0);
}
// The system lives on after this, so it asks for reattachment; ParticleSystem_Destroy clears with
// false because it gives up the element anyway.
BUILTIN_HANDLER(SystemClear) { ParticleSystem_Clear(Ps(argc, args), true); }
BUILTIN_HANDLER(SystemDrawOrder) {
    const int32_t ps = Ps(argc, args);
    ParticleSystem_SetDrawOrder(ps, Arg_GetBool(args, argc, 1));
}
BUILTIN_HANDLER(SystemDepth) {
    const int32_t ps = Ps(argc, args);
    // Only stores the depth and queues the system. The layer element moves when
    // ParticleSystem_ApplyPendingDepths runs, so ParticleSystem_GetLayer still gives the old layer
    // until then.
    ParticleSystem_SetDepth(ps, Arg_GetFloat(args, argc, 1));
}
BUILTIN_HANDLER(SystemColour) {
    const int32_t ps = Ps(argc, args);
    ParticleSystem_SetColour(ps, Arg_GetInt32(args, argc, 1), Arg_GetFloat(args, argc, 2));
}
BUILTIN_HANDLER(SystemPosition) {
    const int32_t ps = Ps(argc, args);
    ParticleSystem_SetPosition(ps, Arg_GetFloat(args, argc, 1), Arg_GetFloat(args, argc, 2));
}
BUILTIN_HANDLER(SystemAngle) {
    const int32_t ps = Ps(argc, args);
    ParticleSystem_SetAngle(ps, Arg_GetFloat(args, argc, 1));
}
BUILTIN_HANDLER(SystemAutomaticUpdate) {
    const int32_t ps = Ps(argc, args);
    ParticleSystem_SetAutoUpdate(ps, Arg_GetBool(args, argc, 1));
}
BUILTIN_HANDLER(SystemAutomaticDraw) {
    const int32_t ps = Ps(argc, args);
    ParticleSystem_SetAutoDraw(ps, Arg_GetBool(args, argc, 1));
}
BUILTIN_HANDLER(SystemUpdate) { ParticleSystem_Update(Ps(argc, args)); }
BUILTIN_HANDLER(SystemDrawit) {
    const int32_t ps = Ps(argc, args);
    const CParticleSystem* s = ParticleSystem_Get(ps);
    // The position and angle are read straight from the record below, so this handler needs its
    // own null test, which the setters do for themselves.
    if (!s) return;
    Matrix kept;
    // The current matrix is put back after the draw; without that, whatever is drawn next would be
    // turned too.
    GR_Matrix_Get(2, &kept);
    // A turn by the system's angle about its position.
    Matrix m;
    Matrix_BuildRotationZ(&m, s->angle);
    // This offset keeps the system's position fixed under the turn. For a half turn m[0] and m[5]
    // are -1, and m[1] and m[4] are 0; position (10, 20) then gives the offset (20, 40), and the
    // point (10, 20) maps to (-10 + 20, -20 + 40), which is (10, 20) again.
    m.m[12] = -s->x * m.m[0] - s->y * m.m[4] + s->x;
    m.m[13] = -s->x * m.m[1] - s->y * m.m[5] + s->y;
    // Replaces the kept matrix and is not multiplied with it, so a transform set by the caller
    // does not add to the turn.
    GR_Matrix_Set(2, m);
    ParticleSystem_SetMatrix(ps, m.m);
    ParticleSystem_Draw(ps, 0xFFFFFF, 1);
    GR_Matrix_Set(2, kept);
}
BUILTIN_HANDLER(SystemCreateLayer) {
    CRoomLayer* layer = ParticleArg_Layer(args, argc, 0);
    if (!layer) return;
    // A missing argument is not read and counts as false, so unlike SystemCreate the system is
    // marked for destruction at the room's end by default.
    const bool persistent = argc >= 2 && Arg_GetBool(args, argc, 1);
    if (argc >= 3) {
        // The asset is the third argument, so a caller who wants one must also pass the
        // persistence flag.
        if (const CParticleSystemAsset* asset = AssetArg(args, argc, 2))
            ParticleResult_Ref(result, kRefTypeParticleSystem, asset->CreateInstance(layer->id, persistent, nullptr));
        return;
    }
    ParticleResult_Ref(result, kRefTypeParticleSystem, ParticleSystem_CreateOnLayer(layer->id, persistent));
}
BUILTIN_HANDLER(SystemGetLayer) {
    const int32_t ps = Ps(argc, args);
    ParticleResult_Real(result, ParticleSystem_GetLayer(ps));
}
BUILTIN_HANDLER(SystemLayer) {
    const int32_t ps = Ps(argc, args);
    RoomLayers* room = RoomLayerManager::GetTargetRoom();
    CRoomLayer* layer = Layer_FromArgument(room, args, argc, 1);
    // With no layer found, -1 is passed on, and ParticleSystem_SetLayer places the system by its
    // stored depth.
    ParticleSystem_SetLayer(ps, layer ? layer->id : -1);
}
BUILTIN_HANDLER(SystemGlobalSpace) {
    const int32_t ps = Ps(argc, args);
    ParticleSystem_SetGlobalSpace(ps, Arg_GetBool(args, argc, 1));
}

BUILTIN_HANDLER(ParticlesCreate) {
    const int32_t ps = Ps(argc, args);
    const float x = Arg_GetFloat(args, argc, 1), y = Arg_GetFloat(args, argc, 2);
    const int32_t pt = ParticleArg_Type(args, argc, 3);
    ParticleSystem_CreateParticlesAt(ps, x, y, pt, Arg_GetInt32(args, argc, 4));
}
BUILTIN_HANDLER(ParticlesCreateColour) {
    const int32_t ps = Ps(argc, args);
    const float x = Arg_GetFloat(args, argc, 1), y = Arg_GetFloat(args, argc, 2);
    const int32_t pt = ParticleArg_Type(args, argc, 3);
    const int32_t colour = Arg_GetInt32(args, argc, 4);
    // The colour sits before the number, so the number is argument 5 here and argument 4 in
    // ParticlesCreate.
    ParticleSystem_CreateParticlesColour(ps, x, y, pt, colour, Arg_GetInt32(args, argc, 5));
}
BUILTIN_HANDLER(ParticlesBurst) {
    const int32_t ps = Ps(argc, args);
    const float x = Arg_GetFloat(args, argc, 1), y = Arg_GetFloat(args, argc, 2);
    if (const CParticleSystemAsset* asset = AssetArg(args, argc, 3)) ParticleSystem_BurstAsset(ps, x, y, asset->id);
}
// Emitters and settings stay, unlike SystemClear, which frees the emitters and resets the fields.
BUILTIN_HANDLER(ParticlesClear) { ParticleSystem_ClearParticles(Ps(argc, args)); }
BUILTIN_HANDLER(ParticlesCount) { ParticleResult_Real(result, ParticleSystem_ParticleCount(Ps(argc, args))); }

}  // namespace particle_builtins
