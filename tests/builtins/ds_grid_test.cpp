/*
 * Exercises the grid class directly, without the built-in table, so cells, kinds and string
 * reference counts can be inspected. Label gives cells values that tell where they came from,
 * which makes moves by copies, resizes and shuffles traceable. Touched turns a region or disk
 * operation into the list of cells it reached. The grids are locals, so the id passed to ApplyCell
 * matters just for the printed message.
 */
#include "runner/core/ds/ds_grid.h"

#include <set>
#include <utility>
#include <vector>

#include "runner/core/core_state.h"
#include "tests/builtins/ds_test_util.h"
#include "tests/support/console_capture.h"

namespace VH_UNITY_ID {

using namespace dstest;

namespace {
class DsGrid : public DsTest {
protected:
    // The debug flag lives in global state and one test turns it on. Resetting it here keeps later
    // tests free of the mixed-kind warnings.
    void TearDown() override {
        Core_State().runner.debugChecks = false;
        DsTest::TearDown();
    }
};

RValue Int64(int64_t n) {
    RValue v{};
    v.i64 = n;
    v.kind = KIND_INT64;
    return v;
}

// Writes x * 10 + y into every cell: a cell shows where it came from.
void Label(CDS_Grid& g) {
    // Cell (2, 1) gets 21. The labels stay distinct as long as the height is at most 10.
    for (int32_t x = 0; x < g.Width(); ++x)
        for (int32_t y = 0; y < g.Height(); ++y) {
            RValue v = Num(x * 10 + y);
            g.SetCell(x, y, &v);
        }
}

// The cells an operation touches: set every cell to 0, apply 1, read back the ones.
std::vector<std::pair<int, int>> Touched(CDS_Grid& g, void (*apply)(CDS_Grid&, const RValue*)) {
    // This works for operations that store the value, since a touched cell is recognised by
    // holding exactly 1. The cells come back column by column, so expected lists have to be
    // written in that order.
    RValue zero = Num(0), one = Num(1);
    g.Clear(&zero);
    apply(g, &one);
    std::vector<std::pair<int, int>> cells;
    for (int32_t x = 0; x < g.Width(); ++x)
        for (int32_t y = 0; y < g.Height(); ++y)
            if (g.Cell(x, y)->real == 1) cells.emplace_back(x, y);
    return cells;
}

using Cells = std::vector<std::pair<int, int>>;
}  // namespace

TEST_F(DsGrid, AddAndMultiplyFollowTheKindsOfBothSides) {
    CDS_Grid g(1, 1);
    // The pointer is kept for the whole test. That holds because nothing below resizes or
    // reallocates the grid.
    RValue* cell = g.Cell(0, 0);
    Str ab("ab"), cd("cd"), x("x");
    RValue three = Num(3), two = Num(2), five = Int64(5);

    g.SetCell(0, 0, &ab.v);
    g.ApplyCell(0, DS_GRID_ADD, 0, 0, &cd.v);
    EXPECT_EQ(Text(cell), "abcd");
    // With a string cell and a number the add cannot join, so the number replaces the string and
    // the cell becomes 3.
    g.ApplyCell(0, DS_GRID_ADD, 0, 0, &three);
    EXPECT_EQ(cell->kind, uint32_t{KIND_NUMBER});
    EXPECT_EQ(cell->real, 3);

    g.SetCell(0, 0, &two);
    // The other way round, a string added to a number also replaces it.
    g.ApplyCell(0, DS_GRID_ADD, 0, 0, &x.v);
    EXPECT_EQ(Text(cell), "x");
    g.SetCell(0, 0, &two);
    // A real 2 plus a 64-bit integer 5 gives 7 and the cell keeps the real kind.
    g.ApplyCell(0, DS_GRID_ADD, 0, 0, &five);
    EXPECT_EQ(cell->kind, uint32_t{KIND_NUMBER});
    EXPECT_EQ(cell->real, 7);

    g.ApplyCell(0, DS_GRID_MULTIPLY, 0, 0, &x.v);
    EXPECT_EQ(cell->real, 7) << "a string value leaves the cell";
    g.SetCell(0, 0, &ab.v);
    g.ApplyCell(0, DS_GRID_MULTIPLY, 0, 0, &three);
    EXPECT_EQ(Text(cell), "ab") << "a string cell stays";
    g.SetCell(0, 0, &two);
    g.ApplyCell(0, DS_GRID_MULTIPLY, 0, 0, &three);
    EXPECT_EQ(cell->real, 6);
    // The string was stored twice and overwritten each time, so the one reference left is the
    // test's own.
    EXPECT_EQ(ab.v.str->refCount.load(), 1) << "the replaced string is released";
}

TEST_F(DsGrid, JoinedStringsAreNotLimitedInLength) {
    CDS_Grid g(1, 1);
    // The joined text is 2000 characters long, enough to show up a fixed buffer of a smaller size.
    std::string left(1000, 'a'), right(1000, 'b');
    Str l(left.c_str()), r(right.c_str());
    g.SetCell(0, 0, &l.v);
    g.ApplyCell(0, DS_GRID_ADD, 0, 0, &r.v);
    EXPECT_EQ(Text(g.Cell(0, 0)), left + right);
}

TEST_F(DsGrid, WritesOutsideTheGridPrintAndChangeNothing) {
    vhtest::ConsoleCapture capture;
    CDS_Grid g(2, 3);
    RValue five = Num(5);
    // The width is 2, so column 2 is the first one outside. The 7 has to come back as the grid
    // number in the message.
    g.ApplyCell(7, DS_GRID_ADD, 2, 0, &five);
    g.ApplyCell(7, DS_GRID_MULTIPLY, 0, -1, &five);
    EXPECT_TRUE(capture.Contains("Grid 7, index out of bounds writing [2,0] - size is [2,3]\n"));
    EXPECT_TRUE(capture.Contains("Grid 7, index out of bounds writing [0,-1] - size is [2,3]\n"));
}

TEST_F(DsGrid, RectanglesAndDisksAreClipped) {
    CDS_Grid g(6, 6), small(4, 4);
    // The corners are given in reverse: columns 2 to 5 and rows 3 to 5 make 4 times 3, or 12
    // cells.
    EXPECT_EQ(Touched(g, [](CDS_Grid& g, const RValue* v) { g.ApplyRegion(DS_GRID_SET, 5, 5, 2, 3, v); }).size(), 12u);
    // Clipping cuts columns -3 to 1 down to 0 to 1, and rows 1 to 100 down to 1 to 3.
    Cells rect = Touched(small, [](CDS_Grid& g, const RValue* v) { g.ApplyRegion(DS_GRID_SET, -3, 1, 1, 100, v); });
    EXPECT_EQ(rect, (Cells{{0, 1}, {0, 2}, {0, 3}, {1, 1}, {1, 2}, {1, 3}}));
    // Cells at a distance of exactly the radius belong to the disk. The diagonal neighbours, about
    // 1.41 away, do not.
    Cells disk = Touched(g, [](CDS_Grid& g, const RValue* v) { g.ApplyDisk(DS_GRID_SET, 2, 2, 1, v); });
    EXPECT_EQ(disk, (Cells{{1, 2}, {2, 1}, {2, 2}, {2, 3}, {3, 2}}));
    // With radius 0 a cell must lie exactly on the centre, and column 2.5 has none.
    EXPECT_TRUE(Touched(g, [](CDS_Grid& g, const RValue* v) { g.ApplyDisk(DS_GRID_SET, 2.5, 2, 0, v); }).empty());
    // A negative radius has to be refused on its own, because its square, 1, would look like a
    // valid radius.
    EXPECT_TRUE(Touched(g, [](CDS_Grid& g, const RValue* v) { g.ApplyDisk(DS_GRID_SET, 2, 2, -1, v); }).empty());
    EXPECT_EQ(Touched(g, [](CDS_Grid& g, const RValue* v) { g.ApplyDisk(DS_GRID_SET, 2, 2, 0, v); }), (Cells{{2, 2}}));
    // The radius exceeds any 32-bit coordinate and its square overflows a double, yet the disk
    // must simply cover all 36 cells.
    EXPECT_EQ(Touched(g, [](CDS_Grid& g, const RValue* v) { g.ApplyDisk(DS_GRID_SET, 2, 2, 1e300, v); }).size(), 36u);
}

TEST_F(DsGrid, ExtremesKeepTheEarliestCellAndWarnOnMixedKinds) {
    vhtest::ConsoleCapture capture;
    CDS_Grid g(2, 1);
    // The second value is larger by 1e-9, which the comparison treats as equal, so GetMax must not
    // move on to it.
    RValue seven = Num(7), nearly = Num(7.000000001), result = Undefined();
    g.SetCell(0, 0, &seven);
    g.SetCell(1, 0, &nearly);
    g.GetMax(&result, 0, 0, 1, 0);
    EXPECT_EQ(result.real, 7) << "equal within the precision: the earlier cell stays";

    Str a("a");
    RValue one = Num(1);
    g.SetCell(0, 0, &one);
    g.SetCell(1, 0, &a.v);
    g.GetMin(&result, 0, 0, 1, 0);
    EXPECT_TRUE(capture.Taken().empty()) << "no warning while checks are off";
    Core_State().runner.debugChecks = true;
    g.GetMin(&result, 0, 0, 1, 0);
    // The minimum over a number and a string may be the string, so whatever reference the result
    // holds is given back.
    RValue_Release(&result);
    EXPECT_EQ(capture.Taken(),
              std::vector<std::string>{"Warning:: ds_grid_get_min called on grid with mix of strings and numerical values\n"});

    RValue untouched = Num(42);
    g.GetMax(&untouched, 5, 5, 9, 9);
    EXPECT_EQ(untouched.real, 42) << "an empty rectangle leaves the result";
}

TEST_F(DsGrid, MeanCountsRealsOnlyAndSumReadsEveryCell) {
    CDS_Grid g(3, 1);
    RValue two = Num(2), four = Int64(4), result = Undefined();
    Str six("6");
    g.SetCell(0, 0, &two);
    g.SetCell(1, 0, &four);
    g.SetCell(2, 0, &six.v);
    g.GetMean(&result, 0, 0, 2, 0);
    // Only the real 2 enters both the total and the count, giving 2 / 1. The 64-bit 4 and the
    // string "6" are left out of both.
    EXPECT_EQ(result.real, 2);
    g.GetSum(&result, 0, 0, 2, 0);
    // The rectangle sum converts the other kinds too: 2 + 4 + 6.
    EXPECT_EQ(result.real, 12);
    g.GetDiskSum(&result, 1, 0, 1);
    EXPECT_EQ(result.real, 2) << "the disk sum counts reals only";
    g.GetMean(&result, 5, 5, 6, 6);
    // No cell lies in this rectangle. The mean is set to 0, unlike GetMax, which leaves its result
    // untouched.
    EXPECT_EQ(result.real, 0);
}

TEST_F(DsGrid, SearchesReportTheFirstMatchXMajor) {
    CDS_Grid g(4, 3);
    RValue nine = Num(9), result = Undefined();
    g.SetCell(3, 0, &nine);
    g.SetCell(1, 2, &nine);
    // The matches are (3, 0) and (1, 2). Column 1 is searched before column 3, so (1, 2) wins
    // although it lies in a lower row.
    g.ValueX(&result, 0, 0, 3, 2, &nine);
    EXPECT_EQ(result.real, 1);
    g.ValueY(&result, 0, 0, 3, 2, &nine);
    EXPECT_EQ(result.real, 2);
    g.ValueExists(&result, 0, 0, 3, 2, &nine);
    EXPECT_EQ(result.real, 1);
    RValue eight = Num(8);
    g.ValueDiskX(&result, 1, 1, 5, &eight);
    // A position search that finds nothing reports -1, which no cell can have.
    EXPECT_EQ(result.real, -1);
    g.ValueDiskExists(&result, 0, 0, 1, &nine);
    EXPECT_EQ(result.real, 0);
}

TEST_F(DsGrid, GridRegionsCopyWithoutRepeatingCells) {
    CDS_Grid g(4, 1);
    Label(g);
    // Source and target overlap. The row 0, 10, 20, 30 must become 0, 0, 10, 20; copying from the
    // left would read cells already overwritten and spread the 0 across.
    g.ApplyGridRegion(DS_GRID_SET, &g, 0, 0, 2, 0, 1, 0);
    EXPECT_EQ(g.Cell(1, 0)->real, 0);
    EXPECT_EQ(g.Cell(2, 0)->real, 10);
    EXPECT_EQ(g.Cell(3, 0)->real, 20);
    Label(g);
    g.ApplyGridRegion(DS_GRID_SET, &g, 1, 0, 3, 0, 0, 0);
    EXPECT_EQ(g.Cell(0, 0)->real, 10);
    EXPECT_EQ(g.Cell(2, 0)->real, 30) << "shifting left reads forward";

    CDS_Grid src(3, 3), dst(3, 3);
    Label(src);
    // The target starts at (-1, -1), so source cell (1, 1), labelled 11, lands on (0, 0). Row 0
    // and column 0 of the source fall outside, and nothing reaches (2, 2).
    dst.ApplyGridRegion(DS_GRID_SET, &src, 0, 0, 2, 2, -1, -1);
    EXPECT_EQ(dst.Cell(0, 0)->real, 11);
    EXPECT_EQ(dst.Cell(1, 1)->real, 22);
    EXPECT_EQ(dst.Cell(2, 2)->real, 0);
    dst.ApplyGridRegion(DS_GRID_ADD, &src, 0, 0, 0, 0, 2, 2);
    EXPECT_EQ(dst.Cell(2, 2)->real, 0) << "adds the source's 0";
    // The span between these corners does not fit in 32 bits. There is no value to check: the call
    // just has to return without touching memory outside the grids.
    dst.ApplyGridRegion(DS_GRID_SET, &src, INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, INT32_MAX, 0);
}

TEST_F(DsGrid, ResizeCopyAndAllocate) {
    CDS_Grid g(3, 2);
    Label(g);
    // Column 2 is dropped and a row of zeros is added. Kept cells stay at their coordinates even
    // though both dimensions change.
    g.Resize(2, 3);
    EXPECT_EQ(g.Cell(0, 0)->real, 0);
    EXPECT_EQ(g.Cell(1, 0)->real, 10);
    EXPECT_EQ(g.Cell(0, 1)->real, 1);
    EXPECT_EQ(g.Cell(1, 1)->real, 11);
    EXPECT_EQ(g.Cell(0, 2)->real, 0);
    EXPECT_EQ(g.Cell(1, 2)->real, 0);

    Str s("kept");
    g.SetCell(1, 2, &s.v);
    CDS_Grid copy(1, 1);
    copy.Copy(&g);
    EXPECT_EQ(copy.Width(), 2);
    EXPECT_EQ(Text(copy.Cell(1, 2)), "kept");
    // The three references are the test's own, the one in g and the one in the copy.
    EXPECT_EQ(s.v.str->refCount.load(), 3);
    // Allocating releases the old cells first, which takes the count to 2. The negative width is
    // stored as given, and there are no cells.
    copy.Allocate(-1, 5);
    EXPECT_EQ(copy.Width(), -1);
    EXPECT_EQ(copy.Cell(0, 0), nullptr);
    EXPECT_EQ(s.v.str->refCount.load(), 2);
    // Shuffling and sorting must cope with a grid that has no cells.
    copy.Shuffle();
    copy.SortColumn(0, 1);
    g.Resize(0, 0);
    EXPECT_EQ(s.v.str->refCount.load(), 1);
}

TEST_F(DsGrid, SortMovesWholeRows) {
    CDS_Grid g(2, 3);
    double keys[] = {3, 1, 2};
    for (int32_t y = 0; y < 3; ++y) {
        RValue k = Num(keys[y]), tag = Num(100 + y);
        g.SetCell(0, y, &k);
        g.SetCell(1, y, &tag);
    }
    g.SortColumn(2, 1);
    EXPECT_EQ(g.Cell(0, 0)->real, 3) << "a column outside the grid is ignored";
    // The keys 3, 1, 2 carry the tags 100, 101, 102. Ascending order gives 1, 2, 3 with tags 101,
    // 102, 100, so each tag has followed its key.
    g.SortColumn(0, 1);
    EXPECT_EQ(g.Cell(0, 0)->real, 1);
    EXPECT_EQ(g.Cell(1, 0)->real, 101);
    EXPECT_EQ(g.Cell(0, 2)->real, 3);
    EXPECT_EQ(g.Cell(1, 2)->real, 100);
    g.SortColumn(0, -1);
    EXPECT_EQ(g.Cell(0, 0)->real, 3);
}

TEST_F(DsGrid, ShuffleKeepsEveryValue) {
    CDS_Grid g(5, 4);
    Label(g);
    g.Shuffle();
    // The 20 labels are all different, so a value lost or copied twice during the shuffle makes
    // the two multisets differ.
    std::multiset<double> seen;
    for (int32_t x = 0; x < 5; ++x)
        for (int32_t y = 0; y < 4; ++y) seen.insert(g.Cell(x, y)->real);
    std::multiset<double> expected;
    for (int32_t x = 0; x < 5; ++x)
        for (int32_t y = 0; y < 4; ++y) expected.insert(x * 10 + y);
    EXPECT_EQ(seen, expected);
}
}  // namespace VH_UNITY_ID
