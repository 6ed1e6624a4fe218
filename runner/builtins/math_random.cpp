#include "runner/builtins/math_random.h"

#include <ctime>

#include "runner/core/runtime_errors.h"
#include "runner/core/base/random.h"

namespace {
void CheckSeedWritable() {
    if (g_RandomSeedReadOnly) Error_Raise("The random number seed is set to be read-only");
}

// Microseconds since the timing start plus the raw clock at that start: the monotonic clock itself.
int64_t SeedClock() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}
}  // namespace

void Math_RandomSetSeed(uint32_t seed) {
    CheckSeedWritable();
    Random_SetSeed(seed);
}

uint32_t Math_Randomise() {
    CheckSeedWritable();
    const uint64_t t = static_cast<uint64_t>(SeedClock());
    const uint32_t seed = static_cast<uint32_t>((t >> 32) + t) ^ static_cast<uint32_t>((t >> 16) & 0xFFFF) ^
                          static_cast<uint32_t>(t << 16);
    Random_SetSeed(seed);
    return seed;
}
