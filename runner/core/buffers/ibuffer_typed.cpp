// Typed values of byte buffers: the data types 1-13, little endian, at aligned positions.
#include <cstring>
#include <string>

#include "runner/core/builtin_args.h"
#include "runner/core/number_text.h"
#include "runner/core/rvalue_string.h"
#include "runner/core/buffers/half_float.h"
#include "runner/core/buffers/ibuffer.h"

namespace {
// One value in its stored form: up to eight bytes, or a text.
struct Encoded {
    uint8_t bytes[8];
    // Points at bytes above or into the caller's text, so an Encoded must not be copied and that
    // text must stay alive and unchanged while it is in use.
    const uint8_t* data;
    int64_t length;
};

// Shifting makes the order independent of the host: 0x1234 with n = 2 is stored as 34 12. Higher
// bytes of v are dropped.
void PutLE(Encoded* e, uint64_t v, int n) {
    for (int i = 0; i < n; ++i) e->bytes[i] = uint8_t(v >> (8 * i));
    e->data = e->bytes;
    e->length = n;
}

uint64_t GetLE(const uint8_t* b, int n) {
    uint64_t v = 0;
    // Each byte is widened before the shift, since a plain int could not take shifts of 32 and
    // more.
    for (int i = 0; i < n; ++i) v |= uint64_t(b[i]) << (8 * i);
    return v;
}

// Signed and unsigned types share this, because only the low bytes are stored: as one byte, -1
// becomes FF and 300 becomes 2C. The sign matters again only in Decode.
int64_t IntegerOf(const RValue* v) { return Arg_GetInt64(v, 1, 0); }

// Fills e; text holds the bytes of the text types. False for an unknown type.
bool Encode(int type, const RValue* v, Encoded* e, std::string* text) {
    switch (type) {
    case eBufferType_U8:
    case eBufferType_S8:
        PutLE(e, uint64_t(IntegerOf(v)), 1);
        return true;
    case eBufferType_U16:
    case eBufferType_S16:
        PutLE(e, uint64_t(IntegerOf(v)), 2);
        return true;
    case eBufferType_U32:
    case eBufferType_S32:
        PutLE(e, uint64_t(IntegerOf(v)), 4);
        return true;
    case eBufferType_U64:
        PutLE(e, uint64_t(IntegerOf(v)), 8);
        return true;
    case eBufferType_F16:
        PutLE(e, FloatToHalf(float(Arg_GetReal(v, 1, 0))), 2);
        return true;
    case eBufferType_F32: {
        float f = float(Arg_GetReal(v, 1, 0));
        uint32_t bits;
        // Copies the bit pattern without converting the value, so PutLE can store it like an
        // integer.
        std::memcpy(&bits, &f, 4);
        PutLE(e, bits, 4);
        return true;
    }
    case eBufferType_F64: {
        double d = Arg_GetReal(v, 1, 0);
        uint64_t bits;
        std::memcpy(&bits, &d, 8);
        PutLE(e, bits, 8);
        return true;
    }
    case eBufferType_Bool:
        PutLE(e, Arg_GetBool(v, 1, 0) ? 1 : 0, 1);
        return true;
    case eBufferType_String:
    case eBufferType_Text: {
        const char* s = Arg_GetString(v, 1, 0);
        // A string value may hold zero bytes: the stored text ends at the first.
        text->assign(s ? s : "");
        // Added before data and length are taken: push_back may move the characters, and the
        // terminator counts in the length, so "ab" takes 3 bytes as a string and 2 as text.
        if (type == eBufferType_String) text->push_back('\0');
        e->data = reinterpret_cast<const uint8_t*>(text->data());
        e->length = int64_t(text->size());
        return true;
    }
    default:
        return false;
    }
}

// b must hold Buffer_SizeOfType(type) bytes. The text types do not come here; Read and Peek send
// them to ReadText.
void Decode(int type, const uint8_t* b, RValue* out) {
    RValue_Destroy(out);
    out->flags = 0;
    out->kind = KIND_NUMBER;
    switch (type) {
    case eBufferType_U8: out->real = b[0]; break;
    // The narrow signed cast restores the sign: FF reads as -1 here and as 255 for the unsigned
    // type.
    case eBufferType_S8: out->real = int8_t(b[0]); break;
    case eBufferType_U16: out->real = uint16_t(GetLE(b, 2)); break;
    case eBufferType_S16: out->real = int16_t(GetLE(b, 2)); break;
    case eBufferType_U32: out->real = uint32_t(GetLE(b, 4)); break;
    case eBufferType_S32: out->real = int32_t(GetLE(b, 4)); break;
    case eBufferType_F16: out->real = HalfToFloat(uint16_t(GetLE(b, 2))); break;
    case eBufferType_F32: {
        uint32_t bits = uint32_t(GetLE(b, 4));
        float f;
        std::memcpy(&f, &bits, 4);
        out->real = f;
        break;
    }
    case eBufferType_F64: {
        uint64_t bits = GetLE(b, 8);
        std::memcpy(&out->real, &bits, 8);
        break;
    }
    case eBufferType_Bool: out->real = b[0] ? 1.0 : 0.0; break;
    case eBufferType_U64:
        // Kept as a 64-bit integer because a double is exact only up to 2^53. Values from 2^63 up
        // come out negative.
        out->i64 = int64_t(GetLE(b, 8));
        out->kind = KIND_INT64;
        break;
    default: out->real = 0; break;
    }
}

void SetRealZero(RValue* out) {
    RValue_Destroy(out);
    out->flags = 0;
    out->real = 0;
    out->kind = KIND_NUMBER;
}

bool IsKnownType(int type) { return type >= eBufferType_U8 && type <= eBufferType_Text; }

// Reads the text at pos up to its zero byte (or the end of the block); gives the position after it.
int64_t ReadText(const IBuffer& b, int64_t pos, RValue* out) {
    std::string text;
    // A wrap buffer is searched for one full round at most, so a block without a zero byte still
    // ends the loop. Other kinds stop at the block end. Callers make sure that pos lies inside the
    // block.
    int64_t limit = b.m_Kind == eBuffer_Wrap ? b.m_Size : b.m_Size - pos;
    int64_t p = pos;
    for (int64_t i = 0; i < limit; ++i) {
        if (p >= b.m_Size) p = 0;
        uint8_t c = b.m_pData[p++];
        // p has already moved past the zero byte, so the next read starts behind the terminator.
        // Both text types stop here, even though only one of them writes a terminator.
        if (c == 0) break;
        text.push_back(char(c));
    }
    RValue_Destroy(out);
    RValue_InitString(out, text.c_str());
    out->flags = 0;
    // A wrap buffer that stopped exactly at its end continues at 0, as PutAt and GetAt also report
    // it.
    return b.m_Kind == eBuffer_Wrap && p >= b.m_Size ? 0 : p;
}
}  // namespace

