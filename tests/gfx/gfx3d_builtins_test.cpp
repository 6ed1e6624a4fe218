// The "3D.." built-ins through the call gate: registration order, matrices, the matrix stack,
// lights and the flush rows.
#include "runner/core/builtin_table.h"
#include "runner/core/draw_state.h"
#include "runner/gfx/gfx3d_builtins.h"
#include "runner/gfx/light.h"
#include "runner/gfx/matrix_functions.h"
#include "tests/gfx/gfx3d_builtins_fixture.h"
#include "runner/core/core_state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace VH_UNITY_ID {

using vhgfx::Array;
using vhgfx::CallResult;
using vhgfx::Num;

namespace {

class Gfx3DBuiltins : public vhgfx::BuiltinCallTest {
protected:
    void SetUp() override {
        BuiltinCallTest::SetUp();
        // Has to follow the base SetUp, which frees the table and would drop these rows. Starting
        // from an empty table is also what puts matrix_get at index 0.
        Graphics3DFunctions_Init();
    }
};

std::vector<double> Identity() { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; }
// The offset sits in elements 12 to 14, the last row of a row-major matrix for row vectors: (1, 2,
// 3) through Translation(10, 20, 30) comes out as (11, 22, 33).
std::vector<double> Translation(double x, double y, double z) {
    std::vector<double> m = Identity();
    m[12] = x;
    m[13] = y;
    m[14] = z;
    return m;
}
// A result that is not an array gives an empty vector, since Length is -1 and the loop never runs.
// An element that is not a number comes through as NaN, which equals nothing, so a comparison with
// it fails.
std::vector<double> Elements(const CallResult& r) {
    std::vector<double> out;
    for (int i = 0; i < r.Length(); ++i) out.push_back(r.At(i));
    return out;
}
// An eps of 0 asks for exact equality. The length assertion returns from this helper only, so the
// calling test goes on after it; the error text is printed because a failed call is the likely
// reason for a wrong length.
void ExpectMatrixNear(const CallResult& r, const std::vector<double>& expected, double eps = 1e-6) {
    ASSERT_EQ(r.Length(), 16) << r.error;
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(r.At(i), expected[i], eps) << "element " << i;
}

}  // namespace

TEST_F(Gfx3DBuiltins, RegistersTheCategoryInOrderWithItsCounts) {
    // The highest index looked up below is 125, so a shorter table has to stop the test here.
    ASSERT_EQ(Builtin_Count(), 126);
    struct Expected {
        int index;
        const char* name;
        int argc;
    };
    // A sample is enough to guard the order: a row added or dropped in the middle shifts the index
    // of each later one, and the last entry, 125, ties the end of the table to the count of 126.
    const Expected rows[] = {
        {0, "matrix_get", 1},           {3, "matrix_build", 9},
        {10, "draw_texture_flush", 0},  {11, "draw_flush", 0},
        {12, "matrix_stack_push", 0},   {17, "matrix_stack_is_empty", 0},
        {18, "gpu_set_sprite_cull", 1}, {32, "gpu_set_fog", -1},
        {93, "gpu_get_texfilter_ext", 1}, {108, "gpu_get_tex_max_aniso", 1},
        {114, "gpu_get_state", 0},      {116, "gpu_set_scissor", -1},
        {118, "draw_light_define_ambient", 1}, {124, "draw_light_get", 1},
        {125, "draw_get_lighting", 0},
    };
    for (const Expected& e : rows) {
        const char* name = nullptr;
        BuiltinHandler h = nullptr;
        // No expected row has -2, so a count that was never written cannot pass for a real one.
        int argc = -2;
        Builtin_GetEntry(e.index, &name, &h, &argc);
        EXPECT_STREQ(name, e.name) << "row " << e.index;
        EXPECT_EQ(argc, e.argc) << e.name;
    }
    EXPECT_EQ(Call("gpu_set_cullmode", {Num(1)}).error, "");
}

