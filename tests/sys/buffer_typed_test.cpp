/*
 * Checks how values turn into bytes and back in the standard buffer. A test writes a value at the
 * current position, looks at the raw block, rewinds or seeks, and reads the value again. Around
 * that round trip lie the edges: what a fixed, growing or wrapping buffer does at its end, how
 * alignment moves the position, and how Peek and Poke work by offset without moving it. The
 * half-float conversions are checked on their own at the end.
 */
#include <cmath>
#include <cstring>

#include "runner/core/buffers/buffer_table.h"
#include "runner/core/buffers/half_float.h"
#include "tests/support/console_capture.h"
#include "tests/sys/sys_test_util.h"

namespace VH_UNITY_ID {

using systest::Num;
using systest::Str;
using systest::TableBuffer;
using systest::TextOf;

TEST(BufferTyped, EveryDataTypeRoundTripsLittleEndian) {
    struct Case {
        int type;
        double in;
        double out;  // what reads back
        int bytes;
        uint8_t first;  // the lowest byte as stored
    };
    // Sample rows: 300 keeps its low byte, 300 - 256 = 44; -1234 is 0xFB2E in 16 bits, so 0x2E
    // comes first; the double 0.1 ends in 0x9A; a bool stores 1 for any nonzero input such as 7.
    const Case cases[] = {
        {eBufferType_U8, 300, 44, 1, 44},           {eBufferType_S8, -2, -2, 1, 0xFE},
        {eBufferType_U16, 0x1234, 0x1234, 2, 0x34}, {eBufferType_S16, -1234, -1234, 2, 0x2E},
        {eBufferType_U32, 4000000000.0, 4000000000.0, 4, 0x00}, {eBufferType_S32, -5, -5, 4, 0xFB},
        {eBufferType_F16, 1.5, 1.5, 2, 0x00},       {eBufferType_F32, 0.25, 0.25, 4, 0x00},
        {eBufferType_F64, 0.1, 0.1, 8, 0x9A},       {eBufferType_Bool, 7, 1, 1, 1},
    };
    for (const Case& c : cases) {
        TableBuffer b(16, eBuffer_Fixed);
        RValue in = Num(c.in);
        ASSERT_EQ(b->Write(c.type, &in), kBufferOk) << c.type;
        // With the default alignment no padding is added, so the position equals the size of the
        // type.
        EXPECT_EQ(b->m_Position, c.bytes) << c.type;
        EXPECT_EQ(b->m_pData[0], c.first) << c.type;
        b->Rewind();
        LocalValue out;
        ASSERT_EQ(b->Read(c.type, out.get()), kBufferOk) << c.type;
        EXPECT_EQ(out->real, c.out) << c.type;
        EXPECT_EQ(Buffer_SizeOfType(c.type), c.bytes);
    }
    // u64 keeps all 64 bits as an int64 value.
    TableBuffer b(16, eBuffer_Fixed);
    RValue big;
    // This pattern needs all 64 bits, while a double has 53 significant ones. Passing it as a real
    // would lose the low digits.
    big.i64 = int64_t(0x8123456789ABCDEFull);
    big.flags = 0;
    big.kind = KIND_INT64;
    ASSERT_EQ(b->Write(eBufferType_U64, &big), kBufferOk);
    b->Rewind();
    LocalValue out;
    ASSERT_EQ(b->Read(eBufferType_U64, out.get()), kBufferOk);
    EXPECT_EQ(out->kind, uint32_t(KIND_INT64));
    EXPECT_EQ(out->i64, big.i64);
}

TEST(BufferTyped, TextsWithAndWithoutTerminator) {
    TableBuffer b(16, eBuffer_Fixed);
    LocalValue hi = Str("hi");
    ASSERT_EQ(b->Write(eBufferType_String, hi.get()), kBufferOk);
    ASSERT_EQ(b->Write(eBufferType_Text, hi.get()), kBufferOk);
    // The terminated form takes 3 bytes and the plain one 2.
    EXPECT_EQ(b->m_Position, 5);  // "hi\0" then "hi"
    EXPECT_EQ(std::memcmp(b->m_pData, "hi\0hi", 5), 0);
    b->Rewind();
    // The caller owns the returned copy and releases it with VH_FREE. The read also consumes the
    // zero, which leaves the position at 3 for the second text.
    char* text = b->ReadString();
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "hi");
    VH_FREE(text);
    LocalValue out;
    ASSERT_EQ(b->Read(eBufferType_Text, out.get()), kBufferOk);
    EXPECT_EQ(TextOf(out.get()), "hi");
    // Offset 16 equals the block size, so no byte is left to read.
    b->Seek(eSeek_Start, 16);
    EXPECT_EQ(b->ReadString(), nullptr);  // nothing at the end
}

