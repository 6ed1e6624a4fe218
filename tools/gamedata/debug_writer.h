#pragma once
// The debug-information file written beside the data file (".qbdebug"): per code entry, its source
// text and its line table. "DBGI": u32 entry count n, n u32 record indices (entry i -> record i),
// u32 record count n, n u32 file offsets of the records (0: none); each record is u32 offset of the
// source text (0: none), u32 entry count, then {i32 bytecode offset, i32 source position in code
// points} per entry.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct CodeDebugRecord {
    std::optional<std::string> source;
    std::vector<std::pair<int32_t, int32_t>> lines;
    bool Empty() const { return !source && lines.empty(); }
};

// The file's bytes; empty when no entry has a source or lines.
std::vector<uint8_t> GameData_BuildDebugFile(const std::vector<CodeDebugRecord>& records);
