#pragma once
// What the sequence family's property routines share: the index argument (a getter's argument 0, a
// setter's argument 1; ARRAY_INDEX_WHOLE for a plain access), results, owned texts, object arrays
// and the field routines built from member pointers for the property tables.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "runner/core/method.h"
#include "runner/core/object.h"
#include "runner/core/rvalue.h"
#include "runner/core/rvalue_convert.h"
#include "runner/sequences/sequence_base.h"

// The index of a property access: args[0] for getters, args[1] for setters.
int32_t SeqProp_Index(const RValue* args, int at);
inline bool SeqProp_Indexed(const RValue* args, int at) { return SeqProp_Index(args, at) != INT32_MIN; }
// Raises "trying to index a property which is not an array" for an indexed access; true then.
bool SeqProp_RefuseIndex(const RValue* args, int at);

void SeqProp_Real(RValue* result, double value);
void SeqProp_Int32(RValue* result, int32_t value);
void SeqProp_String(RValue* result, const char* text);  // "" for null
// The object as a struct, or the real -1 for null.
void SeqProp_Object(RValue* result, QBObjectBase* object);
// A new array of the objects as structs, in order.
void SeqProp_ObjectArray(RValue* result, const std::vector<QBObjectBase*>& objects);
// A list property's read: the whole list as an array, or element `index` of a getter's args after
// "trying to access index %d from an array with %d elements" for one out of range.
void SeqProp_ReadObjectList(RValue* result, const RValue* args, const std::vector<QBObjectBase*>& objects);

// The elements of an array value for a list setter: false (nothing to do) for a value that is not
// an array or has no array behind it; raises "Invalid array passed to <what> property" and answers
// false for an array that reports elements without storage.
bool SeqProp_ArrayElements(const RValue* value, const char* what, RValue** elements, int32_t* count);

// An owned copy of a text (through the memory manager); null when none.
class OwnedText {
public:
    OwnedText() = default;
    ~OwnedText();
    OwnedText(const OwnedText&) = delete;
    OwnedText& operator=(const OwnedText&) = delete;
    void Set(const char* text);
    const char* Get() const { return m_text; }

private:
    char* m_text = nullptr;  // owned copy; null for no text
};

// The text an assigned value stands for (Arg_GetString's reading).
const char* SeqProp_ValueText(const RValue* value);

// Property routines of one field of class C, for the static property tables.
template <class C, int32_t C::*F>
void SeqGetInt(RValue* result, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    C* o = Sequence_As<C>(self);
    if (o && !SeqProp_RefuseIndex(args, 0)) SeqProp_Real(result, o->*F);
}
template <class C, int32_t C::*F>
void SeqSetInt(RValue*, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    C* o = Sequence_As<C>(self);
    if (o && !SeqProp_RefuseIndex(args, 1)) o->*F = RValue_ToInt32(&args[0]);
}
template <class C, float C::*F>
void SeqGetFloat(RValue* result, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    C* o = Sequence_As<C>(self);
    if (o && !SeqProp_RefuseIndex(args, 0)) SeqProp_Real(result, o->*F);
}
template <class C, float C::*F>
void SeqSetFloat(RValue*, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    C* o = Sequence_As<C>(self);
    if (o && !SeqProp_RefuseIndex(args, 1)) o->*F = static_cast<float>(RValue_ToReal(&args[0]));
}
template <class C, bool C::*F>
void SeqGetBool(RValue* result, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    C* o = Sequence_As<C>(self);
    if (o && !SeqProp_RefuseIndex(args, 0)) SeqProp_Real(result, o->*F ? 1 : 0);
}
template <class C, bool C::*F>
void SeqSetBool(RValue*, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    C* o = Sequence_As<C>(self);
    if (o && !SeqProp_RefuseIndex(args, 1)) o->*F = RValue_ToBool(&args[0]);
}
template <class C, OwnedText C::*F>
void SeqGetText(RValue* result, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    C* o = Sequence_As<C>(self);
    if (o && !SeqProp_RefuseIndex(args, 0)) SeqProp_String(result, (o->*F).Get());
}
template <class C, OwnedText C::*F>
void SeqSetText(RValue*, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    C* o = Sequence_As<C>(self);
    if (o && !SeqProp_RefuseIndex(args, 1)) (o->*F).Set(SeqProp_ValueText(&args[0]));
}

// A routine for a property table row; null for a read-only property's setter.
inline void* SeqRoutine(BuiltinRoutine routine) { return reinterpret_cast<void*>(routine); }
inline void* SeqRoutine(std::nullptr_t) { return nullptr; }
// A property table row from a getter and a setter.
#define SEQ_ROW(name, get, set) NativeClassMethod{name, SeqRoutine(get), SeqRoutine(set)}