int Buffer_SizeOfType(int type) {
    // Indexed by the data type value, with an unused entry for 0. A new type needs its place here
    // and in IsKnownType, Encode and Decode.
    static const int sizes[] = {0, 1, 1, 2, 2, 4, 4, 2, 4, 8, 1, 0, 8, 0};
    return IsKnownType(type) ? sizes[type] : 0;
}

int64_t IBuffer::PutAt(int64_t pos, const uint8_t* bytes, int64_t n) {
    if (pos < 0 || n < 0) return -1;
    if (m_Kind == eBuffer_Wrap) {
        // A value longer than the block would overwrite its own beginning, so it is refused whole.
        if (m_Size <= 0 || n > m_Size) return -1;
        pos = WrapPut(pos, bytes, n);
        return pos >= m_Size ? 0 : pos;
    }
    // All or nothing, unlike the cut in WriteBytes. In a grow buffer pos may lie past the end: 1
    // byte at 100 in a 16-byte block grows it to 101, and Resize zeroes the gap.
    if (!EnsureRoom(pos + n)) return -1;
    if (n > 0) std::memcpy(m_pData + pos, bytes, size_t(n));
    NoteUsed(pos + n);
    return pos + n;
}

int64_t IBuffer::GetAt(int64_t pos, uint8_t* bytes, int64_t n) const {
    if (pos < 0 || n < 0) return -1;
    if (m_Kind == eBuffer_Wrap) {
        if (m_Size <= 0 || n > m_Size) return -1;
        pos = WrapGet(pos, bytes, n);
        return pos >= m_Size ? 0 : pos;
    }
    // Reading does not grow a buffer: 4 bytes at offset 8 of a 10-byte block give -1, with nothing
    // copied.
    if (pos + n > m_Size) return -1;
    if (n > 0) std::memcpy(bytes, m_pData + pos, size_t(n));
    return pos + n;
}