TEST_F(Gfx3DBuiltins, InitSetsTheDrawColourAndResetsTheStack) {
    // The colour, the matrix at level 0 and the stack depth are all moved off their initial values
    // first, so the checks after the second init cannot pass on leftovers.
    Core_State().draw.colour = 0x12345678u;
    Call("matrix_stack_set", {Array(Translation(1, 2, 3))});
    Call("matrix_stack_push");
    Builtin_FreeTable();
    Graphics3DFunctions_Init();
    EXPECT_EQ(Core_State().draw.colour, 0xFFFFFFFFu);
    EXPECT_EQ(MatrixStack_TopIndex(), 0);
    ExpectMatrixNear(Call("matrix_stack_top"), Identity(), 0);
}

TEST_F(Gfx3DBuiltins, BuildMatrices) {
    // The first three arguments are the offset and the last three the scale. With no rotation and
    // a scale of 1, only the offset is left in the matrix.
    ExpectMatrixNear(Call("matrix_build", {Num(10), Num(20), Num(30), Num(0), Num(0), Num(0), Num(1), Num(1), Num(1)}),
                     Translation(10, 20, 30), 0);
    // With a 90 degree field of view and aspect 1, elements 0 and 5 are 1 / tan(45) = 1. Near 1
    // and far 100 give 100 / 99 for element 10 and -100 / 99 for element 14: z = 1 maps to 0, and
    // z = 100 maps to 100, which is 1 after the divide by w.
    const CallResult fov = Call("matrix_build_projection_perspective_fov", {Num(90), Num(1), Num(1), Num(100)});
    ASSERT_EQ(fov.Length(), 16);
    EXPECT_NEAR(fov.At(0), 1, 1e-6);
    EXPECT_NEAR(fov.At(5), 1, 1e-6);
    EXPECT_NEAR(fov.At(10), 100.0 / 99, 1e-6);
    // Element 11 at 1 and element 15 at 0 make w equal to z, which is what the perspective divide
    // needs.
    EXPECT_EQ(fov.At(11), 1);
    EXPECT_NEAR(fov.At(14), -100.0 / 99, 1e-6);
    EXPECT_EQ(fov.At(15), 0);
    ExpectMatrixNear(Call("matrix_build_identity"), Identity(), 0);

    // A width of zero is no error here and yields the identity, while the perspective builder
    // refuses the same four arguments in the table below.
    const CallResult ortho = Call("matrix_build_projection_ortho", {Num(0), Num(480), Num(1), Num(100)});
    EXPECT_EQ(ortho.error, "");
    ExpectMatrixNear(ortho, Identity(), 0);

    struct Failing {
        const char* name;
        std::vector<double> args;
        const char* message;
    };
    // One cause per row: too few arguments, a zero width, a zero aspect and an unknown matrix
    // slot. Each must raise its message and also leave the result undefined.
    const Failing failing[] = {
        {"matrix_build", {1, 2, 3}, "Illegal argument count or type"},
        {"matrix_build_projection_perspective", {0, 480, 1, 100},
         "matrix_build_projection_perspective() - can't have width or height of zero"},
        {"matrix_build_projection_perspective_fov", {90, 0, 1, 100},
         "matrix_build_projection_perspective_fov() - can't have fov or aspect of zero"},
        {"matrix_get", {3}, "Illegal matrix type"},
    };
    for (const Failing& f : failing) {
        std::vector<LocalValue> args;
        for (double a : f.args) args.push_back(Num(a));
        const CallResult r = Call(f.name, std::move(args));
        EXPECT_EQ(r.error, f.message) << f.name;
        EXPECT_TRUE(r.IsUndefined()) << f.name;
    }
}

TEST_F(Gfx3DBuiltins, SetAndGetTheWorldMatrix) {
    EXPECT_EQ(Call("matrix_set", {Num(2), Array(Translation(5, 6, 7))}).error, "");
    ExpectMatrixNear(Call("matrix_get", {Num(2)}), Translation(5, 6, 7), 0);

    // One element short of a matrix, the closest length that has to be refused.
    std::vector<double> fifteen = Identity();
    fifteen.pop_back();
    EXPECT_EQ(Call("matrix_set", {Num(2), Array(fifteen)}).error, "Illegal matrix");
    EXPECT_EQ(Call("matrix_set", {Num(2), Num(4)}).error, "Illegal argument type, expecting matrix");
    EXPECT_EQ(Call("matrix_set", {Num(5), Array(Identity())}).error, "Illegal matrix type");
    // None of the three refused calls may have touched the world matrix, so the first one set is
    // still there.
    ExpectMatrixNear(Call("matrix_get", {Num(2)}), Translation(5, 6, 7), 0);
}

