// Construction, raw byte access, seeking and resizing of byte buffers.
#include "runner/core/buffers/ibuffer.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "runner/core/rvalue_string.h"

namespace {
// Sizes and positions are stored as int32_t, so no block may be larger than this.
constexpr int64_t kMaxBlock = INT32_MAX;

int32_t ValidAlignment(int alignment) { return alignment < 1 ? 1 : alignment; }
}  // namespace

// m_Value needs a valid unset state in every constructor, because the destructor passes it to
// RValue_Destroy.
IBuffer::IBuffer() { RValue_InitUnset(&m_Value); }

// A size of 0 or less leaves a null block of size 0. The used size starts at 0 even though the
// whole block is readable.
IBuffer::IBuffer(int size, int kind, int alignment) : m_Kind(kind), m_Alignment(ValidAlignment(alignment)) {
    RValue_InitUnset(&m_Value);
    if (size > 0) {
        m_pData = static_cast<uint8_t*>(VH_ALLOC(uint64_t(size)));
        m_Size = size;
    }
}

// The caller's bytes all count as used. m_UsedSize can be set from m_Size because m_Size is
// declared before it in the struct.
IBuffer::IBuffer(void* data, int size, int kind, int alignment, bool ownsMemory)
    : m_pData(static_cast<uint8_t*>(data)),
      m_Size(data && size > 0 ? size : 0),
      m_UsedSize(m_Size),
      m_Kind(kind),
      m_Alignment(ValidAlignment(alignment)),
      m_OwnsMemory(ownsMemory) {
    RValue_InitUnset(&m_Value);
}

IBuffer::~IBuffer() {
    RValue_Destroy(&m_Value);
    if (m_OwnsMemory) VH_FREE(m_pData);
}

int64_t IBuffer::AlignedPosition() const {
    int64_t a = m_Alignment;
    int64_t p = m_Position;
    // Position 5 with alignment 4 gives (5 + 3) / 4 * 4 = 8; position 8 stays 8.
    return a > 1 ? (p + a - 1) / a * a : p;
}

bool IBuffer::Resize(int size) {
    if (size < 0) return false;
    // A borrowed block of the same size does not stop here: it goes on to be replaced by an own
    // copy.
    if (size == m_Size && (m_OwnsMemory || size == 0)) return true;
    uint8_t* block = nullptr;
    if (size > 0) {
        if (m_OwnsMemory) {
            block = static_cast<uint8_t*>(VH_REALLOC(m_pData, uint64_t(size)));
        } else {
            // Caller memory is never reallocated: the buffer takes an own copy.
            block = static_cast<uint8_t*>(VH_ALLOC(uint64_t(size)));
            if (m_pData) std::memcpy(block, m_pData, size_t(std::min(size, m_Size)));
        }
        // Leaving before the fields are assigned keeps the old size, position and ownership.
        if (!block) return false;
        if (size > m_Size) std::memset(block + m_Size, 0, size_t(size - m_Size));
    } else if (m_OwnsMemory) {
        VH_FREE(m_pData);
    }
    m_pData = block;
    m_OwnsMemory = true;
    m_Size = size;
    // After shrinking, the used mark and the position must not point past the new end.
    m_UsedSize = std::min(m_UsedSize, size);
    m_Position = std::min(m_Position, size);
    return true;
}

// m_Size must be above 0, or each piece would be 0 bytes and the loop would not end; the callers
// check this. Putting 5 bytes at 8 in a 10-byte block copies 2, then 3 at the start, and gives 3.
int64_t IBuffer::WrapPut(int64_t pos, const uint8_t* bytes, int64_t n) {
    for (int64_t done = 0; done < n;) {
        if (pos >= m_Size) pos = 0;
        const int64_t piece = std::min(n - done, int64_t(m_Size) - pos);
        std::memcpy(m_pData + pos, bytes + done, size_t(piece));
        done += piece;
        pos += piece;
        // Noted after each piece, so the piece that reaches the end marks the whole block used
        // although the final position is small.
        NoteUsed(pos);
    }
    return pos;
}

int64_t IBuffer::WrapGet(int64_t pos, uint8_t* bytes, int64_t n) const {
    for (int64_t done = 0; done < n;) {
        if (pos >= m_Size) pos = 0;
        const int64_t piece = std::min(n - done, int64_t(m_Size) - pos);
        std::memcpy(bytes + done, m_pData + pos, size_t(piece));
        done += piece;
        pos += piece;
    }
    return pos;
}

