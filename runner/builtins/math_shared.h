#pragma once
// Small numeric routines shared by the math built-ins, their compiled-code helpers and the runtime.
#include <cstdint>

// 1, 0 or -1; NaN gives -1.
double Math_Sign(double x);
// Two generator draws (low word, then the next 31 bits) reduced modulo |n| with n's sign: [0, n) for
// n > 0, (n, 0] for n < 0. 0 for n == 0, without a draw.
int64_t Random_Int64(int64_t n);
// Sort comparator of two doubles by address: 0 when a - b is 0, -1 when negative, 1 otherwise (NaN too).
int Math_CompareReals(const void* a, const void* b);
