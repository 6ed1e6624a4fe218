/*
 * Exercises buffers as the table hands them out: an integer index goes in, Buffer_Lookup turns it
 * into an object, and a freed or out-of-range index turns into null. TableBuffer creates a table
 * entry for a test and gives access to both the object and its index, while the slot tests call
 * Buffer_Create and Buffer_Destroy directly. The delete test goes through the built-in call gate,
 * because the use count is honoured there and not in Buffer_Destroy. The copy tests first pin down
 * offset, count and wrap arithmetic on plain arrays, then repeat one copy between two real
 * buffers.
 */
#include <cstring>

#include "runner/core/builtin_table.h"
#include "runner/sys/buffer_builtins.h"
#include "runner/core/buffers/buffer_copy.h"
#include "tests/support/console_capture.h"
#include "tests/sys/sys_test_util.h"

namespace VH_UNITY_ID {

using systest::Num;
using systest::TableBuffer;

TEST(BufferTable, KindsChooseTheImplementation) {
    // Four kinds share one class and differ by m_Kind, so a new kind that needs its own class must
    // leave this list, as the fast one does below.
    for (int kind : {eBuffer_Fixed, eBuffer_Grow, eBuffer_Wrap, eBuffer_Vertex}) {
        TableBuffer b(8, kind, 2);
        ASSERT_NE(b.get(), nullptr);
        EXPECT_NE(dynamic_cast<Buffer_Standard*>(b.get()), nullptr) << kind;
        EXPECT_EQ(b->m_Kind, kind);
        EXPECT_EQ(b->m_Alignment, 2);
        EXPECT_EQ(b->m_UsedSize, 0);
    }
    TableBuffer fast(8, eBuffer_Fast);
    EXPECT_NE(dynamic_cast<Buffer_Fast*>(fast.get()), nullptr);

    vhtest::ConsoleCapture console;
    // A kind without an implementation yields a negative index and a console line. The capture has
    // to exist before the call to see that line.
    EXPECT_LT(Buffer_Create(8, 5, 1), 0);
    EXPECT_TRUE(console.Contains("Unknown buffer type 5"));
    EXPECT_EQ(Buffer_Lookup(-1), nullptr);
    // Buffer_Count() is one past the last slot, so it is the smallest index too large to look up.
    EXPECT_EQ(Buffer_Lookup(Buffer_Count()), nullptr);
}

TEST(BufferTable, SlotsAreReusedAndDataIsWrapped) {
    int a = Buffer_Create(4, eBuffer_Fixed, 1);
    Buffer_Destroy(a);
    EXPECT_EQ(Buffer_Lookup(a), nullptr);
    // The bytes come from VH_ALLOC because the buffer takes them over and releases them itself. A
    // stack array could not be passed with ownership set to true.
    auto* bytes = static_cast<uint8_t*>(VH_ALLOC(3));
    int b = Buffer_CreateFromData(bytes, 3, true, eBuffer_Fixed, 1);
    // No buffer is created between the destroy and this creation, so the freed slot is the one
    // given out again.
    EXPECT_EQ(b, a);
    EXPECT_EQ(Buffer_Lookup(b)->m_UsedSize, 3);
    EXPECT_EQ(Buffer_Lookup(b)->m_pData, bytes);
    Buffer_Destroy(b);  // frees the owned bytes (checked under the address sanitizer)
}

TEST(BufferTable, DeleteRefusesABufferInUseAndDestroyDoesNot) {
    // The calls below name the built-in by number, so the table is emptied first and the buffer
    // functions are registered from the start.
    Builtin_FreeTable();
    BufferFunctions_Register();
    int index = Buffer_Create(4, eBuffer_Grow, 1);
    Buffer_Lookup(index)->m_UseCount = 1;  // one audio object reads it
    RValue ref;
    // The slot index sits in the low 32 bits under a fixed tag: index 3 gives 0x0800000100000003.
    // The cast to uint32_t keeps a sign extension from overwriting the tag.
    ref.i64 = int64_t((uint64_t(0x8000001) << 32) | uint32_t(index));
    ref.flags = 0;
    ref.kind = KIND_REF;
    RValue* args[] = {&ref};
    RValue result;
    RValue_InitUnset(&result);
    vhtest::ConsoleCapture console;
    // With one user the built-in prints its refusal and leaves the slot alone. The same call
    // succeeds once the count is back at 0.
    Builtin_CallByIndex(nullptr, nullptr, &result, 1, 0, args);
    EXPECT_TRUE(console.Contains("Cannot delete buffer, it's in use by 1 others"));
    ASSERT_NE(Buffer_Lookup(index), nullptr);
    Buffer_Lookup(index)->m_UseCount = 0;
    Builtin_CallByIndex(nullptr, nullptr, &result, 1, 0, args);
    EXPECT_EQ(Buffer_Lookup(index), nullptr);

    index = Buffer_Create(4, eBuffer_Grow, 1);
    Buffer_Lookup(index)->m_UseCount = 3;
    Buffer_Destroy(index);
    EXPECT_EQ(Buffer_Lookup(index), nullptr);
    Builtin_FreeTable();
}

TEST(BufferFast, SingleBytesOnly) {
    TableBuffer b(2, eBuffer_Fast);
    // 0x1FF is too large for one byte, so an accepted write keeps the low eight bits, 0xFF, which
    // reads back as 255.
    RValue v = Num(0x1FF);
    EXPECT_EQ(b->Write(eBufferType_S8, &v), kBufferFastBadType);
    EXPECT_EQ(b->Write(eBufferType_U8, &v), kBufferOk);
    EXPECT_EQ(b->m_pData[0], 0xFF);
    EXPECT_EQ(b->m_UsedSize, 1);
    // Poke raises the used size to 2 but leaves the position at 1. That is why one more Write
    // still fits below and the one after it reports full.
    b->Poke(1, eBufferType_U8, &v);
    EXPECT_EQ(b->m_UsedSize, 2);
    b->Poke(2, eBufferType_U8, &v);  // outside: nothing
    EXPECT_EQ(b->Write(eBufferType_U8, &v), kBufferOk);
    EXPECT_EQ(b->Write(eBufferType_U8, &v), kBufferFull);

    LocalValue out;
    // A failed read still stores a result, 0, so the value never keeps what it held before.
    EXPECT_EQ(b->Read(eBufferType_U8, out.get()), kBufferFull);  // at the end
    EXPECT_EQ(out->real, 0.0);
    b->Rewind();
    EXPECT_EQ(b->Read(eBufferType_U16, out.get()), kBufferFastBadType);
    EXPECT_EQ(b->Read(eBufferType_U8, out.get()), kBufferOk);
    EXPECT_EQ(out->real, 255.0);
    // The result is preset to 9 so that the 0 afterwards must come from Peek. Offset 2 is the
    // first one outside the two bytes.
    for (int offset : {-1, 2, 1000}) {
        *out = Num(9);
        b->Peek(offset, eBufferType_U8, out.get());
        EXPECT_EQ(out->real, 0.0) << offset;
    }
    b->Peek(1, eBufferType_U8, out.get());
    EXPECT_EQ(out->real, 255.0);
}

TEST(BufferCopyRange, OffsetsAndCounts) {
    const uint8_t src[4] = {1, 2, 3, 4};
    uint8_t dst[6];
    struct Case {
        int64_t srcOffset, count, dstOffset;
        bool dstWraps, srcWraps;
        // The destination offset just past the last byte written, or -1 when the copy is refused.
        int64_t result;
        uint8_t expect[6];
    };
    // A count of -1 takes the whole source. In the last row bytes 1 and 2 go to offsets 4 and 5,
    // then 3 and 4 go to 0 and 1, and the end 4 + 4 = 8 wraps in six bytes to 2.
    const Case cases[] = {
        {0, -1, 0, false, false, 4, {1, 2, 3, 4, 0, 0}},
        {5, 3, 0, false, true, 3, {2, 3, 4, 0, 0, 0}},      // wrapping source: offset 5 is 1
        {-1, 3, 0, false, true, 3, {4, 1, 2, 0, 0, 0}},     // -1 wraps to 3, the copy continues at the start
        {9, 3, 0, false, false, 1, {4, 0, 0, 0, 0, 0}},     // clamped to 3, count cut to 1
        {-4, 2, 0, false, false, 2, {1, 2, 0, 0, 0, 0}},    // clamped to 0
        {0, 4, 4, false, false, 6, {0, 0, 0, 0, 1, 2}},     // cut to what fits
        {0, 4, 6, false, false, -1, {0, 0, 0, 0, 0, 0}},    // at the end: refused
        {0, 4, -1, false, false, -1, {0, 0, 0, 0, 0, 0}},
        {0, 4, 4, true, false, 2, {3, 4, 0, 0, 1, 2}},      // wrapping destination
    };
    for (const Case& c : cases) {
        // Bytes the copy must not touch are expected as 0, so each case starts from a cleared
        // block.
        std::memset(dst, 0, sizeof dst);
        EXPECT_EQ(Buffer_CopyRange(dst, 6, src, 4, c.srcOffset, c.count, c.dstOffset, c.dstWraps, c.srcWraps), c.result)
            << c.srcOffset << " " << c.dstOffset;
        EXPECT_EQ(std::memcmp(dst, c.expect, 6), 0) << c.srcOffset << " " << c.dstOffset;
    }
    // A missing destination, an empty source and an empty destination are refused before any byte
    // moves.
    EXPECT_EQ(Buffer_CopyRange(nullptr, 6, src, 4, 0, 1, 0, false, false), -1);
    EXPECT_EQ(Buffer_CopyRange(dst, 6, src, 0, 0, 1, 0, false, false), -1);
    EXPECT_EQ(Buffer_CopyRange(dst, 0, src, 4, 0, 1, 0, false, false), -1);
}

TEST(BufferCopyRange, MemoryGrowsAGrowDestination) {
    TableBuffer from(4, eBuffer_Fixed);
    TableBuffer to(2, eBuffer_Grow);
    // Filling the block directly leaves m_UsedSize at 0, yet -1 below still copies four bytes, so
    // the whole source is measured by its block size. Offset 1 plus 4 bytes gives the end 5,
    // beyond the original size of 2.
    std::memcpy(from->m_pData, "abcd", 4);
    EXPECT_EQ(Buffer_CopyMemory(to.get(), 1, from.get(), 0, -1), 5);
    EXPECT_GE(to->m_Size, 5);
    EXPECT_EQ(to->m_UsedSize, 5);
    EXPECT_EQ(std::memcmp(to->m_pData + 1, "abcd", 4), 0);
}
}  // namespace VH_UNITY_ID
