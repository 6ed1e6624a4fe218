#include "runner/builtins/array_sort.h"

#include <deque>

#include "runner/builtins/array_builtins.h"
#include "runner/builtins/array_storage.h"
#include "runner/builtins/array_unstable_sort.h"
#include "runner/core/builtin_args.h"
#include "runner/core/rvalue_compare.h"
#include "runner/core/rvalue_convert.h"

namespace {
// A deque: pushing a nested sort's entry leaves the running comparators' entries in place.
std::deque<ArraySortContext> g_sortContexts;

struct ContextEntry {
    explicit ContextEntry(const ArraySortContext& context) { g_sortContexts.push_back(context); }
    ~ContextEntry() { g_sortContexts.pop_back(); }
    ContextEntry(const ContextEntry&) = delete;
    ContextEntry& operator=(const ContextEntry&) = delete;
};
}  // namespace

int ArraySort_CompareAscending(const RValue* a, const RValue* b) {
    return RValue_Compare(a, b, Math_GetEpsilon(), COMPARE_EQUALITY);
}

int ArraySort_CompareDescending(const RValue* a, const RValue* b) { return -ArraySort_CompareAscending(a, b); }

int ArraySort_CompareUser(const RValue* a, const RValue* b) {
    const ArraySortContext& top = g_sortContexts.back();
    LocalValue first(*a), second(*b);
    RValue args[2] = {*first, *second};
    LocalValue returned;
    top.Call(returned.get(), 2, args);
    return RValue_ToInt32(returned.get());
}

int ArraySort_Depth() { return static_cast<int>(g_sortContexts.size()); }

// A user comparator sorts a private copy of the elements, which it cannot reach: it may change or
// empty the array meanwhile, and the sorted copy then replaces the array's contents. The built-in
// orders swap the array's own elements.
void F_ArraySort(RValue*, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args) {
    RValueArray* a = Arg_GetArray(args, argc, 0, true);
    if (!a) return;
    if (argc > 1 && RValue_Kind(&args[1]) == KIND_BOOL) {
        auto compare = Arg_GetBool(args, argc, 1) ? ArraySort_CompareAscending : ArraySort_CompareDescending;
        UnstableSort(a->elements, a->length, [compare](const RValue& x, const RValue& y) { return compare(&x, &y); });
        return;
    }
    const RValue* callable = Arg_GetCallable(args, argc, 1, self, other);
    if (!callable) return;
    ContextEntry entry(ArraySortContext{LocalValue(*callable), self, other});
    ArrayValueList sorted;
    sorted.Reserve(size_t(a->length));
    for (int32_t i = 0; i < a->length; ++i) sorted.Add(&a->elements[i]);
    UnstableSort(sorted.Data(), sorted.Size(), [](const RValue& x, const RValue& y) { return ArraySort_CompareUser(&x, &y); });
    Array_Resize(a, sorted.Size());
    for (int32_t i = 0; i < sorted.Size(); ++i) Array_StoreCopy(a, &sorted[i], i);
}
