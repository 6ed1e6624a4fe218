/*
 * Creates string records, attaches them to values and forwards raw block requests to the memory
 * manager. Initialising writes only the payload and kind, while assigning first releases what the
 * value held and clears its flags. Bit 31 of the length separates borrowed text from text the
 * record owns.
 */
#include "runner/core/rvalue_string.h"

#include <cstring>
#include <new>

#include "runner/core/memory_manager.h"
#include "runner/core/rvalue.h"

RValueString* RValueString_New(char* text, uint32_t length) {
    void* mem = VH_ALLOC(sizeof(RValueString));
    if (!mem) return nullptr;
    auto* s = new (mem) RValueString;
    s->text = text;
    s->refCount.store(1, std::memory_order_relaxed);
    s->length = length;
    return s;
}

char* String_Duplicate(const char* text) {
    if (!text) return nullptr;
    size_t n = std::strlen(text) + 1;
    auto* d = static_cast<char*>(VH_ALLOC_NOCLEAR(n));
    if (d) std::memcpy(d, text, n);
    return d;
}

const char* String_Empty() {
    static const char empty[8] = {};
    return empty;
}

void* Code_Alloc(uint64_t size) { return VH_ALLOC_NOCLEAR(size); }
void* Code_Realloc(void* block, uint64_t size) { return VH_REALLOC(block, size); }
void Code_Free(void* block) { VH_FREE(block); }
void VM_Free(void* block) { VH_FREE(block); }

// Borrows text, which must outlive the record: "hello" is stored with length 0x80000005. Null text
// gets length 0 without the constant bit, as there is nothing to protect.
void RValue_InitConstString(RValue* v, const char* text) {
    uint32_t length = text ? static_cast<uint32_t>(std::strlen(text)) | STRING_CONST_BIT : 0;
    v->str = RValueString_New(const_cast<char*>(text), length);
    v->kind = KIND_STRING;
}

void RValue_InitString(RValue* v, const char* text) {
    char* copy = String_Duplicate(text);
    v->str = RValueString_New(copy, copy ? static_cast<uint32_t>(std::strlen(copy)) : 0);
    // Without a record nothing would own the copy, so it is freed here.
    if (!v->str) VH_FREE(copy);
    v->kind = KIND_STRING;
}

// The old payload is released before text is read, so text must not depend on it.
void RValue_AssignString(RValue* v, const char* text) {
    RValue_Destroy(v);
    v->i64 = 0;
    v->flags = 0;
    v->kind = KIND_UNDEFINED;
    RValue_InitString(v, text);
}

void RValue_AssignStringRecord(RValue* v, const RValueString* rec) {
    RValue_Destroy(v);
    v->i64 = 0;
    v->flags = 0;
    v->kind = KIND_STRING;
    if (!rec) return;
    // The text stays the engine's: the copy is marked constant so its release never frees it.
    v->str = RValueString_New(rec->text, rec->length | (rec->text ? STRING_CONST_BIT : 0));
}
