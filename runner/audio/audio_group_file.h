#pragma once
// Audio group files ("audiogroup%d.dat"): an "AUDO" chunk at offset 8 whose entries hold the
// sample data of one group's sounds (u32 byte count, then the bytes).
#include <cstddef>
#include <cstdint>
#include <vector>

struct AudioGroupFileView {
    uint32_t tag = 0;
    uint32_t length = 0;
    std::vector<const void*> entries;  // null for an empty entry
};

// True when the header, the count, every offset and every entry's byte count lie inside the file.
bool AudioGroupFile_Parse(const void* bytes, size_t size, AudioGroupFileView* view);
