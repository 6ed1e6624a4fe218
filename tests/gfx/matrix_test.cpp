// Matrix library, the matrix set, the matrix built-in cores and the script matrix stack.
#include "runner/gfx/batcher.h"
#include "runner/gfx/matrix_functions.h"
#include "runner/gfx/view.h"
#include "tests/gfx/batcher_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace VH_UNITY_ID {

using vhgfx::NullDisplayTest;

namespace {

// The argument is built from a pointer to the elements and their count, so the matrix must outlive
// the call; a temporary made inside the call expression does. The vector overload lets a test pass
// a wrong count, such as 15.
MatrixArg Arg(const Matrix& m) { return {m.m, 16}; }
MatrixArg Arg(const std::vector<float>& v) { return {v.data(), static_cast<int>(v.size())}; }
// Stands for a script value that is not an array, which the functions report differently from an
// array of the wrong length.
constexpr MatrixArg kNotArray = {nullptr, 0};

// The offsets sit in elements 12 to 14, the fourth row, because points are row vectors multiplied
// from the left.
Matrix Translation(float x, float y, float z) {
    Matrix m = Matrix_Identity();
    m.m[12] = x;
    m.m[13] = y;
    m.m[14] = z;
    return m;
}

// Takes exactly nine values: position, rotation in degrees, then scale. It uses EXPECT because the
// ASSERT macros need a function that returns void.
Matrix Build(std::vector<float> args) {
    Matrix m{};
    EXPECT_TRUE(MatrixFn_Build(9, args.data(), &m));
    return m;
}

// An eps of 0 asks for equal values; the default leaves room for rounding in trigonometry and
// inversion.
void ExpectNear(const Matrix& a, const Matrix& b, float eps = 1e-5f) {
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(a.m[i], b.m[i], eps) << "element " << i;
}

class Matrices : public NullDisplayTest {};

}  // namespace

TEST_F(Matrices, BuildTranslatesRotatesAndScales) {
    ExpectNear(Build({10, 20, 30, 0, 0, 0, 1, 1, 1}), Translation(10, 20, 30), 0);
    const Matrix rz = Build({0, 0, 0, 0, 0, 90, 1, 1, 1});
    EXPECT_NEAR(rz.m[0], 0, 1e-6f);
    EXPECT_FLOAT_EQ(rz.m[1], -1);
    EXPECT_FLOAT_EQ(rz.m[4], 1);
    EXPECT_NEAR(rz.m[5], 0, 1e-6f);
    const Matrix s = Build({0, 0, 0, 0, 0, 0, 2, 3, 4});
    EXPECT_EQ(s.m[0], 2);
    EXPECT_EQ(s.m[5], 3);
    EXPECT_EQ(s.m[10], 4);
    // Row vectors: p x (rotation about z) for the built matrix turns (1, 0, 0) to (0, -1, 0).
    float out[4];
    // The result is the number of components written: 3 when four arguments are given, 4 when a w
    // is passed as the fifth.
    ASSERT_EQ(MatrixFn_TransformVertex(4, Arg(rz), 1, 0, 0, 0, out), 3);
    EXPECT_NEAR(out[0], 0, 1e-6f);
    EXPECT_FLOAT_EQ(out[1], -1);

    Matrix m{};
    const float eight[8] = {};
    EXPECT_FALSE(MatrixFn_Build(8, eight, &m));
    EXPECT_EQ(LastError(), "Illegal argument count or type");
}

TEST_F(Matrices, Projections) {
    // A zero width yields the identity here, while the perspective builders below refuse it with
    // an error.
    ExpectNear(MatrixFn_BuildProjectionOrtho(0, 480, 1, 100), Matrix_Identity(), 0);
    Matrix p{};
    EXPECT_FALSE(MatrixFn_BuildProjectionPerspective(0, 480, 1, 100, &p));
    EXPECT_EQ(LastError(), "matrix_build_projection_perspective() - can't have width or height of zero");
    EXPECT_FALSE(MatrixFn_BuildProjectionPerspectiveFov(0, 1, 1, 100, &p));
    EXPECT_EQ(LastError(), "matrix_build_projection_perspective_fov() - can't have fov or aspect of zero");

    // With a 90 degree field of view the scale is 1 / tan(45) = 1. Depth uses far / (far - near) =
    // 100 / 99 and -near * far / (far - near) = -100 / 99, and element 11 copies z into w for the
    // perspective divide.
    ASSERT_TRUE(MatrixFn_BuildProjectionPerspectiveFov(90, 1, 1, 100, &p));
    EXPECT_NEAR(p.m[0], 1, 1e-6f);
    EXPECT_NEAR(p.m[5], 1, 1e-6f);
    EXPECT_FLOAT_EQ(p.m[10], 100.0f / 99.0f);
    EXPECT_EQ(p.m[11], 1);
    EXPECT_FLOAT_EQ(p.m[14], -100.0f / 99.0f);
    EXPECT_EQ(p.m[15], 0);
    // Equal near and far planes would divide by zero, so the builder succeeds with the identity
    // instead.
    ASSERT_TRUE(MatrixFn_BuildProjectionPerspective(2, 2, 5, 5, &p));
    ExpectNear(p, Matrix_Identity(), 0);

    // Ortho maps depth near..far to 0..1 and the width to -1..1.
    const Matrix o = MatrixFn_BuildProjectionOrtho(640, 480, 1, 101);
    float out[4];
    // The far corner: x is 320 * 2 / 640 = 1, y is -240 * 2 / 480 = -1 and depth is (101 - 1) /
    // 100 = 1.
    MatrixFn_TransformVertex(4, Arg(o), 320, -240, 101, 0, out);
    EXPECT_FLOAT_EQ(out[0], 1);
    EXPECT_FLOAT_EQ(out[1], -1);
    EXPECT_FLOAT_EQ(out[2], 1);
    MatrixFn_TransformVertex(4, Arg(o), 0, 0, 1, 0, out);
    EXPECT_FLOAT_EQ(out[2], 0);
}

