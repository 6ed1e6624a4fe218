#include "runner/assets/skeleton_builtin_args.h"

#include "runner/core/builtin_args.h"
#include "runner/core/builtin_table.h"
#include "runner/core/instance.h"
#include "runner/core/rvalue.h"
#include "runner/core/rvalue_array.h"

// The calling instance's skeleton; null (and no error) when it shows no skeleton sprite. The call
// must come from an instance.
CSkeletonAnimation* SkeletonArg_Own(QBObjectBase* self, CInstance** instance) {
    Builtin_CheckInstanceContext(self);
    CInstance* inst = Instance_From(self);
    if (instance) *instance = inst;
    return inst ? inst->GetSkeleton() : nullptr;
}

const char* SkeletonArg_OptionalText(const RValue* args, int argc, int i) {
    if (i >= argc || RValue_Kind(&args[i]) == KIND_UNDEFINED) return nullptr;
    return Arg_GetString(args, argc, i);
}

// Results of the skeleton built-ins in the kinds game code compares them as.
void SkeletonResult_Bool(RValue* result, bool value) {
    RValue_Release(result);
    result->real = value ? 1.0 : 0.0;
    result->kind = KIND_BOOL;
}

void SkeletonResult_Undefined(RValue* result) {
    RValue_Release(result);
    result->real = 0;
    result->kind = KIND_UNDEFINED;
}

void SkeletonResult_Array(RValue* result, const std::vector<SkeletonItem>& items) {
    RValue_Release(result);
    result->flags = 0;
    result->arr = RValueArray::Create();
    result->kind = KIND_ARRAY;
    for (size_t k = items.size(); k-- > 0;) {  // from the last, so the array is sized once
        RValue v{};
        if (items[k].text)
            RValue_InitString(&v, items[k].text);
        else
            RValue_AssignReal(&v, items[k].number);
        RValue_SetArrayElement(result, &v, nullptr, int(k));
        RValue_Destroy(&v);
    }
}
