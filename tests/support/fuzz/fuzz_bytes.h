#pragma once
// Reads a fuzz input as a stream of operations: small numbers, choices and awkward floats. Past the
// end every read gives 0, so a target's loop needs no length checks of its own.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

namespace fuzzbytes {

class Reader {
public:
    Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    bool Empty() const { return at_ >= size_; }
    size_t Left() const { return size_ - at_; }
    const uint8_t* Here() const { return data_ + at_; }
    void Skip(size_t n) { at_ += n < Left() ? n : Left(); }

    uint8_t U8() { return at_ < size_ ? data_[at_++] : 0; }
    uint16_t U16() { return uint16_t(U8() | U8() << 8); }
    uint32_t U32() { return uint32_t(U16()) | uint32_t(U16()) << 16; }
    // 0 .. n-1 (n > 0).
    uint32_t Below(uint32_t n) { return (n <= 256 ? U8() : U32()) % n; }
    bool Bit() { return U8() & 1; }

    // Mostly small values near the range games use; one byte in sixteen picks from the values that
    // break arithmetic: zeros of both signs, tiny, huge, infinite and NaN. Sets odd_ when it does.
    float Float(float scale = 1) {
        const uint8_t b = U8();
        if (b < 16) return Odd(b);
        return float(int8_t(U8())) / 32.0f * scale * float(1 + (b & 3));
    }
    // A float from every bit pattern (raw), for fields whose bad values must be refused.
    float RawFloat() {
        const uint32_t bits = U32();
        float f;
        std::memcpy(&f, &bits, sizeof f);
        if (!(f == f) || f - f != 0 || f > 1e6f || f < -1e6f) odd_ = true;
        return f;
    }
    // Some value read was not finite or outside what a game would pass.
    bool SawOdd() const { return odd_; }

private:
    float Odd(uint8_t b) {
        constexpr float inf = std::numeric_limits<float>::infinity();
        static const float table[16] = {0.0f, -0.0f, -1.0f, -1e-30f, 1e-30f, 1e30f, -1e30f,
                                        std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(),
                                        inf, -inf, std::numeric_limits<float>::quiet_NaN(),
                                        std::numeric_limits<float>::denorm_min(), 1e6f, -1e6f, 1.0f / 60};
        const float f = table[b];
        if (!(f == f) || f - f != 0 || f > 1e6f || f < -1e6f || f == -1e6f || f == 1e6f) odd_ = true;
        return f;
    }

    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
    bool odd_ = false;
};

}  // namespace fuzzbytes
