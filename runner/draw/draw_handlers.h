/*
 * Declares the handlers through which scripts reach the drawing code, grouped by the source that
 * defines each group. The same BUILTIN_HANDLER macro heads the declaration here and the definition
 * there, so the signature is stated once and both sides follow it. The draw-state handlers read
 * their arguments by position from args and argc, hand them to the draw state or the switches, and
 * write a result where they have one to give.
 */
#pragma once
// Handlers of the "Graphic.." built-ins that this runner implements (registered by
// Graphics_RegisterBuiltins).
#include "runner/core/builtin_table.h"

// Switches and draw state (draw_state_builtins.cpp)
BUILTIN_HANDLER(F_DrawEnableDrawevent);
// Leaves the alpha alone, so colour and alpha can be set in either order: 0xFF0000 set under alpha
// byte 0x80 gives the word 0x80FF0000.
BUILTIN_HANDLER(F_DrawSetColor);
// The alpha is kept as the top byte of the colour word, not as a float, so what F_DrawGetAlpha
// reads back can differ slightly from what was set.
BUILTIN_HANDLER(F_DrawSetAlpha);
BUILTIN_HANDLER(F_DrawGetColor);
BUILTIN_HANDLER(F_DrawGetAlpha);
BUILTIN_HANDLER(F_DrawGetCirclePrecision);
BUILTIN_HANDLER(F_DrawSetCirclePrecision);
// While on, the quad maker's colours differ from corner to corner in the lowest red and blue bits,
// so a tint can be slightly off the one asked for.
BUILTIN_HANDLER(F_ShaderEnableCornerId);
// Gives -1 as its result whatever the argument; the switch itself is read with
// F_DrawGetEnableSkeletonBlendmodes.
BUILTIN_HANDLER(F_DrawEnableSkeletonBlendmodes);
BUILTIN_HANDLER(F_DrawGetEnableSkeletonBlendmodes);
// The switch and the level are stored apart, so turning anti-aliasing off and on again keeps the
// level.
BUILTIN_HANDLER(F_DrawEnableSwfAa);
// Levels outside 0..1 are pulled to the nearer end, so F_DrawGetSwfAaLevel can return another
// value than the one passed.
BUILTIN_HANDLER(F_DrawSetSwfAaLevel);
BUILTIN_HANDLER(F_DrawGetSwfAaLevel);

// Colours (colour_builtins.cpp)
BUILTIN_HANDLER(F_MakeColorRgb);
BUILTIN_HANDLER(F_MakeColorHsv);
BUILTIN_HANDLER(F_ColorGetRed);
BUILTIN_HANDLER(F_ColorGetGreen);
BUILTIN_HANDLER(F_ColorGetBlue);
BUILTIN_HANDLER(F_ColorGetHue);
BUILTIN_HANDLER(F_ColorGetSaturation);
BUILTIN_HANDLER(F_ColorGetValue);
BUILTIN_HANDLER(F_MergeColor);

// Reading pixels (getpixel_builtins.cpp)
BUILTIN_HANDLER(F_DrawGetpixel);
BUILTIN_HANDLER(F_DrawGetpixelExt);

// Clears (clear_builtins.cpp)
BUILTIN_HANDLER(F_DrawClear);
BUILTIN_HANDLER(F_DrawClearAlpha);
BUILTIN_HANDLER(F_DrawClearDepth);
BUILTIN_HANDLER(F_DrawClearStencil);
BUILTIN_HANDLER(F_DrawClearExt);

// Shapes (shape_builtins.cpp)
BUILTIN_HANDLER(F_DrawPoint);
BUILTIN_HANDLER(F_DrawLine);
BUILTIN_HANDLER(F_DrawLineWidth);
BUILTIN_HANDLER(F_DrawRectangle);
BUILTIN_HANDLER(F_DrawRoundrect);
BUILTIN_HANDLER(F_DrawRoundrectExt);
BUILTIN_HANDLER(F_DrawCircle);
BUILTIN_HANDLER(F_DrawEllipse);
BUILTIN_HANDLER(F_DrawArrow);
BUILTIN_HANDLER(F_DrawButton);
BUILTIN_HANDLER(F_DrawHealthbar);
BUILTIN_HANDLER(F_DrawPath);
BUILTIN_HANDLER(F_DrawPointColor);
BUILTIN_HANDLER(F_DrawLineColor);
BUILTIN_HANDLER(F_DrawLineWidthColor);
BUILTIN_HANDLER(F_DrawRectangleColor);
BUILTIN_HANDLER(F_DrawRoundrectColor);
BUILTIN_HANDLER(F_DrawRoundrectColorExt);
BUILTIN_HANDLER(F_DrawCircleColor);
BUILTIN_HANDLER(F_DrawEllipseColor);

