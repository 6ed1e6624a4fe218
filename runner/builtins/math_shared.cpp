#include "runner/builtins/math_shared.h"

#include "runner/core/base/random.h"

double Math_Sign(double x) {
    if (x > 0) return 1;
    if (x == 0) return 0;
    return -1;
}

int64_t Random_Int64(int64_t n) {
    if (n == 0) return 0;  // a modulo by zero would trap
    const uint64_t lo = Random_Next();
    const uint64_t hi = Random_Next();
    const uint64_t r = ((hi << 32) | lo) & 0x7FFFFFFFFFFFFFFFull;
    // |n| as unsigned so that the most negative n needs no overflowing negation.
    const uint64_t magnitude = n < 0 ? 0 - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
    const uint64_t m = r % magnitude;
    return n < 0 ? static_cast<int64_t>(0 - m) : static_cast<int64_t>(m);
}

int Math_CompareReals(const void* a, const void* b) {
    const double d = *static_cast<const double*>(a) - *static_cast<const double*>(b);
    if (d == 0) return 0;
    return d < 0 ? -1 : 1;
}
