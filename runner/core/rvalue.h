#pragma once
// The runtime's tagged value and the helpers that create, copy, assign and release it. RValue is
// a plain 16-byte aggregate: the call gate and the interpreter move it as raw bytes.
#include <cstddef>
#include <cstdint>
#include <type_traits>

class QBObjectBase;
struct RValueString;
struct RValueArray;

enum : uint32_t {
    KIND_NUMBER = 0,
    KIND_STRING = 1,
    KIND_ARRAY = 2,
    KIND_PTR = 3,
    KIND_VEC3 = 4,
    KIND_UNDEFINED = 5,
    KIND_OBJECT = 6,
    KIND_INT32 = 7,
    KIND_VEC4 = 8,
    KIND_VEC44 = 9,
    KIND_INT64 = 10,
    KIND_ACCESSOR = 11,
    KIND_NULL = 12,
    KIND_BOOL = 13,
    KIND_ITERATOR = 14,
    KIND_REF = 15,
    KIND_UNSET = 0xFFFFFF,
};
constexpr uint32_t KIND_MASK = 0xFFFFFF;
// Flags bit 3 on a ptr value: the value owns the pointee.
constexpr uint32_t RVALUE_FLAG_OWNED = 8;
// Counted kinds (string, array, object) as a bit mask over (kind & 31).
constexpr uint32_t RVALUE_COUNTED_MASK = 0x46;

struct RValue {
    union {
        double real;  // KIND_NUMBER
        int32_t i32;  // KIND_INT32 and KIND_BOOL (0 or 1)
        int64_t i64;  // KIND_INT64; also the raw 8 bytes the call gate copies
        void* ptr;  // KIND_PTR (owned when RVALUE_FLAG_OWNED is set), KIND_ITERATOR and KIND_REF payloads
        RValueString* str;  // KIND_STRING: reference-counted text
        RValueArray* arr;  // KIND_ARRAY: reference-counted, copied on write by its owner
        QBObjectBase* obj;  // KIND_OBJECT and KIND_ACCESSOR: collector-owned, so not counted
    };
    uint32_t flags;  // a member cell's MEMBER_* bits, or RVALUE_FLAG_OWNED on a ptr; 0 elsewhere
    uint32_t kind;   // KIND_* in the low 24 bits; the high byte is left to the caller and masked off
};
static_assert(sizeof(RValue) == 16);
static_assert(std::is_trivially_copyable_v<RValue> && std::is_standard_layout_v<RValue>);
static_assert(offsetof(RValue, real) == 0 && offsetof(RValue, flags) == 8 && offsetof(RValue, kind) == 12);

// Base of pointees that an owned ptr value deletes when released.
class OwnedPtrObject {
public:
    virtual ~OwnedPtrObject() = default;
};

// The kind without the high byte.
inline uint32_t RValue_Kind(const RValue* v) { return v->kind & KIND_MASK; }
// True for string, array and object kinds (the single shift-and-mask test compiled code inlines).
inline bool RValue_IsCountedKind(uint32_t kind) { return (RVALUE_COUNTED_MASK >> (kind & 31)) & 1; }
inline bool RValue_IsCounted(const RValue* v) { return RValue_IsCountedKind(v->kind); }

// --- constructors (none releases what v held) ---
// Unset: kind 0xFFFFFF, payload 0.
inline void RValue_InitUnset(RValue* v) {
    v->i64 = 0;
    v->kind = KIND_UNSET;
}
// Number from an int; flags untouched.
inline void RValue_InitFromInt(RValue* v, int value) {
    v->real = value;
    v->kind = KIND_NUMBER;
}
// Object kind with the pointer; takes no reference and runs no barrier.
inline void RValue_InitObject(RValue* v, QBObjectBase* object) {
    v->obj = object;
    v->kind = KIND_OBJECT;
}
// Ref kind from an asset id whose top byte is the asset kind (14 = instance).
void RValue_InitAssetRef(RValue* v, int32_t assetId);
// A new empty struct.
void RValue_InitNewStruct(RValue* v);
// A new method holder with no function yet.
void RValue_InitScriptRef(RValue* v);
// A method binding function to self; returns v.
RValue* RValue_InitMethod(RValue* v, const RValue* function, QBObjectBase* self);
// A string over a literal that is never copied nor freed (count 1, constant bit set).
void RValue_InitConstString(RValue* v, const char* text);
// A string holding a copy of text (null text: a record with null text).
void RValue_InitString(RValue* v, const char* text);

