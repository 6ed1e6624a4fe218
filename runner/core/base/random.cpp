#include "runner/core/base/random.h"

namespace {
constexpr uint32_t kTemperMask = 0xDA442D24u;

// The state before any seed: word k = x_k with x_0 = 0 and x_(k+1) = (x_k * 214013 + 2531011) >> 16,
// so a game that never seeds still draws a spread of values rather than zeros forever.
struct Words {
    uint32_t w[16];
    constexpr Words() : w{} {
        uint32_t x = 0;
        for (uint32_t& word : w) {
            word = x;
            x = (x * 214013u + 2531011u) >> 16;
        }
    }
};
constinit Words g_state;
uint32_t (&g_words)[16] = g_state.w;
uint32_t g_index = 0;
uint32_t g_seed = 0;
}  // namespace

uint32_t Random_SetSeed(uint32_t seed) {
    g_seed = seed;
    uint32_t x = seed;
    for (uint32_t& word : g_words) {
        x = (x * 214013u + 2531011u) >> 16;
        word = x;
    }
    g_index = 0;
    return seed;
}

uint32_t Random_GetSeed() { return g_seed; }

uint32_t Random_Next() {
    uint32_t i = g_index;
    uint32_t a = g_words[i];
    uint32_t c = g_words[(i + 13) & 15];
    const uint32_t b = a ^ c ^ (a << 16) ^ (c << 15);
    c = g_words[(i + 9) & 15];
    c ^= c >> 11;
    a = g_words[i] = b ^ c;
    const uint32_t d = a ^ ((a << 5) & kTemperMask);
    i = (i + 15) & 15;
    g_index = i;
    a = g_words[i];
    g_words[i] = a ^ b ^ d ^ (a << 2) ^ (b << 18) ^ (c << 28);
    return g_words[i];
}

uint32_t Random_Int(int32_t n) {
    if (n == 0) return 0;  // a modulo by zero would trap
    const uint32_t range = n < 0 ? 0u - static_cast<uint32_t>(n) : static_cast<uint32_t>(n);
    return Random_Next() % range;
}

double Random_Real(double x) {
    const double r = static_cast<double>(Random_Next()) * (1.0 / 4294967296.0);
    return x == 1.0 ? r : r * x;
}

void Random_SaveState(RandomState* out) {
    for (int i = 0; i < 16; ++i) out->words[i] = g_words[i];
    out->index = g_index;
    out->seed = g_seed;
}

void Random_RestoreState(const RandomState* state) {
    for (int i = 0; i < 16; ++i) g_words[i] = state->words[i];
    g_index = state->index & 15;
    g_seed = state->seed;
}
