// Feeds arbitrary bytes to the audio group file reader. Every entry it accepts must lie inside the
// file with all of its counted bytes, which the loop below touches.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "runner/audio/audio_group_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A copy of exactly size bytes, so a read past the end is caught.
    std::vector<uint8_t> copy(data, data + size);
    AudioGroupFileView view;
    if (!AudioGroupFile_Parse(copy.data(), copy.size(), &view)) return 0;
    volatile uint32_t sum = 0;
    for (const void* entry : view.entries) {
        if (!entry) continue;
        uint32_t n;
        std::memcpy(&n, entry, 4);
        const auto* bytes = static_cast<const uint8_t*>(entry) + 4;
        for (uint32_t i = 0; i < n; ++i) sum = sum + bytes[i];
    }
    return 0;
}
