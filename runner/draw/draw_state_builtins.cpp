// The draw colour, alpha, circle precision, corner-id mode and the draw switches.
#include "runner/core/builtin_args.h"
#include "runner/core/rvalue.h"
#include "runner/draw/circle_table.h"
#include "runner/draw/draw_handlers.h"
#include "runner/draw/draw_state.h"
#include "runner/draw/draw_switches.h"

BUILTIN_HANDLER(F_DrawSetColor) { GR_Draw_SetColour(Arg_GetInt32(args, argc, 0)); }
// The state's word has the alpha in its top byte; the mask drops it, so 0x80FF0000 comes back as
// 0xFF0000 and the result does not change with the alpha.
BUILTIN_HANDLER(F_DrawGetColor) { RValue_AssignReal(result, GR_Draw_GetColour() & 0xFFFFFFu); }
BUILTIN_HANDLER(F_DrawSetAlpha) { GR_Draw_SetAlpha(Arg_GetFloat(args, argc, 0)); }
BUILTIN_HANDLER(F_DrawGetAlpha) { RValue_AssignReal(result, GR_Draw_GetAlpha()); }
BUILTIN_HANDLER(F_DrawSetCirclePrecision) { GR_Draw_SetCirclePrecision(Arg_GetInt32(args, argc, 0)); }
BUILTIN_HANDLER(F_DrawGetCirclePrecision) { RValue_AssignReal(result, GR_Draw_GetCirclePrecision()); }
// Only the flag changes here; the white quads of both modes are cached side by side, so the next
// quad asked for already follows the new mode.
BUILTIN_HANDLER(F_ShaderEnableCornerId) { GR_Draw_SetCornerIdMode(Arg_GetBool(args, argc, 0)); }

BUILTIN_HANDLER(F_DrawEnableDrawevent) { Draw_SetEventsEnabled(Arg_GetBool(args, argc, 0)); }
BUILTIN_HANDLER(F_DrawEnableSwfAa) { Draw_SetSwfAAEnabled(Arg_GetBool(args, argc, 0)); }
BUILTIN_HANDLER(F_DrawSetSwfAaLevel) { Draw_SetSwfAALevel(Arg_GetFloat(args, argc, 0)); }
BUILTIN_HANDLER(F_DrawGetSwfAaLevel) { RValue_AssignReal(result, Draw_SwfAALevel()); }

BUILTIN_HANDLER(F_DrawEnableSkeletonBlendmodes) {
    Draw_SetSkeletonBlendModesEnabled(Arg_GetBool(args, argc, 0));
    // The setters above leave result as they found it; this one assigns it on each call.
    RValue_AssignReal(result, -1);
}

BUILTIN_HANDLER(F_DrawGetEnableSkeletonBlendmodes) {
    // The switch goes out as a real, 1 or 0.
    RValue_AssignReal(result, Draw_SkeletonBlendModesEnabled() ? 1.0 : 0.0);
}
