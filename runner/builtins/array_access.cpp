// Element reads and writes, including the legacy two-dimensional forms compiled code emits.
#include "runner/builtins/array_builtins.h"
#include "runner/builtins/array_storage.h"
#include "runner/core/builtin_args.h"
#include "runner/core/rvalue_local.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/core_state.h"

namespace {
const RValue kUndefined = {{0}, 0, KIND_UNDEFINED};

// Argument 0, or the value it points at when it is a pointer value.
RValue* ArrayValue(RValue* args, int argc) {
    if (argc < 1) return const_cast<RValue*>(&kUndefined);
    RValue* v = &args[0];
    // Only one level of pointer is followed. A null pointer value is returned as it is and then
    // fails the array checks of the callers.
    if (RValue_Kind(v) == KIND_PTR && v->ptr) return static_cast<RValue*>(v->ptr);
    return v;
}
bool IsArray(const RValue* v) { return RValue_Kind(v) == KIND_ARRAY; }
// A value can be of array kind and still have a null record, so code that goes on to use arr needs
// this test and not IsArray.
bool HasRecord(const RValue* v) { return IsArray(v) && v->arr; }
const RValue* ArgOrUndefined(const RValue* args, int argc, int i) { return i < argc ? &args[i] : &kUndefined; }

// The index error is shared state in Core_State. It is cleared right before an access, because a
// flag left from an earlier one would be reported as this one's failure.
void ClearIndexError() { Core_State().arrays.indexError.failed = false; }
// Raises "<name> :: variable Index [i] out of range [n]" when the last access failed.
bool IndexErrorRaised(const char* name) {
    if (!Core_State().arrays.indexError.failed) return false;
    Error_Raise("%s :: variable Index [%d] out of range [%d]", name, Core_State().arrays.indexError.index, Core_State().arrays.indexError.length);
    return true;
}

// What a write leaves in result. When 9 is stored over 5, None leaves result as it was, Value
// gives 9 and Previous gives 5, which has to be read before the store.
enum class SetResult { None, Value, Previous };

// Shared body of array_set and array_set_pre. The store goes through v, so a pointer to an array
// is written through to that array.
void SetElement(RValue* result, QBObjectBase* self, int argc, RValue* args, const char* name, SetResult mode) {
    RValue* v = ArrayValue(args, argc);
    // Both refusals share this branch, and the kind of argument 0 picks the text: an array with
    // two arguments gets "takes 3 arguments", while a number gets "not an array" whatever the
    // count.
    if (argc != 3 || !HasRecord(v)) {
        // array_set judges the argument itself (a pointer to an array is not an array here).
        const bool isArray = IsArray(mode == SetResult::None ? ArgOrUndefined(args, argc, 0) : v);
        if (isArray) Error_Raise("%s :: takes 3 arguments", name);
        else Error_Raise("%s :: argument 0 is not an array", name);
        return;
    }
    const int32_t index = Arg_GetInt32(args, argc, 1);
    ClearIndexError();
    RValue_ArrayStoreAt(v, &args[2], self, index);
    if (IndexErrorRaised(name)) return;
    // Reached only after a store without an index error, so a refused write leaves result
    // untouched.
    if (mode == SetResult::Value) RValue_Assign(result, &args[2]);
}

// Complete texts for each built-in, since their spelling is not uniform ("_2d" in some, "_2D" in
// others) and cannot be built from one name. The field index is the name that IndexErrorRaised
// puts before its own text.
struct Names2D {
    const char* countText;
    const char* notArray;
    const char* firstNotArray;
    const char* index;
};

// Row i of the array value, reached (and grown) for writing under the array's own owner token;
// null after a report.
RValue* Row2D(RValue* rowRef, RValue* v, QBObjectBase* self, int32_t i, const Names2D& names) {
    // The scope ends when this function returns, so the store into the row that Set2D makes
    // afterwards runs outside it.
    ArrayOwnerScope owner(v->arr->owner);
    ClearIndexError();
    RValue_ReachArrayElementForWrite(rowRef, v, self, i);
    if (IndexErrorRaised(names.index)) return nullptr;
    // The element arrives either as a pointer to the row or as the row value itself. In the second
    // case the returned pointer is rowRef, so the caller has to keep rowRef alive while it uses
    // the row.
    RValue* row = RValue_Kind(rowRef) == KIND_PTR ? static_cast<RValue*>(rowRef->ptr) : rowRef;
    if (!row || !HasRecord(row)) {
        Error_RaiseText(names.firstNotArray);
        return nullptr;
    }
    return row;
}

// Writes value into column j of row i in two steps: Row2D reaches the row, then an ordinary
// one-dimensional store goes into it. The modes differ in which argument 0 they accept and in what
// result receives.
void Set2D(RValue* result, QBObjectBase* self, int argc, RValue* args, const Names2D& names, SetResult mode) {
    RValue* v = ArrayValue(args, argc);
    if (mode == SetResult::Previous) {
        // Only an array value with a record itself will do: a pointer to one is refused.
        if (argc != 4 || !HasRecord(ArgOrUndefined(args, argc, 0))) {
            // v has already been followed through a pointer, so a pointer to an array gets the
            // count text here even with four arguments.
            Error_RaiseText(IsArray(v) ? names.countText : names.notArray);
            return;
        }
    } else if (argc != 4) {
        Error_RaiseText(names.countText);
        return;
    }
    // Both indexes are converted before the array checks, j first. Moving these lines would change
    // which report comes first if a conversion raises one.
    const int32_t j = Arg_GetInt32(args, argc, 2);
    const int32_t i = Arg_GetInt32(args, argc, 1);
    if (!IsArray(v)) {
        Error_RaiseText(names.notArray);
        return;
    }
    if (!v->arr) {
        // Previous has already refused a null record above, so this concerns the other two modes:
        // Value reports it, None returns without a word.
        if (mode == SetResult::Value) Error_RaiseText(names.countText);
        return;
    }
    // Declared here and not inside Row2D because row may point at this very local until the last
    // store is done.
    LocalValue rowRef;
    RValue* row = Row2D(rowRef.get(), v, self, i, names);
    if (!row) return;
    const RValue* value = &args[3];
    // The old element goes to result before the store replaces it. If that read reports an index
    // error, nothing is stored.
    if (mode == SetResult::Previous) {
        ClearIndexError();
        RValue_ReadArrayElement(result, row, self, j);
        if (IndexErrorRaised(names.index)) return;
    }
    ClearIndexError();
    RValue_ArrayStoreAt(row, value, self, j);
    if (IndexErrorRaised(names.index)) return;
    if (mode == SetResult::Value) RValue_Assign(result, value);
}
}  // namespace

