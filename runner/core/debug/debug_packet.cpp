/*
 * Builds outgoing packets by appending to one byte vector and reads incoming ones by moving an
 * offset through the caller's bytes. Each typed write goes through Bytes and each typed read
 * through Read and then Take, so the bounds check sits in one place. Begin must come before the
 * payload and Finish after it, because the length is only known at the end.
 */
#include "runner/core/debug/debug_packet.h"

#include <cstring>

#include "runner/core/buffers/ibuffer.h"

void DebugReply::Begin(uint32_t command) {
    bytes_.clear();
    U32(kDebugPacketMagic);
    // Placeholder at offset 4, after the magic; Finish overwrites it with the size of the whole
    // packet, the 12 header bytes included.
    U32(0);
    U32(command);
}

const std::vector<uint8_t>& DebugReply::Finish() {
    if (bytes_.size() >= 8) PatchU32(4, static_cast<uint32_t>(bytes_.size()));
    return bytes_;
}

void DebugReply::Bytes(const void* data, size_t size) {
    if (size == 0) return;
    const uint8_t* p = static_cast<const uint8_t*>(data);
    bytes_.insert(bytes_.end(), p, p + size);
}

// The host is little-endian, as the packets are.
void DebugReply::U8(uint8_t v) { Bytes(&v, 1); }
void DebugReply::U16(uint16_t v) { Bytes(&v, 2); }
void DebugReply::U32(uint32_t v) { Bytes(&v, 4); }
void DebugReply::S32(int32_t v) { Bytes(&v, 4); }
void DebugReply::U64(uint64_t v) { Bytes(&v, 8); }
void DebugReply::F32(float v) { Bytes(&v, 4); }
void DebugReply::F64(double v) { Bytes(&v, 8); }

void DebugReply::String(const char* text) {
    if (text == nullptr) text = "<null>";
    size_t n = std::strlen(text) + 1;
    U32(static_cast<uint32_t>(n));
    Bytes(text, n);
}

// The writer fills a local IBuffer whose used bytes are then copied, so its output lands at the
// current end of the reply.
void DebugReply::Through(void (*write)(IBuffer* buffer, void* context), void* context) {
    IBuffer scratch;
    write(&scratch, context);
    if (scratch.m_pData && scratch.m_UsedSize > 0) Bytes(scratch.m_pData, size_t(scratch.m_UsedSize));
}

size_t DebugReply::ReserveU32() {
    size_t at = bytes_.size();
    U32(0);
    return at;
}

void DebugReply::PatchU32(size_t offset, uint32_t v) {
    if (offset + 4 <= bytes_.size()) std::memcpy(bytes_.data() + offset, &v, 4);
}

bool DebugRequest::Read(void* out, size_t n) {
    const uint8_t* p = Take(n);
    if (p == nullptr) {
        // Zeroing here is what lets the typed readers return v without checking the result.
        std::memset(out, 0, n);
        return false;
    }
    std::memcpy(out, p, n);
    return true;
}

const uint8_t* DebugRequest::Take(size_t n) {
    // Comparing with the remainder instead of adding n to the offset cannot wrap, since offset_
    // never exceeds size_.
    if (n > size_ - offset_) {
        overrun_ = true;
        // Jumping to the end makes later non-empty reads fail too, so they cannot pick up
        // misaligned bytes.
        offset_ = size_;
        return nullptr;
    }
    const uint8_t* p = data_ + offset_;
    offset_ += n;
    return p;
}

uint8_t DebugRequest::U8() { uint8_t v; Read(&v, 1); return v; }
uint16_t DebugRequest::U16() { uint16_t v; Read(&v, 2); return v; }
uint32_t DebugRequest::U32() { uint32_t v; Read(&v, 4); return v; }
int32_t DebugRequest::S32() { int32_t v; Read(&v, 4); return v; }
uint64_t DebugRequest::U64() { uint64_t v; Read(&v, 8); return v; }
float DebugRequest::F32() { float v; Read(&v, 4); return v; }
double DebugRequest::F64() { double v; Read(&v, 8); return v; }

std::string DebugRequest::String() {
    uint32_t n = U32();
    const uint8_t* p = Take(n);
    if (p == nullptr) return std::string();
    size_t len = 0;
    while (len < n && p[len] != 0) ++len;
    return std::string(reinterpret_cast<const char*>(p), len);
}
