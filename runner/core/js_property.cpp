/*
 * Implements reads, assignments, definitions and deletes of properties on script objects, and
 * calls of getters, setters and function objects. Lookups walk the prototype chain through get
 * hooks and hand back raw copies whose flags the write checks then test. An assignment first
 * passes JS_CanPut, then ends in a setter call, a slot of the backing object or a define hook,
 * with JS_DefineOwnProperty as the fallback. Digit names on array-like objects lead to the backing
 * object, so JS_Put, JS_Delete and JS_GetNamedMember consult JS_ArrayLikeBacking.
 */
#include "runner/core/js_property.h"

#include <cstring>
#include <string>

#include "runner/core/builtin_args.h"
#include "runner/core/gc.h"
#include "runner/core/js_convert.h"
#include "runner/core/method_invoke.h"
#include "runner/core/object.h"
#include "runner/core/rvalue_local.h"
#include "runner/core/rvalue_string.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/unwinding.h"
#include "runner/core/variable_names.h"

namespace {

// An object without a hook borrows the one of its closest ancestor. Callers still pass the object
// itself to that hook, so the ancestor supplies the behaviour and not the data.
GetOwnPropertyHook NearestGetHook(QBObjectBase* o) {
    for (; o; o = o->prototype)
        if (o->getOwnProperty) return o->getOwnProperty;
    return nullptr;
}

// The hook may belong to a prototype, but it is called with the original object as its target.
// Without a hook on the chain the ordinary definition applies.
int DefineNearest(QBObjectBase* object, const char* name, RValue* value, bool throwOnReject) {
    for (QBObjectBase* o = object; o; o = o->prototype)
        if (o->defineProperty) return o->defineProperty(object, name, value, throwOnReject);
    return JS_DefineOwnProperty(object, name, value, throwOnReject);
}

bool IsAccessor(const RValue* v) { return RValue_Kind(v) == KIND_OBJECT && v->obj && v->obj->kind == OBJECT_KIND_ACCESSOR; }
bool IsUnsetOrUndefined(const RValue* v) { return RValue_Kind(v) == KIND_UNSET || RValue_Kind(v) == KIND_UNDEFINED; }

// A non-negative index for a name made only of digits (the empty name is 0); -1 otherwise.
int64_t DigitIndex(const char* name, bool allowEmpty) {
    if (!name || (!*name && !allowEmpty)) return -1;
    int64_t n = 0;
    for (const char* p = name; *p; ++p) {
        if (*p < '0' || *p > '9') return -1;
        n = n * 10 + (*p - '0');
        // Testing after each digit keeps n far below the 64-bit limit however long the name is:
        // "2147483647" is accepted, "2147483648" gives -1. Leading zeros are accepted, so "007" is
        // 7.
        if (n > 0x7FFFFFFF) return -1;
    }
    return n;
}

bool IsClass(const QBObjectBase* o, const char* name) { return o->className && std::strcmp(o->className, name) == 0; }

// Calls the function held in an accessor slot (kind 11 or an object value).
void CallAccessorSlot(QBObjectBase* owner, RValue* out, const RValue* slot, int argc, RValue* args) {
    QBObjectBase* f = slot && (RValue_Kind(slot) == KIND_ACCESSOR || RValue_Kind(slot) == KIND_OBJECT) ? slot->obj : nullptr;
    if (!f) {
        // An accessor without a function in this slot yields undefined. The old content of out is
        // released first, so out must hold a valid value on entry.
        RValue_Destroy(out);
        out->i64 = 0;
        out->kind = KIND_UNDEFINED;
        return;
    }
    if (f->kind == OBJECT_KIND_METHOD) {
        auto* m = static_cast<CScriptRef*>(f);
        // Only a method with a routine, compiled code or a function id of 0 or more is called this
        // way; one with none of them falls through to the native pointer member below.
        if (m->routine || m->compiled || m->functionId >= 0) {
            Method_CallObject(owner, owner, out, m, argc, args);
            return;
        }
    }
    RValue* cpp = f->FindMember("[[Call_Cpp_Builtin]]");
    if (cpp && RValue_Kind(cpp) == KIND_PTR && cpp->ptr) {
        GCContextScope context(owner);
        // The native routine has a single value pointer for both directions: a setter call passes
        // its argument there, a getter call passes out to be filled.
        reinterpret_cast<void (*)(QBObjectBase*, int, RValue*)>(cpp->ptr)(owner, argc, argc > 0 ? args : out);
    }
}
}  // namespace

