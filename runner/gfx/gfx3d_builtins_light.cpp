// The light built-ins and draw_flush / draw_texture_flush. Indices and colours are read as int32,
// coordinates and ranges as 32-bit floats, switches as booleans.
#include "runner/core/debug/event_messages.h"
#include "runner/core/rvalue_real_array.h"
#include "runner/core/builtin_args.h"
#include "runner/gfx/surface_hooks.h"
#include "runner/core/rvalue.h"
#include "runner/gfx/batcher.h"
#include "runner/gfx/texture_device.h"
#include "runner/gfx/gfx3d_builtins_handlers.h"
#include "runner/gfx/gfx3d_builtins_values.h"
#include "runner/gfx/light.h"

GFX3D_HANDLER(F_DrawLightDefineAmbient) { LightFn_DefineAmbient(static_cast<uint32_t>(Arg_GetInt32(args, argc, 0))); }

GFX3D_HANDLER(F_DrawLightDefineDirection) {
    const int32_t index = Arg_GetInt32(args, argc, 0);
    const float dx = Arg_GetFloat(args, argc, 1), dy = Arg_GetFloat(args, argc, 2), dz = Arg_GetFloat(args, argc, 3);
    LightFn_DefineDirection(index, dx, dy, dz, Arg_GetInt32(args, argc, 4));
}

GFX3D_HANDLER(F_DrawLightDefinePoint) {
    const int32_t index = Arg_GetInt32(args, argc, 0);
    const float x = Arg_GetFloat(args, argc, 1), y = Arg_GetFloat(args, argc, 2), z = Arg_GetFloat(args, argc, 3);
    const float range = Arg_GetFloat(args, argc, 4);
    LightFn_DefinePoint(index, x, y, z, range, Arg_GetInt32(args, argc, 5));
}

GFX3D_HANDLER(F_DrawLightEnable) {
    const int32_t index = Arg_GetInt32(args, argc, 0);
    LightFn_Enable(index, Arg_GetBool(args, argc, 1));
}

GFX3D_HANDLER(F_DrawSetLighting) { LightFn_SetLighting(Arg_GetBool(args, argc, 0)); }

GFX3D_HANDLER(F_DrawLightGetAmbient) { RValue_AssignReal(result, static_cast<double>(LightFn_GetAmbient())); }

GFX3D_HANDLER(F_DrawLightGet) {
    // The index is read only when given, so a wrong count gets its own message.
    const int32_t index = argc >= 1 ? Arg_GetInt32(args, argc, 0) : 0;
    double values[7];
    if (LightFn_Get(argc, index, values)) RValue_MakeRealArray(result, values, 7);
}

GFX3D_HANDLER(F_DrawGetLighting) { RValue_AssignReal(result, LightFn_GetLighting() ? 1.0 : 0.0); }

GFX3D_HANDLER(F_DrawFlush) {
    VertexBuilder_Flush();
    RValue_AssignReal(result, 0.0);
}

// Textures that are not kept resident drop their device objects and make them again when next
// drawn. There is no debugger event list in this runner, so no "Flushed all textures" event.
GFX3D_HANDLER(F_DrawTextureFlush) {
    VertexBuilder_Flush();
    GR_D3D_UnloadAllTextures(false);
    Debug_AddEventMessage(kEventMessageSurface, "Flushed all textures");
    RValue_AssignReal(result, 0.0);
}
