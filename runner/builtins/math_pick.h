#pragma once
// The one min/max rule of the built-in and the compiled-code helper: the first value as passed is the
// result; a later value strictly beyond the best real so far replaces it (ties and NaN keep the earlier).
#include "runner/core/rvalue.h"

template <typename ValueAt, typename RealOf>
void Math_PickExtreme(RValue* result, int count, bool wantMax, ValueAt valueAt, RealOf realOf) {
    if (count <= 0) {
        RValue_AssignReal(result, 0);
        return;
    }
    int best = 0;
    double bestReal = realOf(0);
    for (int i = 1; i < count; ++i) {
        const double r = realOf(i);
        if (wantMax ? r > bestReal : r < bestReal) {
            best = i;
            bestReal = r;
        }
    }
    RValue_Assign(result, valueAt(best));
}