void F_ArrayGet(RValue* result, QBObjectBase* self, QBObjectBase*, int argc, RValue* args) {
    RValue* v = ArrayValue(args, argc);
    if (v->kind != KIND_ARRAY) {
        Error_Raise("array_get :: argument 0 is not an array %d(%08x)", static_cast<int>(v->kind), v->kind);
        return;
    }
    if (!v->arr) {
        Error_Raise("array_get :: takes 2 arguments");
        return;
    }
    const int32_t index = Arg_GetInt32(args, argc, 1);
    const bool prepare = argc > 2 ? Arg_GetBool(args, argc, 2) : false;
    ClearIndexError();
    RValue_AccessArrayElement(result, v, self, index, prepare, false);
    // Raised here and not through IndexErrorRaised because this text differs: it has no "variable"
    // before "Index".
    if (Core_State().arrays.indexError.failed)
        Error_Raise("array_get :: Index [%d] out of range [%d]", Core_State().arrays.indexError.index, Core_State().arrays.indexError.length);
}

void F_ArraySet(RValue* result, QBObjectBase* self, QBObjectBase*, int argc, RValue* args) {
    SetElement(result, self, argc, args, "array_set", SetResult::None);
}
void F_ArraySetPre(RValue* result, QBObjectBase* self, QBObjectBase*, int argc, RValue* args) {
    SetElement(result, self, argc, args, "array_set_pre", SetResult::Value);
}