int IBuffer::Write(int type, const RValue* value) {
    Encoded e;
    std::string text;
    // Encoding comes first, so an unknown type changes neither the block nor the position.
    if (!Encode(type, value, &e, &text)) return kBufferBadType;
    // With alignment 4 and position 5, a 2-byte value goes to 8 and leaves the position at 10. The
    // skipped bytes keep their content.
    int64_t pos = AlignedPosition();
    // Rounding up can pass the end: position 9 in a 10-byte block with alignment 4 gives 12, which
    // restarts at 0.
    if (m_Kind == eBuffer_Wrap && pos >= m_Size) pos = 0;
    int64_t after = PutAt(pos, e.data, e.length);
    if (after < 0) return kBufferFull;
    m_Position = int32_t(after);
    return kBufferOk;
}

int IBuffer::Poke(int offset, int type, const RValue* value) {
    Encoded e;
    std::string text;
    if (!Encode(type, value, &e, &text)) return kBufferBadType;
    // Offsets are taken as given, without alignment. A wrap buffer refuses a start outside the
    // block, though a value starting inside may run round the end; a grow buffer accepts a later
    // offset and grows to it.
    if (offset < 0 || (m_Kind == eBuffer_Wrap && offset >= m_Size)) return kBufferFull;
    return PutAt(offset, e.data, e.length) < 0 ? kBufferFull : kBufferOk;
}

int IBuffer::Read(int type, RValue* out) {
    if (!IsKnownType(type)) {
        SetRealZero(out);
        return kBufferBadType;
    }
    int64_t pos = AlignedPosition();
    if (m_Kind == eBuffer_Wrap && pos >= m_Size) pos = 0;
    // Also catches an empty block. The texts depend on this check, because ReadText indexes the
    // block without going through GetAt.
    if (pos >= m_Size) {
        SetRealZero(out);
        return kBufferFull;
    }
    if (type == eBufferType_String || type == eBufferType_Text) {
        m_Position = int32_t(ReadText(*this, pos, out));
        return kBufferOk;
    }
    uint8_t bytes[8];
    int64_t after = GetAt(pos, bytes, Buffer_SizeOfType(type));
    // The value starts inside the block but does not fit. The position stays, so a smaller type
    // can still be read there.
    if (after < 0) {
        SetRealZero(out);
        return kBufferFull;
    }
    Decode(type, bytes, out);
    m_Position = int32_t(after);
    return kBufferOk;
}

int IBuffer::Peek(int offset, int type, RValue* out) {
    if (!IsKnownType(type)) {
        SetRealZero(out);
        return kBufferBadType;
    }
    if (offset < 0 || offset >= m_Size) {
        SetRealZero(out);
        return kBufferFull;
    }
    if (type == eBufferType_String || type == eBufferType_Text) {
        // The position that ReadText gives is dropped, since peeking must not move the buffer.
        ReadText(*this, offset, out);
        return kBufferOk;
    }
    uint8_t bytes[8];
    // In a wrap buffer a value that starts near the end takes its remaining bytes from the start;
    // in other kinds it fails.
    if (GetAt(offset, bytes, Buffer_SizeOfType(type)) < 0) {
        SetRealZero(out);
        return kBufferFull;
    }
    Decode(type, bytes, out);
    return kBufferOk;
}
