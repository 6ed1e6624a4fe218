#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "runner/core/neighbours/csv_grid.h"
#include "runner/core/neighbours/game_header.h"
#include "runner/shell/load_csv.h"
#include "tests/support/test_env.h"

namespace {
CsvTable Parse(const std::string& text) { return LoadCsv_Parse(text.data(), text.size()); }
using Rows = std::vector<std::vector<std::string>>;
}  // namespace

TEST(LoadCsv, RowsEndAtAnyLineBreakAndTheLastNeedsNone) {
    const CsvTable t = Parse("a,b,c\r\n1,2\n\n\r3,4,5,6\rlast,row");
    EXPECT_EQ(t.columns, 3);
    EXPECT_EQ(t.rows, (Rows{{"a", "b", "c"}, {"1", "2"}, {"3", "4", "5", "6"}, {"last", "row"}}));
    EXPECT_TRUE(Parse("").rows.empty());
    EXPECT_EQ(Parse("\r\n\r\n").columns, 0);
}

TEST(LoadCsv, QuotedFieldsKeepCommasBreaksAndDoubledQuotes) {
    const CsvTable t = Parse("\"x, y\",\"line\r\nbreak\"\n\"say \"\"hi\"\"\",\"\"\n");
    EXPECT_EQ(t.columns, 2);
    EXPECT_EQ(t.rows, (Rows{{"x, y", "line\r\nbreak"}, {"say \"hi\"", ""}}));
    // An unclosed quote runs to the end of the text.
    EXPECT_EQ(Parse("a,\"b\nc").rows, (Rows{{"a", "b\nc"}}));
}

TEST(LoadCsv, FileToGridOrMinusOne) {
    const auto dir = vhtest::ScratchDir("load_csv");
    const std::string folder = dir.string() + "/";
    Runner_SetGameFolder(folder.c_str());
    Runner_SetWorkingDirectory(folder.c_str());
    std::ofstream(dir / "table.csv", std::ios::binary) << "name,price\nbread,2\n\"wrap\nbig\",5,extra";
    const int grid = LoadCsv_ToGrid((folder + "table.csv").c_str());
    ASSERT_GE(grid, 0);
    int w = 0, h = 0;
    ASSERT_TRUE(DsGrid_GetSize(grid, &w, &h));
    EXPECT_EQ(w, 2);
    EXPECT_EQ(h, 3);
    std::string cell;
    ASSERT_TRUE(DsGrid_GetCellText(grid, 0, 2, &cell));
    EXPECT_EQ(cell, "wrap\nbig");
    ASSERT_TRUE(DsGrid_GetCellText(grid, 1, 2, &cell));
    EXPECT_EQ(cell, "5");  // the third cell falls outside the grid
    DsGrid_Destroy(grid);
    EXPECT_EQ(LoadCsv_ToGrid((folder + "missing.csv").c_str()), -1);
    EXPECT_EQ(LoadCsv_ToGrid(nullptr), -1);
}