QBObjectBase* JS_ArrayLikeBacking(QBObjectBase* object) {
    if (!object || !(IsClass(object, "Array") || IsClass(object, "Arguments"))) return nullptr;
    RValue* slot = Object_Slot(object, 1);
    return slot && RValue_Kind(slot) == KIND_OBJECT ? slot->obj : nullptr;
}

void JS_BackingStore(QBObjectBase* backing, int32_t i, const RValue* value) {
    GCContextScope context(backing);
    if (uint32_t(i) >= backing->slotCapacity) {
        // Capacity grows by half, or straight to i + 1 when that is larger: from 8, index 8 gives
        // 12 and index 20 gives 21.
        uint32_t grown = backing->slotCapacity * 3 / 2;
        backing->slotCapacity = grown > uint32_t(i) + 1 ? grown : uint32_t(i) + 1;
    }
    // slotCount serves as the length. Writing index 5 into an empty backing makes it 6, while no
    // cells are made for the skipped indices.
    if (uint32_t(i) >= backing->slotCount) backing->slotCount = uint32_t(i) + 1;
    RValue* cell = backing->GetOrAddHashedMember(i);
    RValue_Assign(cell, value);
    cell->flags = MEMBER_CONFIGURABLE | MEMBER_WRITABLE;
}

void JS_GetOwnProperty(QBObjectBase* object, RValue* out, const char* name) {
    RValue_InitUnset(out);
    if (GetOwnPropertyHook hook = NearestGetHook(object)) hook(object, out, name);
}

uint32_t JS_GetProperty(QBObjectBase* object, RValue* out, const char* name) {
    RValue_InitUnset(out);
    for (QBObjectBase* o = object; o; o = o->prototype) {
        // Each object on the chain is asked in turn, and the first result other than unset ends
        // the walk. A property holding undefined therefore hides one further up.
        GetOwnPropertyHook hook = NearestGetHook(o);
        // No hook from here upward means none for the remaining ancestors either.
        if (!hook) break;
        hook(o, out, name);
        if (RValue_Kind(out) != KIND_UNSET) return RValue_Kind(out);
    }
    RValue_InitUnset(out);
    return KIND_UNSET;
}

bool JS_HasProperty(QBObjectBase* object, const char* name) {
    RValue v;
    JS_GetOwnProperty(object, &v, name);
    // Only unset means absent, so a property whose value is undefined still counts as present.
    if (RValue_Kind(&v) != KIND_UNSET) return true;
    return object && object->prototype && JS_GetProperty(object->prototype, &v, name) != KIND_UNSET;
}

void JS_GetValue(QBObjectBase* object, RValue* out, const char* name) {
    RValue found;
    JS_GetProperty(object, &found, name);
    if (IsAccessor(&found)) {
        // CallAccessorSlot may destroy out before writing undefined, so out has to be a valid
        // value by then. The getter runs on object even when the accessor was found on a
        // prototype.
        RValue_InitUnset(out);
        JS_CallGetter(object, out, &found);
        return;
    }
    RValue_CopyInit(out, &found);
}

// An own data property answers with its writable flag and an own accessor with the presence of a
// setter; an unset or undefined one depends on the prototype chain and then on extensibility.
// object must not be null, which JS_Put checks beforehand.
bool JS_CanPut(QBObjectBase* object, const char* name) {
    RValue own;
    JS_GetOwnProperty(object, &own, name);
    if (IsUnsetOrUndefined(&own)) {
        if (object->prototype) {
            RValue inherited;
            JS_GetProperty(object->prototype, &inherited, name);
            // A read-only data property on a prototype blocks the assignment, although the value
            // would be stored on object itself.
            if (RValue_Kind(&inherited) != KIND_UNSET && !IsAccessor(&inherited)) return inherited.flags & MEMBER_WRITABLE;
        }
        return object->IsExtensible();
    }
    if (IsAccessor(&own)) {
        RValue* setter = Object_Slot(own.obj, 1);
        return setter && RValue_Kind(setter) != KIND_UNSET;
    }
    return own.flags & MEMBER_WRITABLE;
}

