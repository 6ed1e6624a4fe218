/*
 * Checks the CSV reader at two levels: parsing text in memory into rows, and loading a file into a
 * ds_grid that is found by its index. The first row fixes the column count and the number of rows
 * the height, so short rows leave cells at 0 and long rows lose their extra cells. The file tests
 * point the game folder and the working directory at a scratch folder before loading, and destroy
 * each grid they get.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "runner/core/base/console.h"
#include "runner/core/ds/ds_grid.h"
#include "runner/core/ds/ds_table.h"
#include "runner/core/standins/game_header.h"
#include "runner/core/rvalue_string.h"
#include "runner/shell/load_csv.h"
#include "tests/support/test_env.h"

namespace VH_UNITY_ID {

namespace {
CsvTable Parse(const std::string& text) { return LoadCsv_Parse(text.data(), text.size()); }
using Rows = std::vector<std::vector<std::string>>;
// Returns a marker text for a missing or non-string cell, so a failed comparison shows what was
// found. The null check has to come before the kind is read.
std::string CellText(const CDS_Grid* grid, int x, int y) {
    const RValue* cell = grid->Cell(x, y);
    if (!cell) return "<outside>";
    if (RValue_Kind(cell) != KIND_STRING) return "<not a string>";
    return RValueString_Text(cell->str);
}
}  // namespace

TEST(LoadCsv, RowsEndAtAnyLineBreakAndTheLastNeedsNone) {
    // "\r\n" is a single break, and the blank lines in "\n\n\r" add no rows. The column count is 3
    // from the first row, although the third row has four fields.
    const CsvTable t = Parse("a,b,c\r\n1,2\n\n\r3,4,5,6\rlast,row");
    EXPECT_EQ(t.columns, 3);
    EXPECT_EQ(t.rows, (Rows{{"a", "b", "c"}, {"1", "2"}, {"3", "4", "5", "6"}, {"last", "row"}}));
    EXPECT_TRUE(Parse("").rows.empty());
    EXPECT_EQ(Parse("\r\n\r\n").columns, 0);
}

TEST(LoadCsv, QuotedFieldsKeepCommasBreaksAndDoubledQuotes) {
    const CsvTable t = Parse("\"x, y\",\"line\r\nbreak\"\n\"say \"\"hi\"\"\",\"\"\n");
    EXPECT_EQ(t.columns, 2);
    // A quoted empty field is still a field, so the second row has two. The break inside quotes is
    // kept as written, "\r\n" included.
    EXPECT_EQ(t.rows, (Rows{{"x, y", "line\r\nbreak"}, {"say \"hi\"", ""}}));
    // An unclosed quote runs to the end of the text.
    EXPECT_EQ(Parse("a,\"b\nc").rows, (Rows{{"a", "b\nc"}}));
}

TEST(LoadCsv, FileToGridOrMinusOne) {
    const auto dir = vhtest::ScratchDir("load_csv");
    const std::string folder = dir.string() + "/";
    Runner_SetGameFolder(folder.c_str());
    Runner_SetWorkingDirectory(folder.c_str());
    // Three rows of 2, 1 and 3 fields, which make a grid 2 wide and 3 high. The break in
    // "wrap\nbig" is quoted and starts no new row.
    std::ofstream(dir / "table.csv", std::ios::binary) << "name,price\nsolo\n\"wrap\nbig\",5,extra";
    const int index = LoadCsv_ToGrid((folder + "table.csv").c_str());
    ASSERT_GE(index, 0);
    auto* grid = static_cast<CDS_Grid*>(Ds_Find(DS_KIND_GRID, index));
    ASSERT_NE(grid, nullptr) << "a script-visible ds_grid";
    EXPECT_EQ(grid->Width(), 2);
    EXPECT_EQ(grid->Height(), 3);
    EXPECT_EQ(CellText(grid, 0, 0), "name");
    EXPECT_EQ(CellText(grid, 0, 2), "wrap\nbig");
    EXPECT_EQ(CellText(grid, 1, 2), "5");  // the third cell falls outside the grid
    const RValue* missing = grid->Cell(1, 1);  // a short row leaves its trailing cells at 0
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(RValue_Kind(missing), KIND_NUMBER);
    EXPECT_EQ(missing->real, 0);
    Ds_DestroyAt(DS_KIND_GRID, index);
    EXPECT_EQ(LoadCsv_ToGrid((folder + "missing.csv").c_str()), -1);
    EXPECT_EQ(LoadCsv_ToGrid(nullptr), -1);
}
// A first row of many commas over many short rows would ask for cells the file never fills: past
// the bound the grid is refused with a console line; a file that fills its cells is read whatever
// its size.
TEST(LoadCsv, AGridFarLargerThanItsFileIsRefused) {
    const auto dir = vhtest::ScratchDir("load_csv_wide");
    const std::string folder = dir.string() + "/";
    Runner_SetGameFolder(folder.c_str());
    Runner_SetWorkingDirectory(folder.c_str());
    {
        std::ofstream wide(dir / "wide.csv", std::ios::binary);
        // 2000 commas separate 2001 empty fields. With the 2000 short rows the file has 2001 +
        // 2000 * 2 = 6001 bytes but asks for 2001 * 2001 = 4,004,001 cells.
        wide << std::string(2000, ',') << "\n";
        for (int i = 0; i < 2000; ++i) wide << "a\n";
    }
    std::string log;
    // The callback lambda captures nothing, so it reaches the local log through this static
    // pointer.
    static std::string* g_text;
    g_text = &log;
    Console_SetOutputCallback([](const char* text) { *g_text += text; });
    EXPECT_EQ(LoadCsv_ToGrid((folder + "wide.csv").c_str()), -1) << "2001 x 2001 cells from 6 KB";
    // The callback is removed before `log` goes out of scope; later console output would otherwise
    // be written through a dangling pointer.
    Console_SetOutputCallback(nullptr);
    EXPECT_NE(log.find("2001 columns by 2001 rows is too large a grid for a file of 6001 bytes"), std::string::npos)
        << log;

    {
        std::ofstream full(dir / "full.csv", std::ios::binary);
        // A row is 1100 letters and 1099 commas, 2200 bytes with its line break. The file
        // therefore has two bytes for each cell, where the refused one had hundreds of cells for
        // each byte.
        std::string row;
        for (int x = 0; x < 1100; ++x) row += x ? ",a" : "a";
        for (int y = 0; y < 1000; ++y) full << row << "\n";
    }
    const int index = LoadCsv_ToGrid((folder + "full.csv").c_str());
    ASSERT_GE(index, 0) << "1.1 million cells, every one in the file";
    auto* grid = static_cast<CDS_Grid*>(Ds_Find(DS_KIND_GRID, index));
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->Width(), 1100);
    EXPECT_EQ(grid->Height(), 1000);
    // The last corner shows that the grid was filled to its end.
    EXPECT_EQ(CellText(grid, 1099, 999), "a");
    Ds_DestroyAt(DS_KIND_GRID, index);
}
}  // namespace VH_UNITY_ID