bool IBuffer::EnsureRoom(int64_t end) {
    if (end <= m_Size) return true;
    if (m_Kind != eBuffer_Grow || end > kMaxBlock) return false;
    // At least doubling keeps repeated small writes from reallocating each time: size 10 with end
    // 12 grows to 20, an empty buffer with end 5 to 16. The cap below cannot fall short of end,
    // which was checked against it.
    int64_t grown = std::max<int64_t>({end, int64_t(m_Size) * 2, 16});
    return Resize(int(std::min(grown, kMaxBlock)));
}

// An unknown mode counts from the start. In a 10-byte wrap buffer -3 becomes 7 and 10 becomes 0;
// other kinds clamp, so seeking does not grow a buffer.
int IBuffer::Seek(int mode, int offset) {
    int64_t base = mode == eSeek_Relative ? m_Position : mode == eSeek_End ? m_UsedSize : 0;
    int64_t p = base + offset;
    if (m_Kind == eBuffer_Wrap && m_Size > 0) p = ((p % m_Size) + m_Size) % m_Size;
    else p = std::clamp<int64_t>(p, 0, m_Size);
    m_Position = int32_t(p);
    return m_Position;
}

int64_t IBuffer::WriteBytes(const void* data, int64_t size, int64_t count) {
    // With both factors at most kMaxBlock, the product stays below 2^62 and cannot overflow.
    if (!data || size <= 0 || count <= 0 || size > kMaxBlock || count > kMaxBlock) return 0;
    int64_t n = size * count;
    const auto* src = static_cast<const uint8_t*>(data);
    int64_t pos = m_Position;
    if (m_Kind == eBuffer_Wrap) {
        if (m_Size <= 0) return 0;
        pos = WrapPut(pos, src, n);
        m_Position = int32_t(pos >= m_Size ? 0 : pos);
        return n;
    }
    // When the room cannot be made the write is cut, not refused: 5 bytes at position 8 of a fixed
    // 10-byte block store 2. Alignment plays no part in raw writes.
    if (pos + n > m_Size && !EnsureRoom(pos + n)) n = std::max<int64_t>(0, int64_t(m_Size) - pos);
    if (n > 0) std::memcpy(m_pData + pos, src, size_t(n));
    m_Position = int32_t(pos + n);
    NoteUsed(pos + n);
    return n;
}

int64_t IBuffer::ReadBytes(void* out, int64_t size, int64_t count) {
    if (!out || size <= 0 || count <= 0 || size > kMaxBlock || count > kMaxBlock || m_Size <= 0) return 0;
    int64_t n = size * count;
    auto* dst = static_cast<uint8_t*>(out);
    int64_t pos = m_Position;
    if (m_Kind == eBuffer_Wrap) {
        pos = WrapGet(pos, dst, n);
        m_Position = int32_t(pos >= m_Size ? 0 : pos);
        return n;
    }
    // The limit is the block size, not the used size, so bytes that were never written can be read
    // too.
    n = std::min(n, std::max<int64_t>(0, int64_t(m_Size) - pos));
    if (n > 0) std::memcpy(dst, m_pData + pos, size_t(n));
    m_Position = int32_t(pos + n);
    return n;
}

// Goes through the virtual Write, so the position is aligned first and a fast buffer answers
// kBufferFastBadType. Null text is written as an empty string, which is a lone zero byte.
int IBuffer::WriteString(const char* text) {
    RValue v;
    RValue_InitConstString(&v, text ? text : "");
    int result = Write(eBufferType_String, &v);
    RValue_Destroy(&v);
    return result;
}

// The caller owns the returned block. A fast buffer refuses the string type, so there the result
// is null.
char* IBuffer::ReadString() {
    RValue v;
    RValue_InitUnset(&v);
    char* copy = nullptr;
    if (Read(eBufferType_String, &v) == kBufferOk && RValue_Kind(&v) == KIND_STRING) {
        const char* text = v.str && v.str->text ? v.str->text : "";
        size_t n = std::strlen(text);
        copy = static_cast<char*>(VH_ALLOC(n + 1));
        std::memcpy(copy, text, n + 1);
    }
    RValue_Destroy(&v);
    return copy;
}

int32_t IBuffer::ReadInt32() {
    RValue v;
    RValue_InitUnset(&v);
    // A failed read gives 0, which cannot be told from a stored 0.
    int32_t result = Read(eBufferType_S32, &v) == kBufferOk ? int32_t(v.real) : 0;
    RValue_Destroy(&v);
    return result;
}
