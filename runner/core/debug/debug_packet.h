#pragma once
// The debugger link's byte packets. Replies are built in a growable buffer with little-endian typed
// writes; requests are read with typed reads bounded by the received chunk, so a short or hostile
// packet reads zeros and sets the overrun flag instead of reading past it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct IBuffer;

constexpr uint32_t kDebugPacketMagic = 0xBE11C0DEu;

class DebugReply {
public:
    // Starts a reply: magic, a length patched by Finish, and the command.
    void Begin(uint32_t command);
    // Patches the total length into the header; returns the bytes to send.
    const std::vector<uint8_t>& Finish();

    void U8(uint8_t v);
    void U16(uint16_t v);
    void U32(uint32_t v);
    void S32(int32_t v);
    void U64(uint64_t v);
    void F32(float v);
    void F64(double v);
    // u32 length counting the terminating NUL, then the bytes and the NUL; null writes "<null>".
    void String(const char* text);
    void Bytes(const void* data, size_t size);

    // Appends the bytes a writer of typed values puts into a scratch growing buffer (the producers
    // that write into an IBuffer: event messages, console capture, profile, render states).
    void Through(void (*write)(IBuffer* buffer, void* context), void* context = nullptr);

    // For counts known only after the items: reserve a u32 and patch it later.
    size_t ReserveU32();
    void PatchU32(size_t offset, uint32_t v);

    size_t Size() const { return bytes_.size(); }
    const uint8_t* Data() const { return bytes_.data(); }
    void Clear() { bytes_.clear(); }

private:
    std::vector<uint8_t> bytes_;  // the reply so far, little-endian values
};

class DebugRequest {
public:
    DebugRequest(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    uint8_t U8();
    uint16_t U16();
    uint32_t U32();
    int32_t S32();
    uint64_t U64();
    float F32();
    double F64();
    // A string as the link writes it (u32 length, bytes); the copy is always terminated, even when
    // the peer left the NUL out.
    std::string String();
    // Points at the next n bytes and moves past them; null (and overrun) when fewer remain.
    const uint8_t* Take(size_t n);
    void Skip(size_t n) { Take(n); }

    size_t Offset() const { return offset_; }
    size_t Remaining() const { return size_ - offset_; }
    bool Overrun() const { return overrun_; }

private:
    bool Read(void* out, size_t n);

    const uint8_t* data_;   // the request's bytes, owned by the caller
    size_t size_;           // bytes of data_
    size_t offset_ = 0;     // the next byte read
    bool overrun_ = false;  // a read asked for more than remained: it read zeros
};
