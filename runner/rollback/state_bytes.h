#pragma once
// Little-endian typed values of a saved frame, alignment 1. Reads tell whether the bytes were
// there, so a short or corrupt state stops the reader instead of running past the buffer.
#include <bit>
#include <cstdint>
#include <cstring>

#include "runner/core/buffers/ibuffer.h"

static_assert(std::endian::native == std::endian::little, "saved frames are written in host order");

template <class T>
inline void State_Put(IBuffer* b, T value) {
    b->WriteBytes(&value, sizeof value, 1);
}
inline void State_PutString(IBuffer* b, const char* text) {
    b->WriteBytes(text ? text : "", int64_t(std::strlen(text ? text : "")) + 1, 1);
}
template <class T>
inline bool State_Get(IBuffer* b, T* out) {
    T value{};
    if (b->ReadBytes(&value, sizeof value, 1) != int64_t(sizeof value)) {
        *out = T{};
        return false;
    }
    *out = value;
    return true;
}
