#pragma once
// Byte buffers: a block of bytes with a kind (fixed, grow, wrap, fast, vertex), an alignment for
// typed values and a position. Typed values are little endian. Every offset and count is checked in
// 64 bits against the block, so no read or write leaves it.
#include <algorithm>
#include <cstdint>

#include "runner/core/memory_manager.h"
#include "runner/core/rvalue.h"

struct zip;

enum BufferKind : int32_t {
    eBuffer_Fixed = 0,
    eBuffer_Grow = 1,
    eBuffer_Wrap = 2,
    eBuffer_Fast = 3,
    eBuffer_Vertex = 4,
};

enum BufferDataType : int32_t {
    eBufferType_U8 = 1,
    eBufferType_S8 = 2,
    eBufferType_U16 = 3,
    eBufferType_S16 = 4,
    eBufferType_U32 = 5,
    eBufferType_S32 = 6,
    eBufferType_F16 = 7,
    eBufferType_F32 = 8,
    eBufferType_F64 = 9,
    eBufferType_Bool = 10,
    eBufferType_String = 11,  // text with its zero byte
    eBufferType_U64 = 12,
    eBufferType_Text = 13,  // text without a terminator
};

// Results of typed reads and writes.
constexpr int kBufferOk = 0;
constexpr int kBufferBadType = -1;
constexpr int kBufferFull = -2;         // also: nothing left to read
constexpr int kBufferFastBadType = -4;  // fast buffers take only single bytes

enum BufferSeek : int32_t { eSeek_Start = 0, eSeek_Relative = 1, eSeek_End = 2 };

// Byte size of a fixed-size data type, 0 for the texts and unknown types.
int Buffer_SizeOfType(int type);

struct IBuffer : ManagedAlloc {
    // An empty growing buffer (no memory yet, alignment 1), as the serialisers use.
    IBuffer();
    // A zero-filled block of size bytes.
    IBuffer(int size, int kind, int alignment);
    // Over caller memory; with ownsMemory the block is freed with VH_FREE by the destructor.
    IBuffer(void* data, int size, int kind, int alignment, bool ownsMemory);
    IBuffer(const IBuffer&) = delete;
    IBuffer& operator=(const IBuffer&) = delete;

    // --- virtual slots, in order after the destructor ---
    virtual ~IBuffer();
    // Writes one value at the aligned position and advances: 0, -1 unknown type, -2 no room.
    virtual int Write(int type, const RValue* value);
    // Writes one value at offset; the position stays. 0, -1, -2 as Write.
    virtual int Poke(int offset, int type, const RValue* value);
    // Reads one value at the aligned position and advances: 0, -1 unknown type, -2 past the end.
    virtual int Read(int type, RValue* out);
    // Moves the position (mode 0 start, 1 relative, 2 the used size); gives the new position.
    virtual int Seek(int mode, int offset);
    // Reads one value at offset; the position stays. Out is real 0 on failure.
    virtual int Peek(int offset, int type, RValue* out);
    // Reallocates the block to exactly size bytes (growth zero-filled); false when it cannot.
    virtual bool Resize(int size);
    // Writes [offset, offset + size) of the used bytes (a negative size: all of them) into the save area.
    virtual bool SaveToFile(const char* name, int offset, int size);

    // --- raw bytes ---
    // Copies size x count bytes at the position, growing grow buffers and wrapping wrap buffers;
    // gives the bytes written (cut at the end of other kinds).
    int64_t WriteBytes(const void* data, int64_t size, int64_t count);
    // Copies up to size x count bytes from the position; gives the bytes copied.
    int64_t ReadBytes(void* out, int64_t size, int64_t count);
    // Bytes between the position and the used size.
    int64_t BytesLeft() const { return m_UsedSize > m_Position ? int64_t(m_UsedSize) - m_Position : 0; }
    int WriteString(const char* text);
    // A new memory-manager copy of the zero-terminated text at the position, or null at the end.
    char* ReadString();
    int32_t ReadInt32();
    void Rewind() { Seek(eSeek_Start, 0); }

    // zlib: a new memory-manager block with the compression of [offset, offset + size) of the
    // block, or with the inflation of the used bytes; null on failure.
    uint8_t* Compress(int offset, int size, int* outSize);
    uint8_t* Decompress(int* outSize);
    // A libzip archive reading the used bytes (the buffer must outlive it), or null.
    zip* OpenZip();

    uint8_t* m_pData = nullptr;     // the block of m_Size bytes; null when empty
    int32_t m_Size = 0;             // bytes in the block
    int32_t m_Position = 0;         // the seek position for the next read or write, 0..m_Size
    int32_t m_UsedSize = 0;         // high-water mark of writes
    int32_t m_Kind = eBuffer_Grow;  // eBuffer_*: what a write past the end does
    int32_t m_Alignment = 1;        // bytes each value's position is rounded up to; 1: packed
    bool m_OwnsMemory = true;       // m_pData is freed with the buffer; false for a wrapped block
    int32_t m_RefCount = 0;         // asynchronous jobs holding the buffer
    int32_t m_UseCount = 0;         // audio objects reading the buffer
    bool m_Orphaned = false;        // destroyed while a job held it: the last release deletes it
    RValue m_Value;                 // scratch value of the typed operations

    // The position rounded up to the alignment.
    int64_t AlignedPosition() const;
    // Room for end bytes: grows grow buffers; false when the block cannot hold them.
    bool EnsureRoom(int64_t end);
    void NoteUsed(int64_t end) {
        if (end > m_UsedSize) m_UsedSize = int32_t(std::min<int64_t>(end, m_Size));
    }
    // Wrap buffers: n bytes copied in or out from pos, going round past the end; the position after
    // the last byte (m_Size when it ended exactly at the end; pos itself when n is 0).
    int64_t WrapPut(int64_t pos, const uint8_t* bytes, int64_t n);
    int64_t WrapGet(int64_t pos, uint8_t* bytes, int64_t n) const;
    // Whole-value copies at pos (wrap buffers wrap, grow buffers grow); the position after them,
    // or -1 when the block cannot hold all n bytes. The buffer's position is not touched.
    int64_t PutAt(int64_t pos, const uint8_t* bytes, int64_t n);
    int64_t GetAt(int64_t pos, uint8_t* bytes, int64_t n) const;
};

// The implementation of kinds fixed, grow, wrap and vertex.
struct Buffer_Standard : IBuffer {
    using IBuffer::IBuffer;
};

// Kind fast: bytes only; the typed operations take data type 1 and nothing else.
struct Buffer_Fast : IBuffer {
    Buffer_Fast(int size, int alignment) : IBuffer(size, eBuffer_Fast, alignment) {}
    Buffer_Fast(void* data, int size, int alignment, bool ownsMemory)
        : IBuffer(data, size, eBuffer_Fast, alignment, ownsMemory) {}
    int Write(int type, const RValue* value) override;
    int Read(int type, RValue* out) override;
    int Peek(int offset, int type, RValue* out) override;
    int Poke(int offset, int type, const RValue* value) override;
};
