#include "runner/gfx/gfx3d_builtins_values.h"

#include "runner/core/rvalue.h"
#include "runner/core/rvalue_array.h"
#include "runner/core/rvalue_convert.h"

MatrixArg Gfx3D_ReadMatrixArg(const RValue* args, int argc, int i, float storage[16]) {
    for (int k = 0; k < 16; ++k) storage[k] = 0.0f;
    if (i < 0 || i >= argc || RValue_Kind(&args[i]) != KIND_ARRAY) return {nullptr, 0};
    const RValueArray* a = args[i].arr;
    if (!a) return {storage, 0};
    const int n = a->length < 16 ? a->length : 16;
    for (int k = 0; k < n; ++k) storage[k] = static_cast<float>(RValue_AsReal(&a->elements[k]));
    return {storage, a->length};
}

void Gfx3D_SetRealArray(RValue* result, const double* values, int n) {
    // The last element first so the array is sized once.
    for (int k = n - 1; k >= 0; --k) {
        RValue v;
        v.flags = 0;
        v.kind = KIND_NUMBER;
        v.real = values[k];
        RValue_SetArrayElement(result, &v, nullptr, k);
    }
}

void Gfx3D_SetFloatArray(RValue* result, const float* values, int n) {
    double d[16];
    for (int k = 0; k < n && k < 16; ++k) d[k] = values[k];
    Gfx3D_SetRealArray(result, d, n < 16 ? n : 16);
}
