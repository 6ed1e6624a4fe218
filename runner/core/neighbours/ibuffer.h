#pragma once
// The byte buffer the debugger link writes reports into; only writing is needed so far.
#include <cstddef>

struct IBuffer {
    virtual ~IBuffer() = default;
    virtual void Write(const void* data, size_t size) = 0;
};