TEST_F(Matrices, LookAtAndInverse) {
    // Eye, target and up vector. An eye at z = -10 looking at the origin sees along +z, so the
    // view only moves points by +10 in z.
    const float args[9] = {0, 0, -10, 0, 0, 0, 0, 1, 0};
    const Matrix view = MatrixFn_BuildLookAt(args);
    ExpectNear(view, Translation(0, 0, 10));

    // Mixes translation, rotation and uneven scale, so an inverse that handled only one of them
    // would fail.
    Matrix m = Build({3, -4, 5, 10, 20, 30, 2, 3, 4});
    Matrix inverse = m;
    ASSERT_TRUE(Matrix_Invert(&inverse));
    Matrix product;
    Matrix_Multiply(&product, m, inverse);
    ExpectNear(product, Matrix_Identity());

    // Only one element is set, so the determinant is zero. A failed inversion must leave its input
    // as it was.
    Matrix singular{};
    singular.m[0] = 7;
    EXPECT_FALSE(Matrix_Invert(&singular));
    EXPECT_EQ(singular.m[0], 7);

    // Multiply-alias may write into its first operand.
    Matrix a = Translation(1, 2, 3), b = Translation(10, 0, 0);
    Matrix_MultiplyAlias(&a, a, b);
    ExpectNear(a, Translation(11, 2, 3), 0);
}

// The product has the bits of the plain definition, each element's four products summed in order,
// also when the output is either operand.
TEST_F(Matrices, TheProductHasThePlainDefinitionsBitsAndMayOverwriteEitherOperand) {
    // Most of these values have no exact binary form, so a different order of additions can change
    // the last bits. The comparison is therefore by memcmp and not by tolerance.
    Matrix a, b;
    for (int i = 0; i < 16; ++i) a.m[i] = 0.1f * float(i * i) - 3.7f, b.m[i] = 1.0f / float(i + 3) - 0.01f * float(i);
    Matrix expected;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            float sum = a.m[r * 4] * b.m[c];
            sum += a.m[r * 4 + 1] * b.m[4 + c];
            sum += a.m[r * 4 + 2] * b.m[8 + c];
            sum += a.m[r * 4 + 3] * b.m[12 + c];
            expected.m[r * 4 + c] = sum;
        }
    const auto same = [&](const Matrix& m) { return std::memcmp(m.m, expected.m, sizeof m.m) == 0; };
    Matrix out;
    Matrix_Multiply(&out, a, b);
    EXPECT_TRUE(same(out));
    // Separate copies, so that each call overwrites one operand while the other still holds its
    // input. The matrix checked is the one the function returns.
    Matrix intoA = a, intoB = b;
    EXPECT_TRUE(same(*Matrix_MultiplyAlias(&intoA, intoA, b)));
    EXPECT_TRUE(same(*Matrix_MultiplyAlias(&intoB, a, intoB)));
}

