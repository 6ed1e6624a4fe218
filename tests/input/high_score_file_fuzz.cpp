// Any bytes as "hiscore.dat" in the save area, read the way start-up reads it: no read outside the
// file, no name longer than it, and the table written out reads back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "runner/core/files/loadsave.h"
#include "runner/input/high_scores.h"
#include "tests/support/fuzz/fuzz_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzfiles::GameFile("");  // the save area is the scratch folder's own
    if (!LoadSave_WriteSaveFile("hiscore.dat", data, int32_t(size))) std::abort();
    HighScore_Clear();
    HighScore_Load();
    for (int n = 1; n <= kHighScoreEntries; ++n)
        if (HighScore_GetName(n).size() > size && HighScore_GetName(n) != "<nobody>") std::abort();
    const std::string written = HighScore_Encode();
    HighScore_Clear();
    HighScore_Decode(written.data(), written.size());
    if (HighScore_Encode() != written) std::abort();
    return 0;
}
