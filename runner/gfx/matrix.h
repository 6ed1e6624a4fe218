#pragma once
// 4x4 matrices: 16 floats, row-major (element i is row i / 4, column i % 4), points as row vectors
// (p' = p x M, translation in elements 12-14, A x B applies A first), left-handed, depth 0..1.
//
// The matrix set: 0 view, 1 projection, 2 world, 3 world-view (world x view) and
// 4 world-view-projection (world-view x projection); 3 and 4 are recomputed on every change.
// Every change flushes the batcher first so no batch straddles two matrix states.

// Single-precision constants the engine's angle conversions use.
constexpr float kDegToRad = 0.017453292f;
constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;

struct Matrix {
    float m[16];  // row-major for row vectors: (x, y, z, 1) x m, the translation in m[12..14]
};

Matrix Matrix_Identity();
// out = a x b; out may be a or b.
void Matrix_Multiply(Matrix* out, const Matrix& a, const Matrix& b);
// As Matrix_Multiply, giving out.
Matrix* Matrix_MultiplyAlias(Matrix* out, const Matrix& a, const Matrix& b);
// Look-at view matrix (views along +z); degenerate input gives non-finite elements.
void Matrix_BuildLookAt(Matrix* out, const float eye[3], const float target[3], const float up[3]);
// Projections; a zero size or equal planes give the identity.
void Matrix_BuildOrtho(Matrix* out, float width, float height, float znear, float zfar);
void Matrix_BuildPerspective(Matrix* out, float width, float height, float znear, float zfar);
void Matrix_BuildPerspectiveFov(Matrix* out, float fovRadians, float aspect, float znear, float zfar);
void Matrix_BuildRotationZ(Matrix* out, float degrees);
// In place; false (and m unchanged) when the determinant is exactly 0.
bool Matrix_Invert(Matrix* m);

// The matrix set. The setters do nothing without a device.
void GR_Matrix_Get(int index, Matrix* out);
void GR_Matrix_Set(int index, const Matrix& m);
// The world matrix, without a copy, and the largest length of its first three columns (the most it
// stretches a distance).
const Matrix& GR_Matrix_World(float* scale);
// Any of the three may be null.
void GR_Matrix_SetWorldViewProj(const Matrix* world, const Matrix* view, const Matrix* projection);