TEST_F(Matrices, MultiplyAndTransformCheckTheirArguments) {
    const Matrix a = Translation(1, 0, 0), b = Matrix_Identity();
    Matrix out{};
    // Both operands are valid here, so the error can come only from the count.
    EXPECT_FALSE(MatrixFn_Multiply(3, Arg(a), Arg(b), &out));
    EXPECT_EQ(LastError(), "Illegal argument count expected 2 got 3");
    EXPECT_FALSE(MatrixFn_Multiply(2, Arg(a), kNotArray, &out));
    EXPECT_EQ(LastError(), "Illegal argument type expected array");
    const std::vector<float> fifteen(15, 1.0f);
    EXPECT_FALSE(MatrixFn_Multiply(2, Arg(fifteen), Arg(b), &out));
    EXPECT_EQ(LastError(), "Illegal matrix expected array with 16 elements");
    ASSERT_TRUE(MatrixFn_Multiply(2, Arg(a), Arg(Translation(0, 5, 0)), &out));
    ExpectNear(out, Translation(1, 5, 0), 0);

    float v[4] = {-1, -1, -1, -1};
    const Matrix t = Translation(10, 20, 30);
    // Without a w argument the point takes w = 1 and picks up the translation: 1 + 10 = 11.
    ASSERT_EQ(MatrixFn_TransformVertex(4, Arg(t), 1, 2, 3, 0, v), 3);
    EXPECT_EQ(v[0], 11);
    EXPECT_EQ(v[1], 22);
    EXPECT_EQ(v[2], 33);
    // An explicit w of 0 makes it a direction, so the translation drops out and the vector comes
    // back unchanged with its w.
    ASSERT_EQ(MatrixFn_TransformVertex(5, Arg(t), 1, 2, 3, 0, v), 4);
    EXPECT_EQ(v[0], 1);
    EXPECT_EQ(v[1], 2);
    EXPECT_EQ(v[2], 3);
    EXPECT_EQ(v[3], 0);
    EXPECT_EQ(MatrixFn_TransformVertex(4, kNotArray, 1, 2, 3, 0, v), 0);
    EXPECT_EQ(LastError(), "Illegal argument type");
    // A short array is refused rather than read past its end.
    EXPECT_EQ(MatrixFn_TransformVertex(4, Arg(fifteen), 1, 2, 3, 0, v), 0);
    EXPECT_EQ(LastError(), "Illegal matrix expected array with 16 elements");
}

TEST_F(Matrices, StackPushPopAndLimits) {
    const Matrix a = Translation(1, 0, 0), b = Build({0, 0, 0, 0, 0, 90, 1, 1, 1});
    ASSERT_TRUE(MatrixStack_Push(1, Arg(a)));
    ASSERT_TRUE(MatrixStack_Push(1, Arg(b)));
    Matrix ba, expected;
    // A push multiplies the new matrix on the left of the current top. With row vectors, b
    // therefore acts first and a after it.
    Matrix_Multiply(&ba, b, a);
    Matrix_Multiply(&expected, ba, Matrix_Identity());
    ExpectNear(MatrixStack_Top(), expected);
    EXPECT_FALSE(MatrixStack_IsEmpty());

    // A refused matrix leaves the stack as it was.
    const std::vector<float> fifteen(15, 0.0f);
    EXPECT_FALSE(MatrixStack_Push(1, Arg(fifteen)));
    EXPECT_EQ(LastError(), "matrix_stack_push() - matrix not valid");
    EXPECT_FALSE(MatrixStack_Push(2, kNotArray));
    EXPECT_EQ(LastError(), "matrix_stack_push() - argument must be matrix");
    EXPECT_EQ(MatrixStack_TopIndex(), 2);
    ExpectNear(MatrixStack_Top(), expected);

    MatrixStack_Clear();
    // Fifty pushes move the top index from 0 to 50; the next one is refused and the index stays at
    // 50.
    for (int i = 0; i < 50; ++i) ASSERT_TRUE(MatrixStack_Push(0, kNotArray)) << i;
    EXPECT_FALSE(MatrixStack_Push(0, kNotArray));
    EXPECT_EQ(LastError(), "matrix_stack_push() - stack is full");
    EXPECT_EQ(MatrixStack_TopIndex(), 50);

    MatrixStack_Clear();
    // Set replaces the top level without moving the index, so the stack still counts as empty.
    ASSERT_TRUE(MatrixStack_Set(1, Arg(a)));
    EXPECT_TRUE(MatrixStack_IsEmpty()) << "empty means top index 0, whatever level 0 holds";
    // Popping at index 0 cannot go lower; it puts the identity back in level 0 in place of the
    // matrix set above.
    MatrixStack_Pop();
    EXPECT_EQ(MatrixStack_TopIndex(), 0);
    ExpectNear(MatrixStack_Top(), Matrix_Identity(), 0);

    EXPECT_FALSE(MatrixStack_Set(2, Arg(a)));
    EXPECT_EQ(LastError(), "matrix_stack_set() - expects matrix");
    EXPECT_FALSE(MatrixStack_Set(1, Arg(fifteen)));
    EXPECT_EQ(LastError(), "matrix_stack_set() - Illegal matrix");
}

