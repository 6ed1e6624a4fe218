/*
 * Keeps 16 state words and an index in the core state; a draw mixes four words, rewrites two and
 * steps the index back by one. Seeding refills the words and rewinds the index, so equal seeds
 * replay equal sequences, and the integer and real draws each consume exactly one step.
 */
#include "runner/core/base/random.h"

#include "runner/core/core_state.h"

namespace {
constexpr uint32_t kTemperMask = 0xDA442D24u;

RandomGenerator& Generator() { return Core_State().random; }
}  // namespace

// The state before any seed: word k = x_k with x_0 = 0 and x_(k+1) = (x_k * 214013 + 2531011) >> 16,
// so a game that never seeds still draws a spread of values rather than zeros forever.
RandomGenerator::RandomGenerator() : words{} {
    uint32_t x = 0;
    for (uint32_t& word : words) {
        word = x;
        x = (x * 214013u + 2531011u) >> 16;
    }
}

uint32_t Random_SetSeed(uint32_t seed) {
    RandomGenerator& r = Generator();
    r.seed = seed;
    uint32_t x = seed;
    for (uint32_t& word : r.words) {
        // Stepped before storing, unlike the constructor: seed 0 gives 38 as word 0, where the
        // unseeded state has 0 there and 38 in word 1.
        x = (x * 214013u + 2531011u) >> 16;
        word = x;
    }
    r.index = 0;
    return seed;
}

uint32_t Random_GetSeed() { return Generator().seed; }

// With index 0 this reads words 0, 13, 9 and 15, rewrites 0 and 15, leaves the index at 15 and
// returns word 15.
uint32_t Random_Next() {
    RandomGenerator& r = Generator();
    uint32_t i = r.index;
    uint32_t a = r.words[i];
    uint32_t c = r.words[(i + 13) & 15];
    const uint32_t b = a ^ c ^ (a << 16) ^ (c << 15);
    c = r.words[(i + 9) & 15];
    c ^= c >> 11;
    a = r.words[i] = b ^ c;
    const uint32_t d = a ^ ((a << 5) & kTemperMask);
    i = (i + 15) & 15;
    r.index = i;
    a = r.words[i];
    r.words[i] = a ^ b ^ d ^ (a << 2) ^ (b << 18) ^ (c << 28);
    return r.words[i];
}

uint32_t Random_Int(int32_t n) {
    if (n == 0) return 0;  // a modulo by zero would trap
    // Negating as unsigned keeps INT32_MIN defined: it becomes 2147483648, and -5 becomes 5.
    const uint32_t range = n < 0 ? 0u - static_cast<uint32_t>(n) : static_cast<uint32_t>(n);
    return Random_Next() % range;
}

double Random_Real(double x) {
    const double r = static_cast<double>(Random_Next()) * (1.0 / 4294967296.0);
    return x == 1.0 ? r : r * x;
}

void Random_SaveState(RandomState* out) {
    for (int i = 0; i < 16; ++i) out->words[i] = Generator().words[i];
    out->index = Generator().index;
    out->seed = Generator().seed;
}

void Random_RestoreState(const RandomState* state) {
    for (int i = 0; i < 16; ++i) Generator().words[i] = state->words[i];
    // Random_Next uses the index unmasked for its first read, so a restored value must be within 0
    // to 15.
    Generator().index = state->index & 15;
    Generator().seed = state->seed;
}