TEST(BufferTyped, FullUnknownGrowAndWrap) {
    RValue one = Num(1);
    TableBuffer fixed(4, eBuffer_Fixed);
    EXPECT_EQ(fixed->Write(eBufferType_U32, &one), kBufferOk);
    EXPECT_EQ(fixed->Write(eBufferType_U8, &one), kBufferFull);
    // The buffer is already full here, so getting the bad-type code shows that the type is checked
    // before the room.
    EXPECT_EQ(fixed->Write(99, &one), kBufferBadType);
    EXPECT_EQ(fixed->Write(0, &one), kBufferBadType);
    LocalValue out;
    EXPECT_EQ(fixed->Read(eBufferType_U8, out.get()), kBufferFull);
    EXPECT_EQ(out->real, 0.0);

    TableBuffer grow(2, eBuffer_Grow);
    // Ten values of 4 bytes need 40 bytes. The size may grow past that, which is why it is
    // compared with at least, while the used size is exact.
    for (int i = 0; i < 10; ++i) ASSERT_EQ(grow->Write(eBufferType_U32, &one), kBufferOk);
    EXPECT_GE(grow->m_Size, 40);
    EXPECT_EQ(grow->m_UsedSize, 40);

    // Wrap: the third u16 lands at the start again; a value crossing the end is split over it.
    TableBuffer wrap(5, eBuffer_Wrap);
    RValue v = Num(0x0102);
    // The writes start at 0, 2 and 4. The third puts its low byte 0x02 at offset 4 and its high
    // byte 0x01 at offset 0, replacing the first value's low byte and ending at position 1.
    for (int i = 0; i < 3; ++i) ASSERT_EQ(wrap->Write(eBufferType_U16, &v), kBufferOk);
    EXPECT_EQ(wrap->m_Position, 1);
    EXPECT_EQ(wrap->m_pData[0], 0x01);
    EXPECT_EQ(wrap->m_pData[4], 0x02);
    // Reading across the same edge joins the two halves and again ends at position 1, where the
    // relative seek below starts.
    wrap->Seek(eSeek_Start, 4);
    ASSERT_EQ(wrap->Read(eBufferType_U16, out.get()), kBufferOk);
    EXPECT_EQ(out->real, double(0x0102));
    EXPECT_EQ(wrap->Seek(eSeek_Relative, -3), 3);  // 1 - 3 wraps to 3
}

TEST(BufferTyped, AlignmentPadsBeforeTheValue) {
    TableBuffer b(16, eBuffer_Fixed, 4);
    RValue one = Num(1);
    // The first byte leaves the position at 1. The next write rounds it up to 4, stores four bytes
    // there and ends at 8.
    b->Write(eBufferType_U8, &one);
    b->Write(eBufferType_U32, &one);
    EXPECT_EQ(b->m_Position, 8);
    EXPECT_EQ(b->m_pData[4], 1);
}

TEST(BufferTyped, WriteThroughTheTableChecksTheIndex) {
    vhtest::ConsoleCapture console;
    RValue one = Num(1);
    // The test needs slot 7 to be free. It stops here otherwise, before writing into somebody
    // else's buffer.
    ASSERT_EQ(Buffer_Lookup(7), nullptr);
    EXPECT_EQ(Buffer_Write(7, eBufferType_U8, &one), -1);
    EXPECT_TRUE(console.Contains("Illegal Buffer Index 7"));
    TableBuffer b(1, eBuffer_Fixed);
    // For a valid index the table returns the buffer's own code unchanged, success as well as
    // full.
    EXPECT_EQ(Buffer_Write(b.index, eBufferType_U8, &one), kBufferOk);
    EXPECT_EQ(Buffer_Write(b.index, eBufferType_U8, &one), kBufferFull);
}

