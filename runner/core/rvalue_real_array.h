#pragma once
// Results that are arrays of numbers (texture coordinates, matrices, bounds, pixels).
#include <initializer_list>

struct RValue;

// result becomes a new array of the n values as reals, in order.
void RValue_MakeRealArray(RValue* result, const double* values, int n);
inline void RValue_MakeRealArray(RValue* result, std::initializer_list<double> values) {
    RValue_MakeRealArray(result, values.begin(), int(values.size()));
}
