// Cores of the matrix built-ins and the matrix stack.
#include "runner/gfx/matrix_functions.h"
#include "runner/gfx/gfx_state.h"

#include "runner/gfx/surface_hooks.h"
#include "runner/core/runtime_errors.h"
#include "runner/gfx/view.h"

#include <cmath>
#include <cstring>

namespace {
MatrixStack& Stack() { return Gfx_State().matrixStack; }

// Copies 16 floats without checking length or elements, so callers test both first.
Matrix FromArg(MatrixArg a) {
    Matrix m;
    std::memcpy(m.m, a.elements, sizeof m.m);
    return m;
}

}  // namespace

// Writes all 16 elements of out, or none when the count is refused. With row vectors the product
// is a rotation about y, then x, then z, then the scale, then the translation.
bool MatrixFn_Build(int argc, const float* a, Matrix* out) {
    if (argc != 9) {
        Error_RaiseText("Illegal argument count or type");
        return false;
    }
    // The angles are negated: a zrotation of 90 gives sz = -1 and cz = 0, so at unit scale the
    // point (1, 0, 0) lands on (0, -1, 0).
    const float ra = -a[3] * kDegToRad, rb = -a[4] * kDegToRad, rc = -a[5] * kDegToRad;
    const float sx = std::sin(ra), cx = std::cos(ra), sy = std::sin(rb), cy = std::cos(rb), sz = std::sin(rc),
                cz = std::cos(rc);
    const float xs = a[6], ys = a[7], zs = a[8];
    float* m = out->m;
    // Each column carries one scale factor, so scaling acts along the output axes after the
    // rotation: a zrotation of 90 with xscale 2 sends (0, 1, 0) to (2, 0, 0).
    m[0] = (cz * cy - sx * sz * sy) * xs;
    m[1] = (sz * cy + sx * cz * sy) * ys;
    m[2] = -sy * cx * zs;
    m[3] = 0;
    m[4] = -sz * cx * xs;
    m[5] = cz * cx * ys;
    m[6] = sx * zs;
    m[7] = 0;
    m[8] = (sx * sz * cy + cz * sy) * xs;
    m[9] = (sz * sy - sx * cz * cy) * ys;
    m[10] = cy * cx * zs;
    m[11] = 0;
    m[12] = a[0];
    m[13] = a[1];
    m[14] = a[2];
    m[15] = 1;
    return true;
}

Matrix MatrixFn_BuildLookAt(const float a[9]) {
    Matrix m;
    Matrix_BuildLookAt(&m, a, a + 3, a + 6);
    return m;
}

Matrix MatrixFn_BuildProjectionOrtho(float w, float h, float zn, float zf) {
    Matrix m;
    Matrix_BuildOrtho(&m, w, h, zn, zf);
    return m;
}

// A zero size is an error here because Matrix_BuildPerspective would answer with the identity;
// equal planes are let through and do give that identity.
bool MatrixFn_BuildProjectionPerspective(float w, float h, float zn, float zf, Matrix* out) {
    if (w == 0 || h == 0) {
        Error_RaiseText("matrix_build_projection_perspective() - can't have width or height of zero");
        return false;
    }
    Matrix_BuildPerspective(out, w, h, zn, zf);
    return true;
}

bool MatrixFn_BuildProjectionPerspectiveFov(float fov, float aspect, float zn, float zf, Matrix* out) {
    if (fov == 0 || aspect == 0) {
        Error_RaiseText("matrix_build_projection_perspective_fov() - can't have fov or aspect of zero");
        return false;
    }
    Matrix_BuildPerspectiveFov(out, fov * kDegToRad, aspect, zn, zf);
    return true;
}

// Indexes 3 and 4 exist in the set but are products of the other three, so scripts are held to
// 0-2.
bool MatrixFn_Get(int32_t type, Matrix* out) {
    if (type < 0 || type > 2) {
        Error_RaiseText("Illegal matrix type");
        return false;
    }
    GR_Matrix_Get(type, out);
    return true;
}

