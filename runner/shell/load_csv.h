#pragma once
// load_csv: a comma-separated file into a new ds_grid of texts.
#include <cstdint>
#include <string>
#include <vector>

struct CsvTable {
    int columns = 0;                             // 1 + the commas outside quotes in the first row
    std::vector<std::vector<std::string>> rows;  // cells of each row (quotes resolved)
};

// Rows end at CR, LF or CR LF outside quotes; empty lines are skipped; a last row without a line
// end counts. Inside quotes a doubled quote is one quote and line breaks stay in the cell.
CsvTable LoadCsv_Parse(const char* text, size_t length);
// A new ds_grid of the file's cells as texts (missing trailing cells hold 0) and its index; -1 when
// the file is in neither the save area nor beside the game, or when the grid would have more than
// kCsvCellsAlways cells and more than kCsvCellsPerByte for each byte of the file (a console line says so).
int LoadCsv_ToGrid(const char* filename);
constexpr uint64_t kCsvCellsAlways = uint64_t(1) << 20;
constexpr uint64_t kCsvCellsPerByte = 16;
