// The matrix library (single precision throughout, as the engine computes it).
#include "runner/gfx/matrix.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

// Matrices are stored row by row and act on row vectors, so a translation sits in m[12], m[13] and
// m[14], as the builders below place it.
Matrix Matrix_Identity() {
    Matrix m{};
    m.m[0] = m.m[5] = m.m[10] = m.m[15] = 1.0f;
    return m;
}

namespace {
using Row = float __attribute__((vector_size(16)));

// Copying through memcpy lets p have plain float alignment; a direct vector load would expect 16
// bytes.
Row LoadRow(const float* p) {
    Row r;
    std::memcpy(&r, p, sizeof r);
    return r;
}

// out = a x b four elements at a time, b's rows held before anything is written, so out may be a or
// b. Each element sums its four products in the order of the plain definition (no fused
// multiply-add), so the bits are the same as one element at a time.
void MultiplyRows(float* out, const float* a, const float* b) {
    const Row b0 = LoadRow(b), b1 = LoadRow(b + 4), b2 = LoadRow(b + 8), b3 = LoadRow(b + 12);
    for (int r = 0; r < 4; ++r) {
        const float* row = a + r * 4;
        // Row r of the result is the sum of b's rows weighted by the four numbers of a's row r.
        // That row is read in full before out's row r is written, and a's later rows are still
        // untouched, which is what allows out to be a.
        const Row sum = row[0] * b0 + row[1] * b1 + row[2] * b2 + row[3] * b3;
        std::memcpy(out + r * 4, &sum, sizeof sum);
    }
}
}  // namespace

void Matrix_Multiply(Matrix* out, const Matrix& a, const Matrix& b) { MultiplyRows(out->m, a.m, b.m); }

// Returns out so that a product can be used directly inside a larger expression.
Matrix* Matrix_MultiplyAlias(Matrix* out, const Matrix& a, const Matrix& b) {
    MultiplyRows(out->m, a.m, b.m);
    return out;
}

