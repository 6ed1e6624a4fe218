/*
 * Reads and writes little-endian values at one shared position in a single memory block. The
 * writers go through Reserve, which grows the block or first copies a borrowed one, and then
 * advance the position; the readers clip or refuse by the bytes left. Growth sets m_size to the
 * whole block, so after writing from the start it is the position, not the size, that tells how
 * much was written, and ConvertToString relies on that. To read back what was written, Seek to the
 * start first.
 */
#include "runner/core/base/stream.h"

#include <cstring>

namespace {
uint64_t Remaining(uint64_t size, uint64_t position) { return position < size ? size - position : 0; }

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

CStream::CStream(uint64_t initialSize) {
    if (initialSize) {
        m_data = static_cast<uint8_t*>(VH_ALLOC(initialSize));
        if (m_data) m_size = initialSize;
    }
}

CStream::CStream(uint8_t* data, uint64_t size, bool borrowed) : m_borrowed(borrowed), m_size(data ? size : 0), m_data(data) {}

CStream::~CStream() {
    if (!m_borrowed) VH_FREE(m_data);
}

// Makes m_size at least needed and the block the stream's own. Growth at least doubles the block,
// so many small writes cost few copies: size 16 and needed 22 give 32, size 4 and needed 14 give
// 14. On failure data, size and position stay as they were, and the writers then write nothing.
bool CStream::Reserve(uint64_t needed) {
    if (needed <= m_size && !m_borrowed) return true;
    uint64_t grown = needed <= m_size ? m_size : (2 * m_size > needed ? 2 * m_size : needed);
    uint8_t* block;
    // A borrowed block is replaced even when the bytes would fit, so a write never changes the
    // caller's memory.
    if (m_borrowed) {
        block = static_cast<uint8_t*>(VH_ALLOC(grown));
        if (!block) return false;
        if (m_data && m_size) std::memcpy(block, m_data, m_size);
        m_borrowed = false;
    } else {
        block = static_cast<uint8_t*>(VH_REALLOC(m_data, grown));
        if (!block) return false;
    }
    m_data = block;
    m_size = grown;
    return true;
}

void CStream::WriteExact(const void* bytes, uint64_t n) {
    if (!Reserve(m_position + n)) return;
    std::memcpy(m_data + m_position, bytes, n);
    m_position += n;
}

int64_t CStream::Write(const void* bytes, int64_t n) {
    if (n <= 0 || !bytes) return 0;
    if (!Reserve(m_position + static_cast<uint64_t>(n))) return 0;
    std::memcpy(m_data + m_position, bytes, static_cast<size_t>(n));
    m_position += static_cast<uint64_t>(n);
    return n;
}

void CStream::WriteInteger(int32_t value) {
    const uint32_t v = static_cast<uint32_t>(value);
    const uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    WriteExact(b, 4);
}

void CStream::WriteInt64(int64_t value) {
    const uint64_t v = static_cast<uint64_t>(value);
    uint8_t b[8];
    for (int i = 0; i < 8; ++i) b[i] = static_cast<uint8_t>(v >> (8 * i));
    WriteExact(b, 8);
}

void CStream::WriteDouble(double value) {
    int64_t bits;
    std::memcpy(&bits, &value, 8);
    WriteInt64(bits);
}

// Null and an empty text both store just a zero length, which ReadString gives back as null.
void CStream::WriteString(const char* text) {
    const uint32_t length = text ? static_cast<uint32_t>(std::strlen(text)) : 0;
    WriteInteger(static_cast<int32_t>(length));
    if (length) WriteExact(text, length);
}

int64_t CStream::Read(void* destination, int64_t n) {
    const uint64_t left = Remaining(m_size, m_position);
    if (n <= 0 || left == 0 || !destination) return 0;
    const uint64_t take = static_cast<uint64_t>(n) < left ? static_cast<uint64_t>(n) : left;
    std::memcpy(destination, m_data + m_position, take);
    m_position += take;
    return static_cast<int64_t>(take);
}

// All or nothing, unlike Read: with 3 bytes left ReadInteger returns 0 and the position stays,
// where Read would take the 3.
bool CStream::ReadExact(void* out, uint64_t n) {
    if (Remaining(m_size, m_position) < n) return false;
    std::memcpy(out, m_data + m_position, n);
    m_position += n;
    return true;
}

int32_t CStream::ReadInteger() {
    uint8_t b[4];
    if (!ReadExact(b, 4)) return 0;
    return static_cast<int32_t>(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
}

int64_t CStream::ReadInt64() {
    uint8_t b[8];
    if (!ReadExact(b, 8)) return 0;
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | b[i];
    return static_cast<int64_t>(v);
}

double CStream::ReadDouble() {
    const int64_t bits = ReadInt64();
    double value;
    std::memcpy(&value, &bits, 8);
    return value;
}

void CStream::ReadString(char** out) {
    uint8_t b[4] = {0, 0, 0, 0};
    Read(b, 4);  // missing bytes count as 0
    const uint32_t length = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    if (length == 0) {
        *out = nullptr;
        return;
    }
    // Sized by what is really there, so a corrupt length cannot ask for gigabytes.
    const uint64_t left = Remaining(m_size, m_position);
    const uint64_t take = length < left ? length : left;
    // No terminator is written below; the extra last byte has to come out of the allocation as
    // zero.
    auto* text = static_cast<char*>(VH_ALLOC(take + 1));
    if (text) Read(text, static_cast<int64_t>(take));
    *out = text;
}

uint64_t CStream::Seek(int64_t offset, int origin) {
    int64_t base;
    switch (origin) {
        case 0: base = 0; break;
        case 1: base = static_cast<int64_t>(m_position); break;
        case 2: base = static_cast<int64_t>(m_size); break;
        default: return m_position;
    }
    // Clamped to the block: with size 10, offset 5 from the end gives 10, and offset -6 from
    // position 4 gives 0.
    int64_t target = base + offset;
    if (target < 0) target = 0;
    if (static_cast<uint64_t>(target) > m_size) target = static_cast<int64_t>(m_size);
    m_position = static_cast<uint64_t>(target);
    return m_position;
}

void CStream::ConvertToString(char** out) const {
    if (m_position == 0) {
        *out = nullptr;
        return;
    }
    static const char kDigits[] = "0123456789ABCDEF";
    auto* text = static_cast<char*>(VH_ALLOC(m_position * 2 + 1));
    if (!text) {
        *out = nullptr;
        return;
    }
    for (uint64_t i = 0; i < m_position; ++i) {
        text[2 * i] = kDigits[m_data[i] >> 4];
        text[2 * i + 1] = kDigits[m_data[i] & 15];
    }
    text[m_position * 2] = '\0';
    *out = text;
}

void CStream::ConvertFromString(const char* text) {
    if (!text || !*text) return;
    // Counts first, so the block can be sized exactly. The first character that is no hexadecimal
    // digit, the terminator included, ends the count: "3Fa" gives one pair.
    uint64_t pairs = 0;
    while (HexDigit(text[2 * pairs]) >= 0 && HexDigit(text[2 * pairs + 1]) >= 0) ++pairs;
    // Dropping the pointer keeps VH_FREE below from getting a block that belongs to the caller.
    if (m_borrowed) {
        m_data = nullptr;
        m_borrowed = false;
    }
    VH_FREE(m_data);
    m_data = pairs ? static_cast<uint8_t*>(VH_ALLOC(pairs)) : nullptr;
    m_size = m_data ? pairs : 0;
    for (uint64_t i = 0; i < m_size; ++i)
        m_data[i] = static_cast<uint8_t>(HexDigit(text[2 * i]) << 4 | HexDigit(text[2 * i + 1]));
    m_position = 0;
}