TEST(BufferTyped, PeekAndPokeStayInsideTheBlock) {
    TableBuffer b(4, eBuffer_Fixed);
    RValue v = Num(0x11223344);
    EXPECT_EQ(b->Poke(0, eBufferType_U32, &v), kBufferOk);
    // Four bytes from offset 1 would end at 5 in a block of 4. The poke is refused whole, so the
    // value at offset 0 stays intact for the peeks below.
    EXPECT_EQ(b->Poke(1, eBufferType_U32, &v), kBufferFull);
    EXPECT_EQ(b->Poke(-1, eBufferType_U8, &v), kBufferFull);
    EXPECT_EQ(b->m_Position, 0);
    EXPECT_EQ(b->m_UsedSize, 4);
    LocalValue out;
    // The block holds 44 33 22 11, so the two bytes from offset 2 are 22 11, read as 0x1122.
    EXPECT_EQ(b->Peek(2, eBufferType_U16, out.get()), kBufferOk);
    EXPECT_EQ(out->real, double(0x1122));
    EXPECT_EQ(b->Peek(3, eBufferType_U16, out.get()), kBufferFull);
    // The offset plus the 8 bytes of the type exceeds a 32-bit int, so a bounds check that adds
    // them in int would overflow.
    EXPECT_EQ(b->Peek(0x7FFFFFFF, eBufferType_F64, out.get()), kBufferFull);
}

TEST(BufferTyped, RawBytesAreCutOrWrapped) {
    TableBuffer fixed(4, eBuffer_Fixed);
    const uint8_t six[6] = {1, 2, 3, 4, 5, 6};
    EXPECT_EQ(fixed->WriteBytes(six, 1, 6), 4);
    fixed->Seek(eSeek_Start, 2);
    uint8_t out[6] = {};
    // Three elements of 2 bytes are asked for, but 2 bytes remain. The result counts bytes, not
    // elements.
    EXPECT_EQ(fixed->ReadBytes(out, 2, 3), 2);
    EXPECT_EQ(out[0], 3);
    EXPECT_EQ(fixed->ReadBytes(out, 0x7FFFFFFF, 0x7FFFFFFF), 0);  // product beyond 32 bits reads nothing

    TableBuffer wrap(4, eBuffer_Wrap);
    // All six bytes are taken: 5 and 6 replace 1 and 2 at the start, which leaves the position at
    // 2.
    EXPECT_EQ(wrap->WriteBytes(six, 1, 6), 6);
    EXPECT_EQ(wrap->m_pData[0], 5);
    EXPECT_EQ(wrap->m_Position, 2);
}

TEST(HalfFloat, ConversionsRoundTrip) {
    // 65504 is the largest finite half, 6.1035156e-05 the smallest normal one and 5.9604645e-08
    // the smallest subnormal, so both ends of the range must convert without loss.
    for (float f : {0.0f, -0.0f, 1.0f, -2.5f, 65504.0f, 6.1035156e-05f, 5.9604645e-08f})
        EXPECT_EQ(HalfToFloat(FloatToHalf(f)), f) << f;
    EXPECT_TRUE(std::isinf(HalfToFloat(FloatToHalf(1e6f))));
    // A NaN compares unequal even to itself, so it cannot go through the equality loop above.
    EXPECT_TRUE(std::isnan(HalfToFloat(FloatToHalf(NAN))));
    // The exponent bias of a half is 15 and the mantissa has 10 bits, so 1.0 is 15 << 10 = 0x3C00.
    EXPECT_EQ(FloatToHalf(1.0f), 0x3C00);
}
}  // namespace VH_UNITY_ID