// Triangles and user primitives (primitive_builtins.cpp)
BUILTIN_HANDLER(F_DrawTriangle);
BUILTIN_HANDLER(F_DrawTriangleColor);
BUILTIN_HANDLER(F_DrawPrimitiveBegin);
BUILTIN_HANDLER(F_DrawPrimitiveBeginTexture);
BUILTIN_HANDLER(F_DrawPrimitiveEnd);
BUILTIN_HANDLER(F_DrawVertex);
BUILTIN_HANDLER(F_DrawVertexColor);
BUILTIN_HANDLER(F_DrawVertexTexture);
BUILTIN_HANDLER(F_DrawVertexTextureColor);

// Surfaces (surface_builtins.cpp)
BUILTIN_HANDLER(F_SurfaceCreate);
BUILTIN_HANDLER(F_SurfaceCreateExt);
BUILTIN_HANDLER(F_SurfaceFormatIsSupported);
BUILTIN_HANDLER(F_SurfaceGetFormat);
BUILTIN_HANDLER(F_SurfaceResize);
BUILTIN_HANDLER(F_SurfaceFree);
BUILTIN_HANDLER(F_SurfaceExists);
BUILTIN_HANDLER(F_SurfaceGetWidth);
BUILTIN_HANDLER(F_SurfaceGetHeight);
BUILTIN_HANDLER(F_SurfaceGetTexture);
BUILTIN_HANDLER(F_SurfaceGetTextureDepth);
BUILTIN_HANDLER(F_SurfaceGetTarget);
BUILTIN_HANDLER(F_SurfaceGetTargetDepth);
BUILTIN_HANDLER(F_SurfaceSetTarget);
BUILTIN_HANDLER(F_SurfaceGetTargetExt);
BUILTIN_HANDLER(F_SurfaceSetTargetExt);
BUILTIN_HANDLER(F_SurfaceResetTarget);
BUILTIN_HANDLER(F_SurfaceDepthDisable);
BUILTIN_HANDLER(F_SurfaceGetDepthDisable);
BUILTIN_HANDLER(F_SurfaceHasDepth);
BUILTIN_HANDLER(F_SurfaceSave);
BUILTIN_HANDLER(F_SurfaceSavePart);
BUILTIN_HANDLER(F_SurfaceGetpixel);
BUILTIN_HANDLER(F_SurfaceGetpixelExt);
BUILTIN_HANDLER(F_SurfaceCopy);
BUILTIN_HANDLER(F_SurfaceCopyPart);

// Text (text_builtins.cpp)
BUILTIN_HANDLER(F_DrawGetFont);
BUILTIN_HANDLER(F_DrawSetFont);
BUILTIN_HANDLER(F_DrawGetHalign);
BUILTIN_HANDLER(F_DrawSetHalign);
BUILTIN_HANDLER(F_DrawGetValign);
BUILTIN_HANDLER(F_DrawSetValign);
BUILTIN_HANDLER(F_StringWidth);
BUILTIN_HANDLER(F_StringHeight);
BUILTIN_HANDLER(F_StringWidthExt);
BUILTIN_HANDLER(F_StringHeightExt);
BUILTIN_HANDLER(F_DrawText);
BUILTIN_HANDLER(F_DrawTextExt);
BUILTIN_HANDLER(F_DrawTextColour);
BUILTIN_HANDLER(F_DrawTextExtColour);
BUILTIN_HANDLER(F_DrawTextTransformed);
BUILTIN_HANDLER(F_DrawTextExtTransformed);
BUILTIN_HANDLER(F_DrawTextTransformedColour);
BUILTIN_HANDLER(F_DrawTextExtTransformedColour);
