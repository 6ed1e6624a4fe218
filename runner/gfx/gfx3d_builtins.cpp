#include "runner/gfx/gfx3d_builtins.h"

#include "runner/core/neighbours/drawing.h"
#include "runner/gfx/gfx3d_builtins_handlers.h"
#include "runner/gfx/gfx3d_builtins_rows.h"
#include "runner/gfx/matrix_functions.h"
#include "runner/gfx/vertex_format.h"

namespace {

// clang-format off
constexpr GfxBuiltinRow kMatrixRows[] = {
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
constexpr GfxBuiltinRow kStackRows[] = {
    {"matrix_stack_push", F_MatrixStackPush, 0},
    {"matrix_stack_pop", F_MatrixStackPop, 0},
    {"matrix_stack_set", F_MatrixStackSet, 1},
    {"matrix_stack_clear", F_MatrixStackClear, 0},
    {"matrix_stack_top", F_MatrixStackTop, 0},
    {"matrix_stack_is_empty", F_MatrixStackIsEmpty, 0},
};

// The gpu_* state rows raise "not available" until the GPU state built-ins exist.
constexpr GfxBuiltinRow kGpuRows[] = {
    {"gpu_set_sprite_cull", nullptr, 1},
    {"gpu_set_stencil_enable", nullptr, 1},
    {"gpu_set_stencil_func", nullptr, 1},
    {"gpu_set_stencil_ref", nullptr, 1},
    {"gpu_set_stencil_read_mask", nullptr, 1},
    {"gpu_set_stencil_write_mask", nullptr, 1},
    {"gpu_set_stencil_fail", nullptr, 1},
    {"gpu_set_stencil_depth_fail", nullptr, 1},
    {"gpu_set_stencil_pass", nullptr, 1},
    {"gpu_set_blendenable", nullptr, 1},
    {"gpu_set_depth", nullptr, 1},
    {"gpu_set_ztestenable", nullptr, 1},
    {"gpu_set_zfunc", nullptr, 1},
    {"gpu_set_zwriteenable", nullptr, 1},
    {"gpu_set_fog", nullptr, -1},
    {"gpu_set_cullmode", nullptr, 1},
    {"gpu_set_blendmode", nullptr, 1},
    {"gpu_set_blendmode_ext", nullptr, -1},
    {"gpu_set_blendmode_ext_sepalpha", nullptr, -1},
    {"gpu_set_blendequation", nullptr, 1},
    {"gpu_set_blendequation_sepalpha", nullptr, 1},
    {"gpu_set_colorwriteenable", nullptr, -1},
    {"gpu_set_colourwriteenable", nullptr, -1},
    {"gpu_set_alphatestenable", nullptr, 1},
    {"gpu_set_alphatestref", nullptr, 1},
    {"gpu_set_texfilter", nullptr, 1},
    {"gpu_set_texfilter_ext", nullptr, 2},
    {"gpu_set_texrepeat", nullptr, 1},
    {"gpu_set_texrepeat_ext", nullptr, 2},
    {"gpu_set_tex_filter", nullptr, 1},
    {"gpu_set_tex_filter_ext", nullptr, 2},
    {"gpu_set_tex_repeat", nullptr, 1},
    {"gpu_set_tex_repeat_ext", nullptr, 2},
    {"gpu_set_tex_mip_filter", nullptr, 1},
    {"gpu_set_tex_mip_filter_ext", nullptr, 2},
    {"gpu_set_tex_mip_bias", nullptr, 1},
    {"gpu_set_tex_mip_bias_ext", nullptr, 2},
    {"gpu_set_tex_min_mip", nullptr, 1},
    {"gpu_set_tex_min_mip_ext", nullptr, 2},
    {"gpu_set_tex_max_mip", nullptr, 1},
    {"gpu_set_tex_max_mip_ext", nullptr, 2},
    {"gpu_set_tex_max_aniso", nullptr, 1},
    {"gpu_set_tex_max_aniso_ext", nullptr, 2},
    {"gpu_set_tex_mip_enable", nullptr, 1},
    {"gpu_set_tex_mip_enable_ext", nullptr, 2},
    {"gpu_get_sprite_cull", nullptr, 0},
    {"gpu_get_stencil_enable", nullptr, 0},
    {"gpu_get_stencil_func", nullptr, 0},
    {"gpu_get_stencil_ref", nullptr, 0},
    {"gpu_get_stencil_read_mask", nullptr, 0},
    {"gpu_get_stencil_write_mask", nullptr, 0},
    {"gpu_get_stencil_fail", nullptr, 0},
    {"gpu_get_stencil_depth_fail", nullptr, 0},
    {"gpu_get_stencil_pass", nullptr, 0},
    {"gpu_get_blendenable", nullptr, 0},
    {"gpu_get_depth", nullptr, 0},
    {"gpu_get_ztestenable", nullptr, 0},
    {"gpu_get_zfunc", nullptr, 0},
    {"gpu_get_zwriteenable", nullptr, 0},
    {"gpu_get_fog", nullptr, 0},
    {"gpu_get_cullmode", nullptr, 0},
    {"gpu_get_blendmode", nullptr, 0},
    {"gpu_get_blendmode_ext", nullptr, 0},
    {"gpu_get_blendmode_ext_sepalpha", nullptr, 0},
    {"gpu_get_blendmode_src", nullptr, 0},
    {"gpu_get_blendmode_dest", nullptr, 0},
    {"gpu_get_blendmode_srcalpha", nullptr, 0},
    {"gpu_get_blendmode_destalpha", nullptr, 0},
    {"gpu_get_blendequation", nullptr, 0},
    {"gpu_get_blendequation_sepalpha", nullptr, 0},
    {"gpu_get_colorwriteenable", nullptr, 0},
    {"gpu_get_colourwriteenable", nullptr, 0},
    {"gpu_get_alphatestenable", nullptr, 0},
    {"gpu_get_alphatestref", nullptr, 0},
    {"gpu_get_texfilter", nullptr, 0},
    {"gpu_get_texfilter_ext", nullptr, 1},
    {"gpu_get_texrepeat", nullptr, 0},
    {"gpu_get_texrepeat_ext", nullptr, 1},
    {"gpu_get_tex_filter", nullptr, 0},
    {"gpu_get_tex_filter_ext", nullptr, 1},
    {"gpu_get_tex_repeat", nullptr, 0},
    {"gpu_get_tex_repeat_ext", nullptr, 1},
    {"gpu_get_tex_mip_filter", nullptr, 0},
    {"gpu_get_tex_mip_filter_ext", nullptr, 1},
    {"gpu_get_tex_mip_bias", nullptr, 0},
    {"gpu_get_tex_mip_bias_ext", nullptr, 1},
    {"gpu_get_tex_min_mip", nullptr, 0},
    {"gpu_get_tex_min_mip_ext", nullptr, 1},
    {"gpu_get_tex_max_mip", nullptr, 0},
    {"gpu_get_tex_max_mip_ext", nullptr, 1},
    {"gpu_get_tex_max_aniso", nullptr, 1},  // registered one above what the handler takes
    {"gpu_get_tex_max_aniso_ext", nullptr, 2},
    {"gpu_get_tex_mip_enable", nullptr, 0},
    {"gpu_get_tex_mip_enable_ext", nullptr, 1},
    {"gpu_push_state", nullptr, 0},
    {"gpu_pop_state", nullptr, 0},
    {"gpu_get_state", nullptr, 0},
    {"gpu_set_state", nullptr, 1},
    {"gpu_set_scissor", nullptr, -1},
    {"gpu_get_scissor", nullptr, 0},
};

constexpr GfxBuiltinRow kLightRows[] = {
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

void Graphics3DFunctions_Init() {
    GfxBuiltin_RegisterRows(kMatrixRows);
    Draw_SetColour(0xFFFFFFFF);
    GfxBuiltin_RegisterRows(kStackRows);
    GfxBuiltin_RegisterRows(kGpuRows);
    GfxBuiltin_RegisterRows(kLightRows);
    MatrixStack_Init();
}

void Graphics3D_Finalise() { VertexFormat_DeleteAll(); }
