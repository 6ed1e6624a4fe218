#pragma once
// An in-memory byte buffer for the save and load paths, until the engine's buffers exist.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "runner/core/neighbours/ibuffer.h"

namespace vhtest {

struct MemoryBuffer : IBuffer {
    std::vector<uint8_t> bytes;
    size_t pos = 0;
    void Write(const void* data, size_t size) override {
        auto* p = static_cast<const uint8_t*>(data);
        bytes.insert(bytes.end(), p, p + size);
    }
    size_t ReadBytes(void* data, size_t size) override {
        size_t n = std::min(size, BytesLeft());
        if (n == 0) return 0;  // an empty vector has no data pointer
        std::memcpy(data, bytes.data() + pos, n);
        pos += n;
        return n;
    }
    size_t BytesLeft() const override { return bytes.size() - pos; }
};

}  // namespace vhtest
