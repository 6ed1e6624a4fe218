// The matrix_* built-ins: arguments read, the cores in matrix_functions called, arrays returned.
// Numbers are read as 32-bit floats, matrix types as int32; on an error the result stays undefined.
#include "runner/core/builtin_args.h"
#include "runner/core/rvalue.h"
#include "runner/gfx/gfx3d_builtins_handlers.h"
#include "runner/gfx/gfx3d_builtins_values.h"
#include "runner/gfx/matrix_functions.h"

namespace {

// The first n arguments as floats (n is at most 9).
void ReadFloats(const RValue* args, int argc, int n, float* out) {
    for (int i = 0; i < n; ++i) out[i] = Arg_GetFloat(args, argc, i);
}

}  // namespace

GFX3D_HANDLER(F_MatrixGet) {
    Matrix m;
    if (MatrixFn_Get(Arg_GetInt32(args, argc, 0), &m)) Gfx3D_SetMatrixResult(result, m);
}

GFX3D_HANDLER(F_MatrixSet) {
    const int32_t type = Arg_GetInt32(args, argc, 0);
    float storage[16];
    GR_Matrix_SetFromArray(type, Gfx3D_ReadMatrixArg(args, argc, 1, storage));
}

GFX3D_HANDLER(F_MatrixBuildIdentity) { Gfx3D_SetMatrixResult(result, Matrix_Identity()); }

GFX3D_HANDLER(F_MatrixBuild) {
    // The count is tested before anything is read.
    float a[9] = {};
    if (argc == 9) ReadFloats(args, argc, 9, a);
    Matrix m;
    if (MatrixFn_Build(argc, a, &m)) Gfx3D_SetMatrixResult(result, m);
}

GFX3D_HANDLER(F_MatrixBuildLookAt) {
    float a[9];
    ReadFloats(args, argc, 9, a);
    Gfx3D_SetMatrixResult(result, MatrixFn_BuildLookAt(a));
}

GFX3D_HANDLER(F_MatrixBuildProjectionOrtho) {
    float a[4];
    ReadFloats(args, argc, 4, a);
    Gfx3D_SetMatrixResult(result, MatrixFn_BuildProjectionOrtho(a[0], a[1], a[2], a[3]));
}

GFX3D_HANDLER(F_MatrixBuildProjectionPerspective) {
    float a[4];
    ReadFloats(args, argc, 4, a);
    Matrix m;
    if (MatrixFn_BuildProjectionPerspective(a[0], a[1], a[2], a[3], &m)) Gfx3D_SetMatrixResult(result, m);
}

GFX3D_HANDLER(F_MatrixBuildProjectionPerspectiveFov) {
    float a[4];
    ReadFloats(args, argc, 4, a);
    Matrix m;
    if (MatrixFn_BuildProjectionPerspectiveFov(a[0], a[1], a[2], a[3], &m)) Gfx3D_SetMatrixResult(result, m);
}

GFX3D_HANDLER(F_MatrixMultiply) {
    float sa[16], sb[16];
    const MatrixArg a = Gfx3D_ReadMatrixArg(args, argc, 0, sa);
    const MatrixArg b = Gfx3D_ReadMatrixArg(args, argc, 1, sb);
    Matrix m;
    if (MatrixFn_Multiply(argc, a, b, &m)) Gfx3D_SetMatrixResult(result, m);
}

GFX3D_HANDLER(F_MatrixTransformVertex) {
    float storage[16];
    const MatrixArg m = Gfx3D_ReadMatrixArg(args, argc, 0, storage);
    // The coordinates are read only once the matrix is known to be an array, so its own message
    // comes first.
    float xyz[3] = {}, w = 1.0f;
    if (m.elements) {
        for (int i = 0; i < 3; ++i) xyz[i] = Arg_GetFloat(args, argc, 1 + i);
        if (argc >= 5) w = Arg_GetFloat(args, argc, 4);
    }
    float out[4];
    const int n = MatrixFn_TransformVertex(argc, m, xyz[0], xyz[1], xyz[2], w, out);
    if (n > 0) Gfx3D_SetFloatArray(result, out, n);
}

GFX3D_HANDLER(F_MatrixStackPush) {
    float storage[16];
    MatrixStack_Push(argc, Gfx3D_ReadMatrixArg(args, argc, 0, storage));
}

GFX3D_HANDLER(F_MatrixStackPop) { MatrixStack_Pop(); }

GFX3D_HANDLER(F_MatrixStackSet) {
    float storage[16];
    MatrixStack_Set(argc, Gfx3D_ReadMatrixArg(args, argc, 0, storage));
}

GFX3D_HANDLER(F_MatrixStackClear) { MatrixStack_Clear(); }

GFX3D_HANDLER(F_MatrixStackTop) { Gfx3D_SetMatrixResult(result, MatrixStack_Top()); }

GFX3D_HANDLER(F_MatrixStackIsEmpty) { RValue_AssignReal(result, MatrixStack_IsEmpty() ? 1.0 : 0.0); }
