/*
 * Declares the handlers so that the registration tables can name functions whose bodies live in
 * the matrix and light sources.
 */
#pragma once
// Handlers of the "3D.." built-ins that this runner implements (registered by
// Graphics3DFunctions_Init).
#include "runner/core/builtin_table.h"

// The same macro heads the declarations here and the definitions, so both share one signature;
// bodies rely on the names args, argc and result it supplies.
#define GFX3D_HANDLER(name) BUILTIN_HANDLER(name)

GFX3D_HANDLER(F_MatrixGet);
GFX3D_HANDLER(F_MatrixSet);
GFX3D_HANDLER(F_MatrixBuildIdentity);
GFX3D_HANDLER(F_MatrixBuild);
GFX3D_HANDLER(F_MatrixBuildLookAt);
GFX3D_HANDLER(F_MatrixBuildProjectionOrtho);
GFX3D_HANDLER(F_MatrixBuildProjectionPerspective);
GFX3D_HANDLER(F_MatrixBuildProjectionPerspectiveFov);
GFX3D_HANDLER(F_MatrixMultiply);
GFX3D_HANDLER(F_MatrixTransformVertex);
GFX3D_HANDLER(F_MatrixStackPush);
GFX3D_HANDLER(F_MatrixStackPop);
GFX3D_HANDLER(F_MatrixStackSet);
GFX3D_HANDLER(F_MatrixStackClear);
GFX3D_HANDLER(F_MatrixStackTop);
GFX3D_HANDLER(F_MatrixStackIsEmpty);

// Both flushes send out batched vertices first; the texture one then unloads textures.
GFX3D_HANDLER(F_DrawTextureFlush);
GFX3D_HANDLER(F_DrawFlush);

GFX3D_HANDLER(F_DrawLightDefineAmbient);
GFX3D_HANDLER(F_DrawLightDefineDirection);
GFX3D_HANDLER(F_DrawLightDefinePoint);
GFX3D_HANDLER(F_DrawLightEnable);
GFX3D_HANDLER(F_DrawSetLighting);
GFX3D_HANDLER(F_DrawLightGetAmbient);
GFX3D_HANDLER(F_DrawLightGet);
GFX3D_HANDLER(F_DrawGetLighting);
