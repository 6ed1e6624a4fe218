/*
 * Binds script function names to their handlers through constant tables and registers them as one
 * category. Each row gives the script name, the handler and an argument count. Start-up also sets
 * the drawing colour and readies the matrix stack, so scripts find both in a known state. Shutdown
 * needs only the vertex formats released.
 */
#include "runner/gfx/gfx3d_builtins.h"

#include "runner/core/draw_state.h"
#include "runner/gfx/gfx3d_builtins_handlers.h"
#include "runner/core/builtin_table.h"
#include "runner/gfx/gpu_state_builtins.h"
#include "runner/gfx/matrix_functions.h"
#include "runner/gfx/vertex_format.h"
#include "runner/core/core_state.h"

namespace {

// clang-format off
constexpr BuiltinFunctionEntry kMatrixRows[] = {
    {"matrix_get", F_MatrixGet, 1},
    {"matrix_set", F_MatrixSet, 2},
    {"matrix_build_identity", F_MatrixBuildIdentity, 0},
    {"matrix_build", F_MatrixBuild, 9},
    {"matrix_build_lookat", F_MatrixBuildLookAt, 9},
    {"matrix_build_projection_ortho", F_MatrixBuildProjectionOrtho, 4},
    {"matrix_build_projection_perspective", F_MatrixBuildProjectionPerspective, 4},
    {"matrix_build_projection_perspective_fov", F_MatrixBuildProjectionPerspectiveFov, 4},
    {"matrix_multiply", F_MatrixMultiply, 2},
    {"matrix_transform_vertex", F_MatrixTransformVertex, 4},
    {"draw_texture_flush", F_DrawTextureFlush, 0},
    {"draw_flush", F_DrawFlush, 0},
};

// The handler reads an optional matrix although the registered count is 0 (counts are not checked).
constexpr BuiltinFunctionEntry kStackRows[] = {
    {"matrix_stack_push", F_MatrixStackPush, 0},
    {"matrix_stack_pop", F_MatrixStackPop, 0},
    {"matrix_stack_set", F_MatrixStackSet, 1},
    {"matrix_stack_clear", F_MatrixStackClear, 0},
    {"matrix_stack_top", F_MatrixStackTop, 0},
    {"matrix_stack_is_empty", F_MatrixStackIsEmpty, 0},
};

// These rows are registered last, after the gpu_* ones, so a row added to an earlier table moves
// all of them along.
constexpr BuiltinFunctionEntry kLightRows[] = {
    {"draw_light_define_ambient", F_DrawLightDefineAmbient, 1},
    {"draw_light_define_direction", F_DrawLightDefineDirection, 5},
    {"draw_light_define_point", F_DrawLightDefinePoint, 6},
    {"draw_light_enable", F_DrawLightEnable, 2},
    {"draw_set_lighting", F_DrawSetLighting, 1},
    {"draw_light_get_ambient", F_DrawLightGetAmbient, 0},
    {"draw_light_get", F_DrawLightGet, 1},
    {"draw_get_lighting", F_DrawGetLighting, 0},
};
// clang-format on

}  // namespace

// The order of the registering calls is part of the result, because a row's place in the table is
// its index: a new matrix row would shift the stack, gpu and light rows behind it. The colour and
// the matrix stack do not affect those indices.
void Graphics3DFunctions_Init() {
    Builtin_RegisterRows(kMatrixRows);
    Core_State().draw.colour = 0xFFFFFFFFu;
    Builtin_RegisterRows(kStackRows);
    GpuState_RegisterRows();
    Builtin_RegisterRows(kLightRows);
    MatrixStack_Init();
}

void Graphics3D_Finalise() { VertexFormat_DeleteAll(); }
