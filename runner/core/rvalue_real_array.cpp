#include "runner/core/rvalue_real_array.h"

#include "runner/core/rvalue.h"
#include "runner/core/rvalue_array.h"

void RValue_MakeRealArray(RValue* result, const double* values, int n) {
    RValue_Release(result);
    result->flags = 0;
    result->arr = RValueArray::Create();
    result->kind = KIND_ARRAY;
    // The last element first so the array is sized once.
    for (int k = n - 1; k >= 0; --k) {
        RValue v;
        v.flags = 0;
        v.kind = KIND_NUMBER;
        v.real = values[k];
        RValue_SetArrayElement(result, &v, nullptr, k);
    }
}
