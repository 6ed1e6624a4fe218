// Arbitrary text as the game's "save.dat": a file that reads gives values that write back to text
// reading to the same values; any other gives its line and reason, never a crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "game/shell/save_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const SaveReadResult read = SaveFormat_Read(std::string(reinterpret_cast<const char*>(data), size));
    if (!read.ok) {
        if (read.errorLine < 0 || read.error.empty()) std::abort();
        return 0;
    }
    const SaveReadResult again = SaveFormat_Read(SaveFormat_Write(read.values));
    if (!again.ok || again.values != read.values) std::abort();
    return 0;
}