TEST_F(Gfx3DBuiltins, MultiplyAndTransform) {
    // a x b applies a first: scale by 2, then translate.
    std::vector<double> scale = Identity();
    scale[0] = scale[5] = scale[10] = 2;
    const CallResult ab = Call("matrix_multiply", {Array(scale), Array(Translation(1, 2, 3))});
    // A point p becomes 2p + (1, 2, 3). The opposite order would scale the offset too and leave
    // (2, 4, 6) in the last row.
    std::vector<double> expected = Translation(1, 2, 3);
    expected[0] = expected[5] = expected[10] = 2;
    ExpectMatrixNear(ab, expected, 0);
    EXPECT_EQ(Call("matrix_multiply", {Array(scale)}).error, "Illegal argument count expected 2 got 1");
    EXPECT_EQ(Call("matrix_multiply", {Array(scale), Num(1)}).error, "Illegal argument type expected array");
    EXPECT_EQ(Call("matrix_multiply", {Array(scale), Array({1, 2})}).error,
              "Illegal matrix expected array with 16 elements");

    const std::vector<double> t = Translation(10, 20, 30);
    // Without a fourth coordinate the point is moved by the full offset, as with w = 1, and three
    // elements come back.
    EXPECT_EQ(Elements(Call("matrix_transform_vertex", {Array(t), Num(1), Num(2), Num(3)})),
              (std::vector<double>{11, 22, 33}));
    // A fourth coordinate is taken as w and makes the result four elements long. With w = 0 the
    // offset drops out, as for a direction.
    EXPECT_EQ(Elements(Call("matrix_transform_vertex", {Array(t), Num(1), Num(2), Num(3), Num(0)})),
              (std::vector<double>{1, 2, 3, 0}));
    EXPECT_EQ(Call("matrix_transform_vertex", {Num(1), Num(1), Num(2), Num(3)}).error, "Illegal argument type");
    const CallResult shortMatrix = Call("matrix_transform_vertex", {Array({1, 2, 3}), Num(1), Num(2), Num(3)});
    EXPECT_EQ(shortMatrix.error, "Illegal matrix expected array with 16 elements");
    EXPECT_TRUE(shortMatrix.IsUndefined());
}

TEST_F(Gfx3DBuiltins, MatrixStack) {
    EXPECT_EQ(Call("matrix_stack_is_empty").value->real, 1);
    // Level 0 is there without a push, so 50 pushes end at top index 50 and the next one is
    // refused without moving it.
    for (int i = 0; i < 50; ++i) ASSERT_EQ(Call("matrix_stack_push").error, "") << "push " << i + 1;
    EXPECT_EQ(Call("matrix_stack_push").error, "matrix_stack_push() - stack is full");
    EXPECT_EQ(MatrixStack_TopIndex(), 50);
    EXPECT_EQ(Call("matrix_stack_is_empty").value->real, 0);
    // The products below are counted from level 0, so the 50 levels have to go first.
    Call("matrix_stack_clear");

    // Pushing a then b leaves b x a x level 0 on top.
    std::vector<double> scale = Identity();
    scale[0] = scale[5] = scale[10] = 2;
    Call("matrix_stack_set", {Array(Translation(1, 0, 0))});
    EXPECT_EQ(Call("matrix_stack_is_empty").value->real, 1) << "set at level 0 keeps the stack empty";
    Call("matrix_stack_push", {Array(Translation(0, 3, 0))});
    Call("matrix_stack_push", {Array(scale)});
    // b x a x level 0 scales first, then translates by (1, 3, 0); a x b would give (1, 6, 0).
    std::vector<double> expected = scale;
    expected[12] = 1;
    expected[13] = 3;
    ExpectMatrixNear(Call("matrix_stack_top"), expected, 0);
    // Two pushes from level 0; the set before them replaced the top and added no level.
    EXPECT_EQ(MatrixStack_TopIndex(), 2);

    // A refused matrix leaves the stack as it was.
    EXPECT_EQ(Call("matrix_stack_push", {Array({1, 2, 3})}).error, "matrix_stack_push() - matrix not valid");
    EXPECT_EQ(Call("matrix_stack_push", {Num(1)}).error, "matrix_stack_push() - argument must be matrix");
    EXPECT_EQ(MatrixStack_TopIndex(), 2);
    EXPECT_EQ(Call("matrix_stack_set").error, "matrix_stack_set() - expects matrix");
    EXPECT_EQ(Call("matrix_stack_set", {Array({1})}).error, "matrix_stack_set() - Illegal matrix");

    // Popping past the bottom resets level 0 to the identity.
    for (int i = 0; i < 4; ++i) Call("matrix_stack_pop");
    // Four pops from index 2 include two past the bottom, and the index stops at 0. Level 0 held
    // Translation(1, 0, 0), so the identity below shows a reset and not a leftover.
    EXPECT_EQ(MatrixStack_TopIndex(), 0);
    ExpectMatrixNear(Call("matrix_stack_top"), Identity(), 0);
}

