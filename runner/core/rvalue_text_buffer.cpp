/*
 * Writes a value to a buffer as a kind tag followed by the payload for that kind, descending into
 * arrays. A path of the arrays currently open travels with the recursion and breaks cycles. Kinds
 * without a case, structs among them, leave only their tag.
 */
#include <algorithm>
#include <cstring>
#include <vector>

#include "runner/core/buffers/ibuffer.h"
#include "runner/core/rvalue_array.h"
#include "runner/core/rvalue_string.h"
#include "runner/core/rvalue_text.h"

namespace {
// Writes the in-memory bytes of T, so T fixes the field width; callers name it explicitly to keep
// the format stable.
template <typename T>
void Put(IBuffer* buffer, T value) {
    buffer->WriteBytes(&value, sizeof value, 1);
}

// Arrays on the path being written: an array inside itself is written as empty, not followed.
void Write(const RValue* v, IBuffer* buffer, std::vector<const RValueArray*>& path) {
    uint32_t kind = RValue_Kind(v);
    Put<uint32_t>(buffer, kind);
    switch (kind) {
    case KIND_NUMBER:
    case KIND_BOOL:
        Put<double>(buffer, v->real);
        break;
    case KIND_STRING: {
        const char* text = RValueString_Text(v->str);
        // The text ends at its first zero byte, whatever length the record holds.
        buffer->WriteBytes(text, std::strlen(text) + 1, 1);
        break;
    }
    case KIND_ARRAY: {
        const RValueArray* a = v->arr;
        bool cycle = a && std::find(path.begin(), path.end(), a) != path.end();
        // Null, empty and cyclic arrays all write count 0. An array of the number 1 and "a" takes
        // 4 + 4 + 12 + 6 = 26 bytes.
        int32_t count = a && !cycle ? a->length : 0;
        Put<int32_t>(buffer, count);
        if (count == 0) break;
        path.push_back(a);
        for (int32_t i = 0; i < count; ++i) Write(&a->elements[i], buffer, path);
        // Popping lets an array that appears twice, but not inside itself, be written in full each
        // time.
        path.pop_back();
        break;
    }
    case KIND_PTR:
    case KIND_INT64:
    case KIND_REF:
        Put<uint64_t>(buffer, static_cast<uint64_t>(v->i64));
        break;
    case KIND_INT32:
        Put<int32_t>(buffer, v->i32);
        break;
    default:
        break;
    }
}
}  // namespace

void RValue_WriteToBuffer(const RValue* v, IBuffer* buffer) {
    std::vector<const RValueArray*> path;
    Write(v, buffer, path);
}
