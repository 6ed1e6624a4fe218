/*
 * Holds the shared pieces of the property getters and setters: reading the index argument, writing
 * results and copying texts. The result writers accept a null result and do nothing then;
 * otherwise they release the old value before writing the new one, so a result must hold a valid
 * value on entry.
 */
#include "runner/sequences/sequence_props.h"

#include <cstring>

#include "runner/core/builtin_args.h"
#include "runner/core/memory_manager.h"
#include "runner/core/rvalue_array.h"
#include "runner/core/rvalue_convert.h"
#include "runner/core/runtime_errors.h"

int32_t SeqProp_Index(const RValue* args, int at) {
    if (!args) return INT32_MIN;
    const RValue& v = args[at];
    // INT32_MIN stands for no index, and anything but a 64-bit integer counts as that.
    return RValue_Kind(&v) == KIND_INT64 ? static_cast<int32_t>(v.i64) : INT32_MIN;
}

bool SeqProp_RefuseIndex(const RValue* args, int at) {
    if (!SeqProp_Indexed(args, at)) return false;
    Error_Raise("trying to index a property which is not an array");
    return true;
}

void SeqProp_Real(RValue* result, double value) {
    if (!result) return;
    RValue_Release(result);
    result->flags = 0;
    result->real = value;
    result->kind = KIND_NUMBER;
}

void SeqProp_Int32(RValue* result, int32_t value) {
    if (!result) return;
    RValue_Release(result);
    result->flags = 0;
    // Clears the wide field first, so no old bits remain beside the 32-bit value.
    result->i64 = 0;
    result->i32 = value;
    result->kind = KIND_INT32;
}

void SeqProp_String(RValue* result, const char* text) {
    if (!result) return;
    RValue_Release(result);
    RValue_InitString(result, text ? text : "");
}

void SeqProp_Object(RValue* result, QBObjectBase* object) {
    if (!result) return;
    if (!object) {
        SeqProp_Real(result, -1);
        return;
    }
    RValue_Release(result);
    result->flags = 0;
    RValue_InitObject(result, object);
}

void SeqProp_ReadObjectList(RValue* result, const RValue* args, const std::vector<QBObjectBase*>& objects) {
    const int32_t i = SeqProp_Index(args, 0);
    // A plain read gives the whole list. With 3 objects, indices 0 to 2 give one object, while 3
    // and -1 raise the error and leave the result untouched.
    if (i == INT32_MIN) SeqProp_ObjectArray(result, objects);
    else if (i < 0 || i >= int32_t(objects.size()))
        Error_Raise("trying to access index %d from an array with %d elements", i, int32_t(objects.size()));
    else SeqProp_Object(result, objects[size_t(i)]);
}

void SeqProp_ObjectArray(RValue* result, const std::vector<QBObjectBase*>& objects) {
    if (!result) return;
    RValue_Release(result);
    result->flags = 0;
    result->arr = RValueArray::Create();
    result->kind = KIND_ARRAY;
    // Filled from the last index down, so the first store already reaches the full length. An
    // empty list leaves an empty array.
    for (size_t k = objects.size(); k-- > 0;) {
        RValue v{};
        RValue_InitObject(&v, objects[k]);
        RValue_SetArrayElement(result, &v, nullptr, int32_t(k));
    }
}

bool SeqProp_ArrayElements(const RValue* value, const char* what, RValue** elements, int32_t* count) {
    if (RValue_Kind(value) != KIND_ARRAY || !value->arr) return false;
    RValueArray* a = value->arr;
    // An empty array passes even without storage, so callers must go by the count and not by the
    // pointer.
    if (a->length > 0 && !a->elements) {
        Error_Raise("Invalid array passed to %s property", what);
        return false;
    }
    *elements = a->elements;
    *count = a->length;
    return true;
}

OwnedText::~OwnedText() { VH_FREE(m_text); }

void OwnedText::Set(const char* text) {
    char* copy = nullptr;
    if (text) {
        size_t n = std::strlen(text) + 1;
        copy = static_cast<char*>(VH_ALLOC_NOCLEAR(n));
        std::memcpy(copy, text, n);
    }
    // The old text is freed after the copy is made, so passing this object's own text back in
    // works. A null text leaves the object without one.
    VH_FREE(m_text);
    m_text = copy;
}

const char* SeqProp_ValueText(const RValue* value) { return Arg_GetString(value, 1, 0); }
