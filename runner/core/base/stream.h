#pragma once
// CStream: a growable memory stream (little-endian integers, length-prefixed texts) used by the
// serialisers, with a hexadecimal text form and zlib decompression. The position is kept within
// [0, size] and reads never go past the block.
#include <cstdint>

#include "runner/core/memory_manager.h"

class CStream : public ManagedAlloc {
public:
    // An owned, empty stream with a block of initialSize bytes (none for 0).
    explicit CStream(uint64_t initialSize = 0);
    // A stream over size bytes of data; borrowed data is never freed, and a borrowed stream that has
    // to grow or be resized first copies the data into a block of its own.
    CStream(uint8_t* data, uint64_t size, bool borrowed);
    ~CStream();
    CStream(const CStream&) = delete;
    CStream& operator=(const CStream&) = delete;

    int64_t Write(const void* bytes, int64_t n);
    void WriteInteger(int32_t value);
    void WriteInt64(int64_t value);
    void WriteDouble(double value);
    // u32 length (0 for null), then the bytes without a terminator.
    void WriteString(const char* text);

    int64_t Read(void* destination, int64_t n);
    int32_t ReadInteger();
    int64_t ReadInt64();
    double ReadDouble();
    // Null for length 0, else a new zeroed memory-manager block of length + 1 bytes.
    void ReadString(char** out);

    // origin 0: from the start, 1: from the position, 2: from the size.
    uint64_t Seek(int64_t offset, int origin);
    uint64_t GetSize() const { return m_size; }
    uint64_t GetPosition() const { return m_position; }
    uint8_t* GetData() const { return m_data; }

    // The first position bytes as upper-case hexadecimal in a new block; null when the position is 0.
    void ConvertToString(char** out) const;
    // Replaces the data with the bytes of the leading hexadecimal pairs; position 0. "" changes nothing.
    void ConvertFromString(const char* text);

    // Inflates the (optionally u32-length-prefixed) zlib data at the source's position into a new
    // stream at position 0; null on an inflate error.
    static CStream* ZDecompressStream(CStream* source);
    // zlib-inflates from the position to the end into destination: 0 done, -1 destination could not
    // grow, -3 corrupt or truncated input, other zlib codes passed on.
    int Inflate(CStream* destination);

private:
    bool Reserve(uint64_t needed);
    bool ReadExact(void* out, uint64_t n);
    void WriteExact(const void* bytes, uint64_t n);

    bool m_borrowed = false;
    uint64_t m_size = 0;
    uint64_t m_position = 0;
    uint8_t* m_data = nullptr;
};