// The checks run before anything is written, so a refused matrix leaves the set unchanged. Setting
// the view or projection also hands the pair to GR_D3D_ViewFromMatrices; the world matrix has no
// part in that.
bool GR_Matrix_SetFromArray(int32_t type, MatrixArg a) {
    if (type < 0 || type > 2) {
        Error_RaiseText("Illegal matrix type");
        return false;
    }
    if (!a.elements) {
        Error_RaiseText("Illegal argument type, expecting matrix");
        return false;
    }
    if (a.length != 16) {
        Error_RaiseText("Illegal matrix");
        return false;
    }
    const Matrix m = FromArg(a);
    if (type == 2) {
        GR_Matrix_Set(2, m);
    } else if (type == 1) {
        Matrix view;
        GR_Matrix_Get(0, &view);
        GR_Matrix_Set(1, m);
        GR_D3D_ViewFromMatrices(view, m, nullptr, nullptr);
    } else {
        Matrix p;
        GR_Matrix_Get(1, &p);
        if (Surface_CurrentTarget() != -1)
            for (int c = 0; c < 4; ++c) p.m[4 + c] = -p.m[4 + c];  // p x diag(1, -1, 1, 1)
        GR_Matrix_Set(0, m);
        GR_D3D_ViewFromMatrices(m, p, nullptr, nullptr);
    }
    return true;
}

bool MatrixFn_Multiply(int argc, MatrixArg a, MatrixArg b, Matrix* out) {
    if (argc != 2) {
        Error_Raise("Illegal argument count expected 2 got %d", argc);
        return false;
    }
    if (!a.elements || !b.elements) {
        Error_RaiseText("Illegal argument type expected array");
        return false;
    }
    if (a.length != 16 || b.length != 16) {
        Error_RaiseText("Illegal matrix expected array with 16 elements");
        return false;
    }
    Matrix_Multiply(out, FromArg(a), FromArg(b));
    return true;
}

// Also refuses a matrix of other than 16 elements (it would be read past its end).
int MatrixFn_TransformVertex(int argc, MatrixArg a, float x, float y, float z, float w, float out[4]) {
    if (!a.elements) {
        Error_RaiseText("Illegal argument type");
        return 0;
    }
    if (a.length != 16) {
        Error_RaiseText("Illegal matrix expected array with 16 elements");
        return 0;
    }
    const float* m = a.elements;
    // Without an explicit w the vertex counts as a position and the translation row is added in
    // full; a w of 0 would drop it.
    if (argc < 5) w = 1.0f;
    out[0] = x * m[0] + y * m[4] + z * m[8] + w * m[12];
    out[1] = x * m[1] + y * m[5] + z * m[9] + w * m[13];
    out[2] = x * m[2] + y * m[6] + z * m[10] + w * m[14];
    // The three-value form leaves out[3] unwritten; the four-value form gives w as computed, with
    // nothing divided by it.
    if (argc < 5) return 3;
    out[3] = x * m[3] + y * m[7] + z * m[11] + w * m[15];
    return 4;
}

void MatrixStack_Init() { MatrixStack_Clear(); }

// A refused matrix leaves the stack as it was.
bool MatrixStack_Push(int argc, MatrixArg a) {
    // top is the index in use: at 49 a push fills level 50, at 50 it is refused.
    if (Stack().top >= kMatrixStackTop) {
        Error_RaiseText("matrix_stack_push() - stack is full");
        return false;
    }
    const Matrix& below = Stack().levels[Stack().top];
    if (argc == 0) {
        Stack().levels[Stack().top + 1] = below;
    } else if (!a.elements) {
        Error_RaiseText("matrix_stack_push() - argument must be matrix");
        return false;
    } else if (a.length != 16) {
        Error_RaiseText("matrix_stack_push() - matrix not valid");
        return false;
    } else {
        // The new matrix acts before what lies below it: a scale of 2 pushed over a move of 100
        // sends x = 5 to 10, then to 110.
        Matrix_Multiply(&Stack().levels[Stack().top + 1], FromArg(a), below);
    }
    Stack().top += 1;
    return true;
}

// Popping at level 0 takes top to -1, and the clear brings it back to 0, replacing whatever
// MatrixStack_Set had put in level 0 with the identity.
void MatrixStack_Pop() {
    Stack().top -= 1;
    if (Stack().top < 0) MatrixStack_Clear();
}

bool MatrixStack_Set(int argc, MatrixArg a) {
    if (argc != 1 || !a.elements) {
        Error_RaiseText("matrix_stack_set() - expects matrix");
        return false;
    }
    if (a.length != 16) {
        Error_RaiseText("matrix_stack_set() - Illegal matrix");
        return false;
    }
    Stack().levels[Stack().top] = FromArg(a);
    return true;
}

// Only level 0 is rewritten. Higher levels keep their old values until a push overwrites them,
// which happens before top reaches them.
void MatrixStack_Clear() {
    Stack().top = 0;
    Stack().levels[0] = Matrix_Identity();
}

Matrix MatrixStack_Top() { return Stack().levels[Stack().top]; }
bool MatrixStack_IsEmpty() { return Stack().top == 0; }
int MatrixStack_TopIndex() { return Stack().top; }