// Slot 0 is the view, 1 the projection and 2 the world matrix; 3 holds world x view and 4 holds
// world x view x projection. The exact comparisons hold only if the products are formed in that
// order.
TEST_F(Matrices, SetKeepsProductsFlushesAndMarksTheFrustum) {
    const Matrix world = Translation(1, 2, 3), view = Translation(10, 0, 0), projection = Build({0, 0, 0, 0, 0, 0, 2, 2, 2});
    GR_Matrix_SetWorldViewProj(&world, &view, &projection);
    Matrix wv, wvp, got;
    Matrix_Multiply(&wv, world, view);
    Matrix_Multiply(&wvp, wv, projection);
    GR_Matrix_Get(3, &got);
    ExpectNear(got, wv, 0);
    GR_Matrix_Get(4, &got);
    ExpectNear(got, wvp, 0);

    // Asking for the planes computes them and clears the dirty flag, so the checks below see only
    // the effect of the matrix set after it.
    GR_D3D_GetFrustumPlanes();
    ASSERT_FALSE(View_FrustumDirty());
    GR_Matrix_Set(2, Matrix_Identity());
    EXPECT_FALSE(View_FrustumDirty()) << "the world matrix does not move the frustum";
    GR_Matrix_Set(0, view);
    EXPECT_TRUE(View_FrustumDirty());

    // A change draws the open batch first, with the matrices it was batched under.
    VertexBuilder_AllocVerts(4, nullptr, 16, 3);
    // Forgets earlier device calls, so the draw counted below is the one caused by the matrix
    // change. The world slot holds the identity at this point, which makes the new matrix a real
    // change.
    Null()->calls.clear();
    GR_Matrix_Set(2, world);
    EXPECT_EQ(Null()->CountCalls("Draw 3"), 1);
}

TEST_F(Matrices, SetFromArrayChecksAndUpdatesTheView) {
    // Kept to show that a refused array leaves the world matrix untouched.
    Matrix before;
    GR_Matrix_Get(2, &before);
    const std::vector<float> fifteen(15, 2.0f);
    EXPECT_FALSE(GR_Matrix_SetFromArray(2, Arg(fifteen)));
    EXPECT_EQ(LastError(), "Illegal matrix");
    Matrix after;
    GR_Matrix_Get(2, &after);
    ExpectNear(after, before, 0);
    // Slot 3 is a derived product: it can be read but not set from script, even with a valid
    // matrix.
    EXPECT_FALSE(GR_Matrix_SetFromArray(3, Arg(Matrix_Identity())));
    EXPECT_EQ(LastError(), "Illegal matrix type");
    EXPECT_FALSE(GR_Matrix_SetFromArray(0, kNotArray));
    EXPECT_EQ(LastError(), "Illegal argument type, expecting matrix");
    Matrix got;
    EXPECT_FALSE(MatrixFn_Get(-1, &got));
    EXPECT_EQ(LastError(), "Illegal matrix type");

    ASSERT_TRUE(GR_Matrix_SetFromArray(2, Arg(Translation(5, 5, 5))));
    ASSERT_TRUE(MatrixFn_Get(2, &got));
    ExpectNear(got, Translation(5, 5, 5), 0);

    // A view matrix set from script moves the view area: the 64 x 48 default view shifted by 100.
    Matrix view;
    GR_Matrix_Get(0, &view);
    // Element 12 is the x translation of the view matrix. Moving the room left by 100 in view
    // space means the view itself sits 100 further right, with its size unchanged.
    view.m[12] -= 100;
    ASSERT_TRUE(GR_Matrix_SetFromArray(0, Arg(view)));
    EXPECT_NEAR(View_State().x, 100, 1e-3f);
    EXPECT_NEAR(View_State().y, 0, 1e-3f);
    EXPECT_NEAR(View_State().width, 64, 1e-3f);
    EXPECT_NEAR(View_State().height, 48, 1e-3f);

    // A perspective projection makes the whole room visible (1 x 1 without a room).
    Matrix p;
    // The visible area carries a margin of 0.999 on each side, so a room from 0 to 1 gives -0.999
    // to 1.999.
    ASSERT_TRUE(MatrixFn_BuildProjectionPerspectiveFov(60, 1, 1, 100, &p));
    ASSERT_TRUE(GR_Matrix_SetFromArray(1, Arg(p)));
    EXPECT_FLOAT_EQ(View_State().left, -0.999f);
    EXPECT_FLOAT_EQ(View_State().right, 1.999f);
}

// A plain TEST without the display fixture, so no device is created for it. Setting the world
// matrix must then change nothing, and reading it must still work.
TEST(MatricesWithoutDevice, SettersDoNothing) {
    Matrix before;
    GR_Matrix_Get(2, &before);
    GR_Matrix_Set(2, Translation(9, 9, 9));
    Matrix after;
    GR_Matrix_Get(2, &after);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(after.m[i], before.m[i]);
}
}  // namespace VH_UNITY_ID