void JS_Put(QBObjectBase* object, const RValue* value, const char* name, bool throwOnReject) {
    if (!object) return;
    if (!JS_CanPut(object, name)) {
        if (throwOnReject) Error_Raise("NoMessage");
        return;
    }
    RValue own;
    JS_GetOwnProperty(object, &own, name);
    // A separate copy lets the flags be set for the define hook without changing the caller's
    // value.
    LocalValue copy(*value);
    if (RValue_Kind(&own) == KIND_UNSET || IsAccessor(&own)) {
        RValue found = own;
        // The chain is searched only when there is no own property, so that an inherited setter
        // runs instead of a new member hiding it.
        if (RValue_Kind(&found) == KIND_UNSET) JS_GetProperty(object, &found, name);
        if (IsAccessor(&found)) {
            JS_CallSetter(object, value, &found);
            return;
        }
        copy->flags = MEMBER_ENUMERABLE | MEMBER_CONFIGURABLE | MEMBER_WRITABLE;
        DefineNearest(object, name, copy.get(), throwOnReject);
        return;
    }
    // Reached only for a data property that already exists, since unset ones and accessors were
    // dealt with above.
    if (QBObjectBase* backing = JS_ArrayLikeBacking(object)) {
        int64_t index = DigitIndex(name, true);
        if (index >= 0) {
            if (IsClass(object, "Array") || uint32_t(index) < backing->slotCount) JS_BackingStore(backing, int32_t(index), value);
            return;  // an argument slot the call does not have is not made
        }
        copy->flags = own.flags;
        DefineNearest(object, name, copy.get(), IsClass(object, "Array") ? false : throwOnReject);
        return;
    }
    // Assignment changes the value and keeps the flags, so a non-enumerable property stays
    // non-enumerable.
    copy->flags = own.flags;
    DefineNearest(object, name, copy.get(), throwOnReject);
}

int JS_DefineOwnProperty(QBObjectBase* object, const char* name, RValue* value, bool throwOnReject) {
    if (!object || !value) return 0;
    GCContextScope context(object);
    const int rejected = throwOnReject ? 2 : 0;
    RValue current;
    JS_GetOwnProperty(object, &current, name);
    // The requested flags arrive inside value, so the caller must set them before the call, as
    // JS_Put does on its copy.
    uint32_t flags = value->flags;
    if (IsUnsetOrUndefined(&current)) {
        if (!object->IsExtensible()) return rejected;
        RValue* cell = object->GetOrAddMember(name);
        RValue_Assign(cell, value);
        cell->flags = flags;
        return 1;
    }
    // A definition that repeats the present value and flags skips the checks, so it succeeds even
    // on a locked property.
    if (RValue_Kind(value) != KIND_UNSET && (!JS_SameValue(&current, value) || current.flags != flags)) {
        bool configurable = current.flags & MEMBER_CONFIGURABLE;
        // A non-configurable property can gain neither the configurable nor the enumerable bit:
        // going from flags 4 to 6 or to 5 is rejected, while dropping writable, from 4 to 0,
        // passes.
        if (!configurable &&
            ((flags & MEMBER_CONFIGURABLE) || ((flags & MEMBER_ENUMERABLE) && !(current.flags & MEMBER_ENUMERABLE))))
            return rejected;
        bool currentAccessor = IsAccessor(&current), newAccessor = IsAccessor(value);
        if (currentAccessor != newAccessor) {
            if (!configurable) return rejected;
            // On a switch between data and accessor, the enumerable and configurable bits survive
            // only when both sides have them, and writable follows the new flags. Current 2 with
            // new 7 gives 6.
            flags = (flags & ~(MEMBER_ENUMERABLE | MEMBER_CONFIGURABLE)) |
                    (flags & current.flags & (MEMBER_ENUMERABLE | MEMBER_CONFIGURABLE));
        } else if (currentAccessor && newAccessor) {
            Error_Raise("these are both accessors i guess??");
        } else if (!configurable && !(current.flags & MEMBER_WRITABLE) &&
                   ((flags & MEMBER_WRITABLE) || !JS_SameValue(&current, value))) {
            // A property that is neither configurable nor writable can change neither its value
            // nor its writable bit.
            return rejected;
        }
    }
    // An unset value stores nothing: the existing property keeps its value and flags, and the call
    // reports success.
    if (RValue_Kind(value) == KIND_UNSET) return 1;
    int32_t id = Variable_LookupName(name);
    RValue* cell = id >= 0 ? object->FindHashedMember(id) : nullptr;
    if (cell) {
        RValue_Assign(cell, value);
        cell->flags = flags;
    } else {
        // The get hook can report a property that has no hashed cell on the object, in which case
        // the member is added by name.
        object->SetMemberValue(name, value, flags);
    }
    return 1;
}