TEST_F(Gfx3DBuiltins, Lights) {
    // The direction (0, 0, 2) is stored normalised and negated, hence 0, 0, -1 in the result. The
    // colour 0x0000FF reads back as 4278190335, which is 0xFF0000FF: the top byte is filled in.
    Call("draw_light_define_direction", {Num(0), Num(0), Num(0), Num(2), Num(0x0000FF)});
    EXPECT_EQ(Elements(Call("draw_light_get", {Num(0)})),
              (std::vector<double>{0, 0, 0, 0, -1, 1, 4278190335.0}));
    // A point light keeps its position and range as given, with no normalising or negating. The
    // leading pair, 0, 0 for the light above, is 1, 1 for this enabled point light.
    Call("draw_light_define_point", {Num(7), Num(10), Num(20), Num(30), Num(100), Num(0xFFFFFF)});
    Call("draw_light_enable", {Num(7), Num(1)});
    EXPECT_EQ(Elements(Call("draw_light_get", {Num(7)})),
              (std::vector<double>{1, 1, 10, 20, 30, 100, 4294967295.0}));

    // 8 and -1 are the nearest values outside the range on either side. draw_light_get words its
    // own message, so it is compared separately.
    const char* const range = "Light index out of range - must be between 0 and 7 (inclusive)";
    EXPECT_EQ(Call("draw_light_enable", {Num(8), Num(1)}).error, range);
    EXPECT_EQ(Call("draw_light_define_direction", {Num(-1), Num(0), Num(0), Num(1), Num(0)}).error, range);
    EXPECT_EQ(Call("draw_light_define_point", {Num(8), Num(0), Num(0), Num(0), Num(1), Num(0)}).error, range);
    EXPECT_EQ(Call("draw_light_get").error, "draw_light_get() - wrong number of arguments - should take light index");
    EXPECT_EQ(Call("draw_light_get", {Num(8)}).error, "draw_light_get() - light index out of range");

    // -1 has all bits set and reads back as the unsigned 32-bit value 4294967295, not as a
    // negative number.
    Call("draw_light_define_ambient", {Num(-1)});
    EXPECT_EQ(Call("draw_light_get_ambient").value->real, 4294967295.0);
    EXPECT_EQ(Call("draw_get_lighting").value->real, 0);
    Call("draw_set_lighting", {Num(1)});
    EXPECT_EQ(Call("draw_get_lighting").value->real, 1);
    // Read from the light state as well, so the setter and getter cannot merely agree with each
    // other.
    EXPECT_EQ(Lights_State().lighting, 1);
}

TEST_F(Gfx3DBuiltins, FlushRowsReturnZero) {
    EXPECT_EQ(Call("draw_flush").value->real, 0);
    // Kept in a variable so that the error and the value checked come from one and the same call.
    CallResult r = Call("draw_texture_flush");
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(r.value->real, 0);
}
}  // namespace VH_UNITY_ID
