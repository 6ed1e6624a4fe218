#include "runner/assets/resource_arrays.h"

#include "runner/assets/resource_args.h"
#include "runner/core/rvalue_array.h"

namespace {

// A new empty array in result; the elements are then set from the last so it is sized once.
void NewArray(RValue* result) {
    RValue_Release(result);
    result->flags = 0;
    result->arr = RValueArray::Create();
    result->kind = KIND_ARRAY;
}

}  // namespace

void Resource_MakeRefArray(RValue* result, uint32_t refType, const std::vector<int32_t>& indices) {
    NewArray(result);
    for (size_t k = indices.size(); k-- > 0;) {
        RValue v{};
        Resource_AssignRef(&v, refType, indices[k]);
        RValue_SetArrayElement(result, &v, nullptr, int(k));
    }
}

void Resource_MakeStringArray(RValue* result, const std::vector<const char*>& texts) {
    NewArray(result);
    for (size_t k = texts.size(); k-- > 0;) {
        RValue v{};
        RValue_InitString(&v, texts[k] ? texts[k] : "");
        RValue_SetArrayElement(result, &v, nullptr, int(k));
        RValue_Destroy(&v);
    }
}
