/*
 * Reduces a script value to a 64-bit or a 32-bit hash chosen by its kind, with both versions
 * sharing one checksum for strings.
 */
#include "runner/core/runtime_errors.h"
#include "runner/core/rvalue_array.h"
#include "runner/core/rvalue_convert.h"
#include "runner/core/rvalue_string.h"
#include "runner/core/number_text.h"
#include "runner/core/base/crc32.h"

namespace {
uint32_t StringHash(const RValue* v) { return v->str ? CRC32_String(v->str->text) : 0; }
}  // namespace

uint64_t RValue_Hash(const RValue* v) {
    switch (RValue_Kind(v)) {
    case KIND_STRING:
        return StringHash(v);
    case KIND_UNDEFINED:
        return 1;
    case KIND_INT32:
        return static_cast<uint64_t>(static_cast<int64_t>(v->i32));
    case KIND_UNSET:
        Error_Raise("HASH argument is unset");
        return static_cast<uint64_t>(v->i64);
    default:
        // Reals are hashed by their bits, so the number 1.0 and an int32 of 1 get different
        // hashes.
        return static_cast<uint64_t>(v->i64);
    }
}

uint32_t RValue_HashAlt(const RValue* v) {
    switch (RValue_Kind(v)) {
    case KIND_NUMBER:
        // The fraction is dropped, so 2.25 and 2.75 share the hash 2.
        return static_cast<uint32_t>(Real_TruncToInt32(v->real));
    case KIND_STRING:
        return StringHash(v);
    case KIND_ARRAY:
        // Follows the address of the element storage, so the hash changes if that storage moves.
        return v->arr ? static_cast<uint32_t>(reinterpret_cast<uintptr_t>(v->arr->elements)) : 0;
    case KIND_UNDEFINED:
        return 1;
    case KIND_UNSET:
        Error_Raise("HASH argument is unset");
        return 0;
    default:
        return static_cast<uint32_t>(v->i64);
    }
}
