/*
 * Computes CRC-32 one byte at a time with a 256-entry lookup table. Empty input leaves the start
 * value 0xFFFFFFFF, the same result a null text gets.
 */
#include "runner/core/base/crc32.h"

#include <cstring>

namespace {
struct Crc32Table {
    uint32_t entries[256];
    Crc32Table() {
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            // Entry 128 shifts down to 1 in seven steps and becomes 0xEDB88320 on the eighth.
            for (int k = 0; k < 8; ++k) c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
            entries[i] = c;
        }
    }
};

// Built once on first use; the local static makes the first use safe from any thread.
const Crc32Table& Table() {
    static const Crc32Table table;
    return table;
}
}  // namespace

// Calling this early is optional, as CRC32_Calc builds the table itself.
void CRC32_InitTable() { (void)Table(); }

uint32_t CRC32_Calc(const void* bytes, size_t length) {
    const uint32_t* table = Table().entries;
    const auto* p = static_cast<const uint8_t*>(bytes);
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < length; ++i) crc = (crc >> 8) ^ table[(crc ^ p[i]) & 0xFF];
    return crc;
}

uint32_t CRC32_String(const char* text) {
    if (!text) return 0xFFFFFFFFu;
    return CRC32_Calc(text, std::strlen(text));
}
