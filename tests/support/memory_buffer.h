#pragma once
// A growing byte buffer for the save and load tests, with its bytes as a vector.
#include <cstdint>
#include <vector>

#include "runner/core/buffers/ibuffer.h"

namespace vhtest {

struct MemoryBuffer : Buffer_Standard {
    MemoryBuffer() : Buffer_Standard(0, eBuffer_Grow, 1) {}
    MemoryBuffer(const MemoryBuffer& other) : MemoryBuffer() { SetBytes(other.Bytes()); }
    // The used bytes.
    std::vector<uint8_t> Bytes() const { return std::vector<uint8_t>(m_pData, m_pData + m_UsedSize); }
    // Exactly these bytes, position at the start.
    void SetBytes(const std::vector<uint8_t>& bytes) {
        Resize(int(bytes.size()));
        m_Position = 0;
        m_UsedSize = 0;
        WriteBytes(bytes.data(), int64_t(bytes.size()), 1);
        m_Position = 0;
    }
    void Write(const void* data, size_t size) { WriteBytes(data, int64_t(size), 1); }
    using Buffer_Standard::Write;
};

}  // namespace vhtest
