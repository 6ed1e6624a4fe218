// Inflates arbitrary bytes held by a buffer: corrupt streams give null, never a read or write
// outside a block; what inflates compresses and inflates back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "runner/core/buffers/ibuffer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Buffer_Standard input(const_cast<uint8_t*>(data), int(size), eBuffer_Fixed, 1, false);
    int plainSize = 0;
    uint8_t* plain = input.Decompress(&plainSize);
    if (!plain) return 0;
    Buffer_Standard unpacked(plain, plainSize, eBuffer_Fixed, 1, true);
    int packedSize = 0;
    uint8_t* packed = unpacked.Compress(0, plainSize, &packedSize);
    if (!packed) std::abort();
    Buffer_Standard repacked(packed, packedSize, eBuffer_Fixed, 1, true);
    int backSize = 0;
    uint8_t* back = repacked.Decompress(&backSize);
    if (!back || backSize != plainSize || (plainSize && std::memcmp(back, plain, size_t(plainSize)) != 0)) std::abort();
    VH_FREE(back);
    return 0;
}