void JS_Delete(QBObjectBase* object, RValue* out, const char* name, bool strict) {
    auto answer = [out](bool gone) {
        if (!out) return;
        RValue_Destroy(out);
        // A bool keeps its value in the real field, which is also where Json_FromRValue reads it.
        out->real = gone ? 1 : 0;
        out->flags = 0;
        out->kind = KIND_BOOL;
    };
    if (!object) return answer(false);
    if (QBObjectBase* backing = JS_ArrayLikeBacking(object)) {
        // Unlike in JS_Put, the empty name is not index 0 here and is looked up as an ordinary
        // member.
        int64_t index = DigitIndex(name, false);
        if (index >= 0) {
            if (uint32_t(index) >= backing->slotCount) return answer(false);
            // The element becomes undefined and slotCount stays, so later elements do not move:
            // deleting index 1 of three leaves three slots.
            RValue* cell = backing->GetOrAddHashedMember(int32_t(index));
            RValue_Destroy(cell);
            cell->i64 = 0;
            cell->kind = KIND_UNDEFINED;
            return answer(true);
        }
    }
    int32_t id = Variable_LookupName(name);
    RValue* cell = id >= 0 ? object->FindHashedMember(id) : nullptr;
    // A name that was not there counts as gone, so the answer is true.
    if (!cell || RValue_Kind(cell) == KIND_UNSET) return answer(true);
    if (!(cell->flags & MEMBER_CONFIGURABLE)) {
        // Answered before raising, so out already holds false if the error leaves this function.
        answer(false);
        if (strict) Error_Raise("Trying to delete a non-configurable variable in a strict mode script.");
        return;
    }
    RValue_Destroy(cell);
    // The cell stays in the member table as unset, which lookups report as absent and
    // Json_ObjectFromStruct skips.
    RValue_InitUnset(cell);
    answer(true);
}

bool JS_GetNamedMember(const RValue* value, const RValue* key, RValue* out) {
    if (value->kind != KIND_OBJECT || !value->obj) return false;
    QBObjectBase* object = value->obj;
    if (QBObjectBase* backing = JS_ArrayLikeBacking(object)) {
        // An array-like read succeeds in every case: an undefined key, an index out of range or an
        // empty slot gives undefined and true.
        RValue_Destroy(out);
        out->i64 = 0;
        out->kind = KIND_UNDEFINED;
        if (RValue_Kind(key) == KIND_UNDEFINED) return true;
        int32_t i = Arg_GetInt32(key, 1, 0);
        if (i < 0 || uint32_t(i) >= backing->slotCount) return true;
        if (RValue* cell = backing->FindHashedMember(i); cell && RValue_Kind(cell) != KIND_UNSET) RValue_CopyInit(out, cell);
        return true;
    }
    LocalValue text;
    // A key whose conversion fails or throws ends the read with false, leaving out untouched.
    if (JS_ToString(text.get(), key) != 0 || RValue_Kind(text.get()) != KIND_STRING) return false;
    RValue* cell = object->FindMember(RValueString_Text(text->str));
    if (!cell) return false;
    // The cell is copied as it stands. An accessor comes out as the accessor object, whereas
    // JS_GetValue would run its getter.
    RValue_Assign(out, cell);
    return true;
}

void JS_CallGetter(QBObjectBase* owner, RValue* out, const RValue* accessor) {
    if (!IsAccessor(accessor)) return;
    CallAccessorSlot(owner, out, Object_Slot(accessor->obj, 0), 0, nullptr);
}

void JS_CallSetter(QBObjectBase* owner, const RValue* value, const RValue* accessor) {
    if (!IsAccessor(accessor)) return;
    // The setter gets its own argument slot, which it can overwrite without changing the caller's
    // value.
    LocalValue argument(*value);
    LocalValue ignored;
    RValue* setter = Object_Slot(accessor->obj, 1);
    if (!setter || RValue_Kind(setter) == KIND_UNSET) return;
    CallAccessorSlot(owner, ignored.get(), setter, 1, argument.get());
}

int JS_CallFunction(QBObjectBase* self, QBObjectBase* other, RValue* result, QBObjectBase* function, int argc, RValue* args) {
    if (!function || function->kind != OBJECT_KIND_METHOD) return 0;
    // Gives the call a place for its return value when the caller passes a null result.
    LocalValue scratch;
    Method_CallObject(self, other, result ? result : scratch.get(), static_cast<CScriptRef*>(function), argc, args);
    return Exception_IsUnwinding() ? 2 : 0;
}

int Method_TryCall(QBObjectBase* self, QBObjectBase* other, RValue* result, const RValue* value, int argc, RValue* args) {
    if (RValue_Kind(value) != KIND_OBJECT || !value->obj || value->obj->kind != OBJECT_KIND_METHOD) return 1;
    return JS_CallFunction(self, other, result, value->obj, argc, args);
}