namespace {
// Needs a vector of non-zero length, since the division has no guard.
void Normalise(float v[3]) {
    const float len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    v[0] /= len;
    v[1] /= len;
    v[2] /= len;
}
void Cross(float out[3], const float u[3], const float v[3]) {
    out[0] = u[1] * v[2] - u[2] * v[1];
    out[1] = u[2] * v[0] - u[0] * v[2];
    out[2] = u[0] * v[1] - u[1] * v[0];
}
float Dot(const float a[3], const float b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Refuses exact zeros that the builders would divide by: the width and height, or angle and
// aspect, and the distance between the planes. The builders then answer with the identity.
bool Valid(float a, float b, float zn, float zf) { return a != 0.0f && b != 0.0f && zn != zf; }

// Writes as many elements as it is given, from m[0] on, so a caller must pass 16 values, row by
// row.
void Set(Matrix* out, std::initializer_list<float> values) {
    int i = 0;
    for (float v : values) out->m[i++] = v;
}
}  // namespace

// Builds the view's axes, with z pointing from the eye to the target. The eye and target must
// differ, and up must not be parallel to the line between them, or a vector to be normalised has
// no length.
void Matrix_BuildLookAt(Matrix* out, const float eye[3], const float target[3], const float up[3]) {
    float z[3] = {target[0] - eye[0], target[1] - eye[1], target[2] - eye[2]};
    Normalise(z);
    float u[3] = {up[0], up[1], up[2]};
    Normalise(u);
    float x[3], y[3];
    // The operand order makes the view left-handed. With z = (0, 0, 1) and up = (0, 1, 0), x comes
    // out as (1, 0, 0) and y as (0, 1, 0).
    Cross(x, u, z);
    Normalise(x);
    Cross(y, z, x);
    Normalise(y);
    // The axes go into the columns, which is the inverse of the camera's rotation, and the last
    // row moves the eye to the origin. For an eye at (0, 0, -5) looking at the origin, the last z
    // entry is 5, so the target lies at depth 5.
    Set(out, {x[0], y[0], z[0], 0, x[1], y[1], z[1], 0, x[2], y[2], z[2], 0, -Dot(x, eye), -Dot(y, eye),
              -Dot(z, eye), 1});
}

void Matrix_BuildOrtho(Matrix* out, float w, float h, float zn, float zf) {
    if (!Valid(w, h, zn, zf)) {
        *out = Matrix_Identity();
        return;
    }
    // Maps depth zn to 0 and zf to 1. With zn = 1 and zf = 101 the scale is 0.01 and the offset
    // -0.01, so z = 101 gives 1.01 - 0.01 = 1.
    Set(out, {2 / w, 0, 0, 0, 0, 2 / h, 0, 0, 0, 0, 1 / (zf - zn), 0, 0, 0, zn / (zn - zf), 1});
}

void Matrix_BuildPerspective(Matrix* out, float w, float h, float zn, float zf) {
    if (!Valid(w, h, zn, zf)) {
        *out = Matrix_Identity();
        return;
    }
    // The 1 in m[11] copies the view depth into w for the later divide. w and h measure the view
    // at the near plane. With zn = 1 and zf = 101, z = 101 gives 102.01 - 1.01 = 101, and divided
    // by w = 101 that is depth 1.
    Set(out, {2 * zn / w, 0, 0, 0, 0, 2 * zn / h, 0, 0, 0, 0, zf / (zf - zn), 1, 0, 0, -zn * zf / (zf - zn), 0});
}

void Matrix_BuildPerspectiveFov(Matrix* out, float fov, float aspect, float zn, float zf) {
    if (!Valid(fov, aspect, zn, zf)) {
        *out = Matrix_Identity();
        return;
    }
    // fov is the full vertical angle in radians. A right angle gives a scale of 1, and the
    // horizontal scale is that divided by the aspect, width over height.
    const float s = 1.0f / std::tan(fov / 2);
    Set(out, {s / aspect, 0, 0, 0, 0, s, 0, 0, 0, 0, zf / (zf - zn), 1, 0, 0, -zn * zf / (zf - zn), 0});
}

void Matrix_BuildRotationZ(Matrix* out, float degrees) {
    const float r = degrees * kDegToRad;
    const float c = std::cos(r), s = std::sin(r);
    // With row vectors, 90 degrees takes (1, 0) to (0, -1), which is counter-clockwise on a screen
    // whose y axis points down.
    Set(out, {c, -s, 0, 0, s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
}

// Inverts in place by cofactors. A false result leaves the matrix as it was.
bool Matrix_Invert(Matrix* matrix) {
    const float* m = matrix->m;
    float inv[16];
    // inv[r * 4 + c] is the signed 3 x 3 minor left when row c and column r of m are struck out,
    // so the transposition is already done. The results go to a separate array because m points
    // into the matrix and every element is read several times.
    inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] +
             m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
    inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] -
             m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
    inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] +
             m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
    inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] -
              m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
    inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] -
             m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
    inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] +
             m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
    inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] -
             m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
    inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] +
              m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
    inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] +
             m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
    inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] -
             m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
    inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] +
              m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
    inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] -
              m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
    inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] -
             m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
    inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] +
             m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
    inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] -
              m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
    inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] +
              m[8] * m[1] * m[6] - m[8] * m[2] * m[5];
    // inv holds the adjugate; the first row of m times its cofactors is the determinant.
    const float det = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
    // Only an exact zero is refused; a nearly singular matrix still yields a result, with very
    // large elements.
    if (det == 0.0f) return false;
    const float r = 1.0f / det;
    // A matrix with diagonal 2, 2, 2, 1 has inv[0] = 4 and determinant 8, so the first element
    // becomes 4 / 8 = 0.5.
    for (int i = 0; i < 16; ++i) matrix->m[i] = inv[i] * r;
    return true;
}
