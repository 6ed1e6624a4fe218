// Decoding untrusted base64 text writes within the size it was given, and encoding round-trips.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "runner/core/base/base64.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const int decoded = base64_DecodedSize(text.c_str());
    // The extra byte keeps the buffer non-empty when the decoded size is 0. The text ends at its
    // first zero byte, so only what precedes it is decoded.
    std::vector<unsigned char> out(static_cast<size_t>(decoded) + 1);
    if (base64_decode(text.c_str(), decoded, out.data()) > decoded) std::abort();

    // Four characters per started group of three bytes, plus the terminator: 4 bytes need 9.
    std::vector<char> encoded((size + 2) / 3 * 4 + 1);
    base64_encode(data, static_cast<int>(size), encoded.data(), static_cast<int>(encoded.size()));
    std::vector<unsigned char> back(size + 1);
    const int n = base64_decode(encoded.data(), base64_DecodedSize(encoded.data()), back.data());
    // Empty input skips the comparison, as there is nothing to compare.
    if (n != static_cast<int>(size) || (size && std::memcmp(back.data(), data, size) != 0)) std::abort();
    return 0;
}
