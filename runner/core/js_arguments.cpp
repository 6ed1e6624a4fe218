// "Arguments" objects: the arguments of a call as an array-like object.
#include <cstring>

#include "runner/core/gc.h"
#include "runner/core/js_object.h"
#include "runner/core/js_property.h"
#include "runner/core/object.h"
#include "runner/core/object_pool.h"

namespace {
// Parses a plain decimal index: "12" gives 12, while "-1", "1.5" and values above 0x7FFFFFFF give
// -1. Null or empty text gives 0. The limit is tested after each digit, so n cannot overflow.
int64_t DigitsOrEmpty(const char* name) {
    int64_t n = 0;
    for (const char* p = name ? name : ""; *p; ++p) {
        if (*p < '0' || *p > '9') return -1;
        n = n * 10 + (*p - '0');
        if (n > 0x7FFFFFFF) return -1;
    }
    return n;
}
}  // namespace

// An index below the backing's slot count is answered from the backing object, and a slot with no
// cell reads as undefined. Other names go to the ordinary own-member lookup.
void JS_ArgumentsGet(QBObjectBase* object, RValue* out, const char* name) {
    QBObjectBase* backing = JS_ArrayLikeBacking(object);
    int64_t index = DigitsOrEmpty(name);
    if (backing && index >= 0 && uint32_t(index) < backing->slotCount) {
        RValue_InitUnset(out);
        if (RValue* cell = backing->FindHashedMember(int32_t(index))) *out = *cell;
        else out->kind = KIND_UNDEFINED;
        return;
    }
    JS_GetOwnMember(object, out, name);
}

void JS_CreateArguments(RValue* out, QBObjectBase* callee, int argc, const RValue* args, bool withoutCallee) {
    JS_CreateObject(out);
    QBObjectBase* a = out->obj;
    a->flags |= OBJECT_FLAG_EXTENSIBLE;
    a->getOwnProperty = JS_ArgumentsGet;
    a->className = "Arguments";
    a->SetMemberInt("length", argc, MEMBER_CONFIGURABLE | MEMBER_WRITABLE);
    // The backing covers the larger of argc and the callee's length. With 1 argument and a length
    // of 3 there are 3 slots, so index 2 reads undefined while "length" still says 1.
    int32_t slots = argc;
    if (callee)
        if (RValue* length = callee->FindMember("length"); length && RValue_Kind(length) == KIND_NUMBER && length->real > slots)
            slots = int32_t(length->real);
    QBObjectBase* backing = ObjectPool_Alloc(uint32_t(slots), KIND_UNDEFINED, OBJECT_KIND_STRUCT);
    GC_PushContext(a);
    RValue* slot = a->GetOrAddHashedMember(1);
    RValue_Destroy(slot);
    RValue_InitObject(slot, backing);
    slot->flags = 0;
    GC_WriteBarrier(a, backing);
    GC_PopContext(1);
    GC_PushContext(backing);
    for (int i = argc - 1; i >= 0; --i) {
        RValue* cell = backing->GetOrAddHashedMember(i);
        RValue_Assign(cell, &args[i]);
        // Set after the assignment, so these flags stand whatever the argument carried.
        cell->flags = MEMBER_ENUMERABLE | MEMBER_CONFIGURABLE | MEMBER_WRITABLE;
    }
    GC_PopContext(1);
    if (!withoutCallee && callee) {
        RValue c{};
        RValue_InitObject(&c, callee);
        c.flags = MEMBER_CONFIGURABLE | MEMBER_WRITABLE;
        JS_DefineOwnProperty(a, "callee", &c, false);
    }
}
