#pragma once
// Cores of the matrix_* built-ins and the script matrix stack. Script matrices arrive as
// MatrixArg: the elements already read as floats, or null elements when the argument is not an
// array. Errors are raised with the built-ins' messages and the core returns false.
#include "runner/gfx/matrix.h"

#include <cstdint>

struct MatrixArg {
    const float* elements;  // null: not an array
    int length;  // elements; 16 for a matrix
};

// matrix_build: argc must be 9 (x, y, z, xrotation, yrotation, zrotation, xscale, yscale, zscale).
bool MatrixFn_Build(int argc, const float* args, Matrix* out);
// matrix_build_lookat: eye 0-2, target 3-5, up 6-8.
Matrix MatrixFn_BuildLookAt(const float args[9]);
Matrix MatrixFn_BuildProjectionOrtho(float width, float height, float znear, float zfar);
bool MatrixFn_BuildProjectionPerspective(float width, float height, float znear, float zfar, Matrix* out);
bool MatrixFn_BuildProjectionPerspectiveFov(float fovDegrees, float aspect, float znear, float zfar, Matrix* out);
// matrix_get: type 0 view, 1 projection, 2 world.
bool MatrixFn_Get(int32_t type, Matrix* out);
// matrix_set's core.
bool GR_Matrix_SetFromArray(int32_t type, MatrixArg m);
bool MatrixFn_Multiply(int argc, MatrixArg a, MatrixArg b, Matrix* out);
// matrix_transform_vertex: argc 4 gives 3 values, 5 (with w) gives 4; the count written, 0 on error.
int MatrixFn_TransformVertex(int argc, MatrixArg m, float x, float y, float z, float w, float out[4]);

// The matrix stack: 51 levels, independent of the matrix set.
constexpr int kMatrixStackTop = 50;
// Top index 0, level 0 the identity (the registration of the built-ins does this).
void MatrixStack_Init();
// argc 0 copies the level below; otherwise the first argument must be a 16-element matrix m and
// the new level is m x (the level below).
bool MatrixStack_Push(int argc, MatrixArg m);
void MatrixStack_Pop();
bool MatrixStack_Set(int argc, MatrixArg m);
void MatrixStack_Clear();
Matrix MatrixStack_Top();
bool MatrixStack_IsEmpty();
int MatrixStack_TopIndex();
