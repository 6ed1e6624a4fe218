#pragma once
// The byte buffer the debugger link writes reports into and saved games read back from.
#include <cstddef>

struct IBuffer {
    virtual ~IBuffer() = default;
    virtual void Write(const void* data, size_t size) = 0;
    // Reads up to size bytes at the position; the count read (a write-only buffer reads nothing).
    virtual size_t ReadBytes(void*, size_t) { return 0; }
    // Bytes between the position and the used size.
    virtual size_t BytesLeft() const { return 0; }
};
