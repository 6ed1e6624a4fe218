#include "runner/rollback/checksum.h"

#include <algorithm>

namespace {
// The sums are signed 32-bit values that may wrap: kept unsigned, folded with an arithmetic shift.
uint32_t Fold(uint32_t sum) { return (sum & 0xFFFF) + uint32_t(int32_t(sum) >> 16); }
}  // namespace

uint32_t Checksum_Fletcher32(const uint8_t* bytes, int32_t size) {
    uint32_t sum1 = 0xFFFF, sum2 = 0xFFFF;
    int32_t words = size / 2;
    const uint8_t* p = bytes;
    while (words > 0) {
        // 360 words at most between folds: the sums cannot overflow in between.
        const int32_t block = std::min(words, 360);
        words -= block;
        for (int32_t w = 0; w < block; ++w, p += 2) {
            sum1 += uint32_t(int32_t(int16_t(uint16_t(p[0] | (p[1] << 8)))));
            sum2 += sum1;
        }
        sum1 = Fold(sum1);
        sum2 = Fold(sum2);
    }
    // An odd last byte counts alone, unsigned.
    if (size % 2) {
        sum1 += bytes[size - 1];
        sum2 += sum1;
    }
    return (Fold(sum2) << 16) | Fold(sum1);
}
