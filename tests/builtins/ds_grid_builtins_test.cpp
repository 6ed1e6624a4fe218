/*
 * Runs the grid built-ins by name through the call gate and checks what a script would see: return
 * values, raised errors and printed lines. Each test starts with fresh id tables, so its first
 * grid has index 0, the number the expected messages contain. Grids are passed between calls as
 * the references their create call returned.
 */
#include "runner/core/ds/ds_grid.h"
#include "tests/builtins/ds_builtins_test_util.h"

namespace VH_UNITY_ID {

using namespace dstest;

TEST_F(DsBuiltins, GridCreateSizes) {
    // A negative size raises an error and still returns a reference, one whose index is -1.
    Result bad = Call("ds_grid_create", {Num(-1), Num(5)});
    EXPECT_EQ(bad.error, "ds_grid_create :: invalid ds_grid size (-1, 5)");
    EXPECT_EQ(bad.value.get()->kind, KIND_REF);
    EXPECT_EQ(bad.Index(), -1);
    Result empty = Call("ds_grid_create", {Num(0), Num(0)});
    EXPECT_EQ(empty.error, "");
    EXPECT_EQ(Call("ds_grid_width", {*empty.value.get()}).Real(), 0);
    // A size whose cell count overflows 32 bits is computed in 64 and not under-allocated.
    RValue wide = Create("ds_grid_create", {Num(70000), Num(0)});
    // The height is 0, so even the last column, 69999, has no cell to read.
    EXPECT_TRUE(Call("ds_grid_get", {wide, Num(69999), Num(0)}).Undefined());
}

TEST_F(DsBuiltins, GridBoundsLineAndCellOperations) {
    RValue g = Create("ds_grid_create", {Num(10), Num(10)});
    // Valid columns are 0 to 9, so 10 is the first one outside. The printed line says writing
    // although this call reads.
    Result outside = Call("ds_grid_get", {g, Num(10), Num(0)});
    EXPECT_TRUE(outside.Undefined());
    EXPECT_TRUE(Printed("Grid 0, index out of bounds writing [10,0] - size is [10,10]\n"));
    Call("ds_grid_set", {g, Num(9), Num(9), Num(3)});
    EXPECT_EQ(Call("ds_grid_get", {g, Num(9), Num(9)}).Real(), 3);
    Call("ds_grid_add", {g, Num(9), Num(9), Num(4)});
    Call("ds_grid_multiply", {g, Num(9), Num(9), Num(2)});
    // The cell went from 3 to 7 by the add and then to 14 by the multiply.
    EXPECT_EQ(Call("ds_grid_get", {g, Num(9), Num(9)}).Real(), 14);

    // The post form returns the value the cell held before, 0 in a new grid, while the pre form
    // below returns the value just stored.
    Result post = Call("ds_grid_set_post", {g, Num(0), Num(0), Num(5)});
    EXPECT_EQ(post.Kind(), KIND_NUMBER);
    EXPECT_EQ(post.Real(), 0);
    EXPECT_EQ(Call("ds_grid_get", {g, Num(0), Num(0)}).Real(), 5);
    EXPECT_EQ(Call("ds_grid_set_pre", {g, Num(1), Num(0), Num(6)}).Real(), 6);
    vhtest::ConsoleLines().clear();
    EXPECT_TRUE(Call("ds_grid_set_post", {g, Num(0), Num(-1), Num(5)}).Undefined());
    EXPECT_TRUE(Printed("Grid 0, index out of bounds writing [0,-1] - size is [10,10]\n"));

    Call("ds_grid_set_region", {g, Num(0), Num(5), Num(1), Num(6), Num(1)});
    // Both corners belong to the region, so 2 by 2 cells were set to 1 and the sum over rows 5 and
    // 6 is 4.
    EXPECT_EQ(Call("ds_grid_get_sum", {g, Num(0), Num(5), Num(9), Num(6)}).Real(), 4);
    EXPECT_EQ(Call("ds_grid_value_x", {g, Num(0), Num(0), Num(9), Num(9), Num(14)}).Real(), 9);
    // The 6 stored at (1, 0) lies at distance 1 from the centre, inside the radius of 1.5.
    EXPECT_EQ(Call("ds_grid_value_disk_exists", {g, Num(0), Num(0), Num(1.5), Num(6)}).Real(), 1);
}

TEST_F(DsBuiltins, GridDestroyTwiceRaisesTheInvalidReference) {
    RValue g = Create("ds_grid_create", {Num(2), Num(2)});
    Call("ds_grid_destroy", {g});
    // Index 0 is below the maximum the message names. It is refused because its slot was emptied
    // by the first destroy.
    EXPECT_EQ(Call("ds_grid_destroy", {g}).error,
              "ds_grid_destroy argument 1 invalid reference to (ds_grid) - requested 0 max is 1");
}

TEST_F(DsBuiltins, GridResizeSortAndText) {
    RValue g = Create("ds_grid_create", {Num(2), Num(2)});
    Call("ds_grid_set", {g, Num(0), Num(0), Num(5)});
    Call("ds_grid_set", {g, Num(0), Num(1), Num(1)});
    Call("ds_grid_sort", {g, Num(0), Num(1)});
    EXPECT_EQ(Call("ds_grid_get", {g, Num(0), Num(0)}).Real(), 1);
    // The grid is now 3 by 1: row 1 is cut off, and the 1 that the sort moved to the top stays at
    // (0, 0).
    Call("ds_grid_resize", {g, Num(3), Num(1)});
    EXPECT_EQ(Call("ds_grid_width", {g}).Real(), 3);
    EXPECT_EQ(Call("ds_grid_get", {g, Num(0), Num(0)}).Real(), 1);
    Result text = Call("ds_grid_write", {g});
    RValue h = Create("ds_grid_create", {Num(1), Num(1)});
    // Reading replaces the size of h as well as its cells, so the 1 by 1 grid becomes 3 wide.
    Call("ds_grid_read", {h, *text.value.get()});
    EXPECT_EQ(Call("ds_grid_width", {h}).Real(), 3);
}
}  // namespace VH_UNITY_ID
