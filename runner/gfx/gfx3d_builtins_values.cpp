/*
 * Converts between script arrays and the float arrays matrices use, with fixed 16-element buffers
 * bounding both directions.
 */
#include "runner/gfx/gfx3d_builtins_values.h"

#include "runner/core/rvalue.h"
#include "runner/core/rvalue_array.h"
#include "runner/core/rvalue_convert.h"
#include "runner/core/rvalue_real_array.h"

MatrixArg Gfx3D_ReadMatrixArg(const RValue* args, int argc, int i, float storage[16]) {
    for (int k = 0; k < 16; ++k) storage[k] = 0.0f;
    if (i < 0 || i >= argc || RValue_Kind(&args[i]) != KIND_ARRAY) return {nullptr, 0};
    const RValueArray* a = args[i].arr;
    if (!a) return {storage, 0};
    const int n = a->length < 16 ? a->length : 16;
    for (int k = 0; k < n; ++k) storage[k] = static_cast<float>(RValue_AsReal(&a->elements[k]));
    // The length is the array's own, not the number copied: 20 elements fill storage with the
    // first 16 but report 20.
    return {storage, a->length};
}

void Gfx3D_SetFloatArray(RValue* result, const float* values, int n) {
    double d[16];
    for (int k = 0; k < n && k < 16; ++k) d[k] = values[k];
    RValue_MakeRealArray(result, d, n < 16 ? n : 16);
}
