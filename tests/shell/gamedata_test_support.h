#pragma once
#include "tests/support/console_capture.h"
// Small helpers for the game data tests: build files with the writer and capture console lines.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "runner/core/base/console.h"
#include "runner/core/gamedata/gamedata_file.h"
#include "runner/shell/gamedata/gamedata_general.h"
#include "runner/core/gamedata/gamedata_tags.h"
#include "tools/gamedata/gamedata_writer.h"
#include "tools/gamedata/record_writers.h"

namespace gdtest {

// A header record as the tests' files carry it.
inline GeneralRecord Header(uint8_t version = kGameDataFormatVersion) {
    GeneralRecord g;
    g.version = version;
    g.fps = 60;
    return g;
}

inline void PutU32(std::vector<uint8_t>& bytes, size_t at, uint32_t v) { std::memcpy(bytes.data() + at, &v, 4); }
inline uint32_t GetU32(const std::vector<uint8_t>& bytes, size_t at) {
    uint32_t v;
    std::memcpy(&v, bytes.data() + at, 4);
    return v;
}

using vhtest::ConsoleCapture;

}  // namespace gdtest