// Checks neither the count nor the kind up front, unlike the other setters. The old element is
// read into result first, and the store follows only when that read succeeded and there is a
// record to write to. A missing third argument stores undefined.
void F_ArraySetPost(RValue* result, QBObjectBase* self, QBObjectBase*, int argc, RValue* args) {
    RValue* v = ArrayValue(args, argc);
    const int32_t index = Arg_GetInt32(args, argc, 1);
    ClearIndexError();
    const bool read = RValue_ReadArrayElement(result, v, self, index);
    if (IndexErrorRaised("array_set_post")) return;
    if (read && HasRecord(v)) RValue_ArrayStoreAt(v, ArgOrUndefined(args, argc, 2), self, index);
}

// Reads row i into a local and then column j of that row into result: for [[1, 2], [3, 4]] with i
// = 1 and j = 0 the row is [3, 4] and the result 3.
void F_ArrayGet2D(RValue* result, QBObjectBase* self, QBObjectBase*, int argc, RValue* args) {
    RValue* v = ArrayValue(args, argc);
    if (argc != 3 || !IsArray(v)) {
        Error_RaiseText(IsArray(v) ? "array_get_2D :: takes 3 arguments" : "array_get_2D :: argument 0 is not an array");
        return;
    }
    const int32_t i = Arg_GetInt32(args, argc, 1);
    const int32_t j = Arg_GetInt32(args, argc, 2);
    LocalValue rowValue;
    // One clear serves both reads, since an error in the first returns before the second starts.
    ClearIndexError();
    {
        // Only the kind was checked above, so the record may be null. The current token is then
        // used again, which leaves the owner unchanged for the read.
        ArrayOwnerScope owner(v->arr ? v->arr->owner : Core_State().arrays.owner);
        RValue_ReadArrayElement(rowValue.get(), v, self, i);
    }
    if (IndexErrorRaised("array_get_2d")) return;
    RValue* row = RValue_Kind(rowValue.get()) == KIND_PTR ? static_cast<RValue*>(rowValue->ptr) : rowValue.get();
    if (!row || !HasRecord(row)) {
        Error_Raise("array_get_2D :: first referenced entry is not an array");
        return;
    }
    RValue_ReadArrayElement(result, row, self, j);
    IndexErrorRaised("array_get_2d");
}

void F_ArraySet2D(RValue* result, QBObjectBase* self, QBObjectBase*, int argc, RValue* args) {
    static const Names2D kNames = {"array_set_2d :: takes 4 arguments", "array_set_2d :: argument 0 is not an array",
                                   "array_set_2D :: first referenced entry is not an array", "array_set_2d"};
    Set2D(result, self, argc, args, kNames, SetResult::None);
}
void F_ArraySet2DPre(RValue* result, QBObjectBase* self, QBObjectBase*, int argc, RValue* args) {
    static const Names2D kNames = {"array_set_2d_pre :: takes 4 arguments", "array_set_2d_pre :: argument 0 is not an array",
                                   "array_set_2D_pre :: first referenced entry is not an array", "array_set_2d_pre"};
    Set2D(result, self, argc, args, kNames, SetResult::Value);
}
void F_ArraySet2DPost(RValue* result, QBObjectBase* self, QBObjectBase*, int argc, RValue* args) {
    static const Names2D kNames = {"array_set_2d_post :: takes 4 arguments", "array_set_2d_post :: argument 0 is not an array",
                                   "array_set_2D_post :: first referenced entry is not an array", "array_set_2d_post"};
    Set2D(result, self, argc, args, kNames, SetResult::Previous);
}
