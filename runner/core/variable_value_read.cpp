/*
 * Decodes one value from a buffer, recursing for the elements of an array. Each read is checked
 * against the bytes left, and a failure at any depth unwinds through the recursion to the public
 * function, which leaves the result unset.
 */
#include "runner/core/variable_value_read.h"

#include <string>

#include "runner/core/buffers/ibuffer.h"
#include "runner/core/rvalue_array.h"
#include "runner/core/rvalue_local.h"

namespace {
// Nested arrays deeper than this are taken as corrupt rather than followed down the stack.
constexpr int kMaxDepth = 256;

template <typename T>
bool Get(IBuffer* buffer, T* value) {
    return buffer->BytesLeft() >= int64_t(sizeof(T)) && buffer->ReadBytes(value, sizeof(T), 1) == int64_t(sizeof(T));
}

// Text ends at a zero byte, which is consumed but not stored; running out of bytes before it is a
// failure.
bool GetText(IBuffer* buffer, std::string* text) {
    char c;
    while (Get(buffer, &c)) {
        if (c == 0) return true;
        text->push_back(c);
    }
    return false;
}

bool Read(RValue* out, IBuffer* buffer, int depth) {
    RValue_InitUnset(out);
    out->flags = 0;
    int32_t kind;
    if (!Get(buffer, &kind)) return false;
    switch (static_cast<uint32_t>(kind)) {
    // Booleans are stored as a full double, just like numbers.
    case KIND_NUMBER:
    case KIND_BOOL:
        if (!Get(buffer, &out->real)) return false;
        out->kind = uint32_t(kind);
        return true;
    case KIND_STRING: {
        std::string text;
        if (!GetText(buffer, &text)) return false;
        RValue_InitString(out, text.c_str());
        return true;
    }
    case KIND_ARRAY: {
        // A count of 5 needs at least 20 bytes left. The product is taken in 64 bits so that a
        // huge count cannot overflow and pass.
        int32_t count;
        // Every element takes at least its 4-byte kind.
        if (depth >= kMaxDepth || !Get(buffer, &count) || count < 0 || int64_t(count) * 4 > buffer->BytesLeft()) return false;
        // The local owns the array while it fills, so the early return on a bad element releases
        // what was built so far.
        LocalValue array;
        RValueArray* a = RValueArray::Create();
        array->arr = a;
        array->flags = 0;
        array->kind = KIND_ARRAY;
        for (int32_t i = 0; i < count; ++i) {
            LocalValue element;
            if (!Read(element.get(), buffer, depth + 1)) return false;
            RValue_SetArrayElement(array.get(), element.get(), nullptr, i);
        }
        *out = *array;
        RValue_InitUnset(array.get());  // ownership moves to out
        return true;
    }
    case KIND_PTR:
    case KIND_INT64:
    case KIND_REF:
        if (!Get(buffer, &out->i64)) return false;
        out->kind = uint32_t(kind);
        return true;
    case KIND_INT32:
        // Only 32 bits are read, so the whole 64-bit payload is cleared first to keep stale bits
        // out of the upper half.
        out->i64 = 0;
        if (!Get(buffer, &out->i32)) return false;
        out->kind = KIND_INT32;
        return true;
    // The remaining kinds have no payload in the buffer: the kind alone is restored.
    default:
        // Kinds outside the value kinds mean the bytes are not a value.
        if (kind < 0 || (kind > int32_t(KIND_REF) && uint32_t(kind) != KIND_UNSET)) return false;
        out->i64 = 0;
        out->kind = uint32_t(kind);
        return true;
    }
}
}  // namespace

bool RValue_ReadFromBuffer(RValue* out, IBuffer* buffer) {
    if (Read(out, buffer, 0)) return true;
    RValue_Destroy(out);
    RValue_InitUnset(out);
    return false;
}
