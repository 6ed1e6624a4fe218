// The point and rectangle tests through their built-ins: closed or open edges, corner order and
// the arithmetic each one uses.
#include <vector>

#include "runner/builtins/game_builtins.h"
#include "runner/core/builtin_table.h"
#include "tests/builtins/game_test_util.h"

namespace VH_UNITY_ID {

namespace {
using gametest::Num;

// Feeds a table of shapes to the point and rectangle built-ins and compares the number each
// returns. The fixture registers the rows afresh for each test, and its Call helper turns plain
// doubles into arguments and checks that the result is a number before reading it. No rooms or
// instances are set up, because the answers depend on the arguments alone.
class GeometryTest : public ::testing::Test {
protected:
    void SetUp() override {
        Builtin_FreeTable();
        GameFunctions_Init();
    }
    void TearDown() override { Builtin_FreeTable(); }
    static double Call(const char* name, const std::vector<double>& values) {
        std::vector<RValue> args;
        for (double v : values) args.push_back(Num(v));
        RValue r = gametest::Call(name, args);
        EXPECT_EQ(r.kind, KIND_NUMBER) << name;
        return r.real;
    }
};

// One table row; the last field is printed on failure, so it should say which rule the row pins
// down.
struct Case {
    const char* name;
    std::vector<double> args;
    double expected;
    const char* why;
};

// Point tests answer 0 or 1. Rectangle tests answer 0 for apart, 1 when the first shape lies
// wholly in the second and 2 for a partial overlap, which includes the first holding the second.
// Borders differ by function: two rectangles sharing an edge give 2, while a rectangle touching a
// triangle on a separating axis gives 0.
TEST_F(GeometryTest, Table) {
    // Some rows traced: (3, 4) lies on radius 5 since 9 + 16 = 25. The square from -2 to 2 has
    // corners about 2.83 from the centre, outside radius 2, yet overlaps and gives 2. The slanted
    // triangle edge is x + y = 10, so a rectangle starting at (4, 4) has a corner inside, with sum
    // 8, and one starting at (6, 6), with sum 12, is apart.
    const Case cases[] = {
        {"point_in_rectangle", {5, 5, 0, 0, 10, 10}, 1, "inside"},
        {"point_in_rectangle", {10, 0, 0, 0, 10, 10}, 1, "corner: edges are closed"},
        {"point_in_rectangle", {5, 5, 10, 0, 0, 10}, 0, "x1 > x2 holds nothing"},
        {"point_in_rectangle", {0.30000000000000004, 0, 0, 0, 0.3, 1}, 1, "compared as 32-bit floats"},
        {"point_in_circle", {3, 4, 0, 0, 5}, 1, "on the circle"},
        {"point_in_circle", {3, 4.01, 0, 0, 5}, 0, "just outside"},
        {"point_in_circle", {0, 0, 0, 0, -1}, 0, "negative radius"},
        {"point_in_triangle", {5, 0, 0, 0, 10, 0, 0, 10}, 1, "on the edge first to second vertex"},
        {"point_in_triangle", {5, 5, 0, 0, 10, 0, 0, 10}, 0, "on the edge second to third vertex"},
        {"point_in_triangle", {0, 5, 0, 0, 10, 0, 0, 10}, 1, "on the edge third to first vertex"},
        {"point_in_triangle", {2, 2, 0, 0, 10, 0, 0, 10}, 1, "inside"},
        {"point_in_triangle", {0, 0, 0, 0, 10, 10, 20, 20}, 0, "degenerate triangle"},
        {"point_in_triangle", {2, 2, 0, 0, 0, 10, 10, 0}, 1, "either winding"},
        {"rectangle_in_rectangle", {0, 0, 10, 10, 10, 0, 20, 10}, 2, "sharing only a border"},
        {"rectangle_in_rectangle", {0, 0, 10, 10, 0, 0, 10, 10}, 1, "itself"},
        {"rectangle_in_rectangle", {10, 10, 2, 2, 0, 0, 20, 20}, 1, "corners normalised"},
        {"rectangle_in_rectangle", {0, 0, 10, 10, 10.5, 0, 20, 10}, 0, "apart"},
        {"rectangle_in_rectangle", {-5, -5, 30, 30, 0, 0, 20, 20}, 2, "holding the second"},
        {"rectangle_in_circle", {-1, -1, 1, 1, 0, 0, 2}, 1, "all corners within"},
        {"rectangle_in_circle", {-2, -2, 2, 2, 0, 0, 2}, 2, "corners outside, centre inside"},
        {"rectangle_in_circle", {3, 0, 5, 1, 0, 0, 3}, 2, "touching at the nearest point"},
        {"rectangle_in_circle", {3.1, 0, 5, 1, 0, 0, 3}, 0, "apart"},
        {"rectangle_in_circle", {2, 2, -2, -2, 0, 0, 1}, 0, "corners are not reordered"},
        {"rectangle_in_triangle", {1, 1, 2, 2, 0, 0, 10, 0, 0, 10}, 1, "wholly inside"},
        {"rectangle_in_triangle", {-1, -1, 1, 1, 0, 0, 10, 0, 0, 10}, 2, "one corner inside"},
        {"rectangle_in_triangle", {-5, -5, 20, 20, 0, 0, 10, 0, 0, 10}, 2, "holding the triangle"},
        {"rectangle_in_triangle", {-5, 11, 20, 20, 0, 0, 10, 0, 0, 10}, 0, "below it"},
        {"rectangle_in_triangle", {-5, 10, 20, 20, 0, 0, 10, 0, 0, 10}, 0, "touching on a separating axis"},
        {"rectangle_in_triangle", {6, 6, 9, 9, 0, 0, 10, 0, 0, 10}, 0, "beyond the slanted edge"},
        {"rectangle_in_triangle", {4, 4, 9, 9, 0, 0, 10, 0, 0, 10}, 2, "across the slanted edge"},
    };
    // Exact comparison suits these results because they are small whole codes. A failing row does
    // not stop the ones after it.
    for (const Case& c : cases) EXPECT_EQ(Call(c.name, c.args), c.expected) << c.name << ": " << c.why;
}

}  // namespace
}  // namespace VH_UNITY_ID