// --- copy, assign, release ---
// Takes a reference on src's counted payload and stores it in dst; kind and flags untouched.
void RValue_CopyRefCounted(RValue* dst, const RValue* src);
inline void RValue_CopyRef(RValue* dst, const RValue* src) {
    if (RValue_IsCounted(src)) RValue_CopyRefCounted(dst, src);
}
inline void RValue_CopyRefAlt(RValue* dst, const RValue* src) { RValue_CopyRef(dst, src); }
// Flags a copy carries: a copy never owns a ptr pointee (only the original deletes it).
inline uint32_t RValue_CopiedFlags(const RValue* src) {
    return RValue_Kind(src) == KIND_PTR ? (src->flags & ~RVALUE_FLAG_OWNED) : src->flags;
}
// Kind, flags and payload of src into dst, with a reference for counted kinds.
inline void RValue_CopyInit(RValue* dst, const RValue* src) {
    uint32_t kind = src->kind;
    dst->flags = RValue_CopiedFlags(src);
    dst->kind = kind;
    if (RValue_IsCountedKind(kind)) RValue_CopyRefCounted(dst, src);
    else dst->i64 = src->i64;
}
inline RValue* RValue_CopyConstruct(RValue* dst, const RValue* src) {
    RValue_CopyInit(dst, src);
    return dst;
}
// Drops the reference of a counted value (strings may be freed, arrays only lose a count).
void RValue_ReleaseCounted(RValue* v) noexcept;
// Deletes the pointee of an owned ptr value and clears the payload.
void RValue_ReleaseOwnedPtr(RValue* v) noexcept;
// Drops what v holds; kind and flags untouched.
inline void RValue_Release(RValue* v) {
    if (RValue_IsCounted(v)) RValue_ReleaseCounted(v);
    else if (RValue_Kind(v) == KIND_PTR && (v->flags & RVALUE_FLAG_OWNED)) RValue_ReleaseOwnedPtr(v);
}
// The unwinding clean-up: releases counted kinds only; never throws.
inline void RValue_Destroy(RValue* v) noexcept {
    if (RValue_IsCounted(v)) RValue_ReleaseCounted(v);
}
inline void RValue_DestroyAlt(RValue* v) noexcept { RValue_Destroy(v); }
inline void RValue_ReleaseIfCounted(RValue* v) noexcept { RValue_Destroy(v); }
// dst = src (no-op for the same value): snapshot, release dst, then copy with a reference.
inline RValue* RValue_Assign(RValue* dst, const RValue* src) {
    if (dst == src) return dst;
    RValue snap = *src;
    RValue_Destroy(dst);
    RValue_CopyInit(dst, &snap);
    return dst;
}
inline RValue* RValue_AssignCopy(RValue* dst, const RValue* src) { return RValue_Assign(dst, src); }
// Releases v if counted, then the number value.
inline void RValue_AssignReal(RValue* v, double value) {
    RValue_Destroy(v);
    v->real = value;
    v->kind = KIND_NUMBER;
}
inline void RValue_AssignInt(RValue* v, int value) { RValue_AssignReal(v, value); }
// Releases v if counted, then a new string holding a copy of text (flags 0).
void RValue_AssignString(RValue* v, const char* text);
// Releases v if counted, then a new record sharing rec's text (engine-held texts).
void RValue_AssignStringRecord(RValue* v, const RValueString* rec);
