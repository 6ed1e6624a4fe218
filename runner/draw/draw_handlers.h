#pragma once
// Handlers of the "Graphic.." built-ins that this runner implements (registered by
// Graphics_RegisterBuiltins).
class QBObjectBase;
struct RValue;

// Handlers use only some of the gate's arguments.
#define DRAW_HANDLER(name)                                                                             \
    void name([[maybe_unused]] RValue* result, [[maybe_unused]] QBObjectBase* self,                  \
              [[maybe_unused]] QBObjectBase* other, [[maybe_unused]] int argc, [[maybe_unused]] RValue* args)

// Switches and draw state (draw_state_builtins.cpp)
DRAW_HANDLER(F_DrawEnableDrawevent);
DRAW_HANDLER(F_DrawSetColor);
DRAW_HANDLER(F_DrawSetAlpha);
DRAW_HANDLER(F_DrawGetColor);
DRAW_HANDLER(F_DrawGetAlpha);
DRAW_HANDLER(F_DrawGetCirclePrecision);
DRAW_HANDLER(F_DrawSetCirclePrecision);
DRAW_HANDLER(F_ShaderEnableCornerId);
DRAW_HANDLER(F_DrawEnableSkeletonBlendmodes);
DRAW_HANDLER(F_DrawGetEnableSkeletonBlendmodes);
DRAW_HANDLER(F_DrawEnableSwfAa);
DRAW_HANDLER(F_DrawSetSwfAaLevel);
DRAW_HANDLER(F_DrawGetSwfAaLevel);

// Colours (colour_builtins.cpp)
DRAW_HANDLER(F_MakeColorRgb);
DRAW_HANDLER(F_MakeColorHsv);
DRAW_HANDLER(F_ColorGetRed);
DRAW_HANDLER(F_ColorGetGreen);
DRAW_HANDLER(F_ColorGetBlue);
DRAW_HANDLER(F_ColorGetHue);
DRAW_HANDLER(F_ColorGetSaturation);
DRAW_HANDLER(F_ColorGetValue);
DRAW_HANDLER(F_MergeColor);

// Reading pixels (getpixel_builtins.cpp)
DRAW_HANDLER(F_DrawGetpixel);
DRAW_HANDLER(F_DrawGetpixelExt);

// Clears (clear_builtins.cpp)
DRAW_HANDLER(F_DrawClear);
DRAW_HANDLER(F_DrawClearAlpha);
DRAW_HANDLER(F_DrawClearDepth);
DRAW_HANDLER(F_DrawClearStencil);
DRAW_HANDLER(F_DrawClearExt);

// Shapes (shape_builtins.cpp)
DRAW_HANDLER(F_DrawPoint);
DRAW_HANDLER(F_DrawLine);
DRAW_HANDLER(F_DrawLineWidth);
DRAW_HANDLER(F_DrawRectangle);
DRAW_HANDLER(F_DrawRoundrect);
DRAW_HANDLER(F_DrawRoundrectExt);
DRAW_HANDLER(F_DrawCircle);
DRAW_HANDLER(F_DrawEllipse);
DRAW_HANDLER(F_DrawArrow);
DRAW_HANDLER(F_DrawButton);
DRAW_HANDLER(F_DrawHealthbar);
DRAW_HANDLER(F_DrawPath);
DRAW_HANDLER(F_DrawPointColor);
DRAW_HANDLER(F_DrawLineColor);
DRAW_HANDLER(F_DrawLineWidthColor);
DRAW_HANDLER(F_DrawRectangleColor);
DRAW_HANDLER(F_DrawRoundrectColor);
DRAW_HANDLER(F_DrawRoundrectColorExt);
DRAW_HANDLER(F_DrawCircleColor);
DRAW_HANDLER(F_DrawEllipseColor);

// Triangles and user primitives (primitive_builtins.cpp)
DRAW_HANDLER(F_DrawTriangle);
DRAW_HANDLER(F_DrawTriangleColor);
DRAW_HANDLER(F_DrawPrimitiveBegin);
DRAW_HANDLER(F_DrawPrimitiveBeginTexture);
DRAW_HANDLER(F_DrawPrimitiveEnd);
DRAW_HANDLER(F_DrawVertex);
DRAW_HANDLER(F_DrawVertexColor);
DRAW_HANDLER(F_DrawVertexTexture);
DRAW_HANDLER(F_DrawVertexTextureColor);
