// How the runtime writes values for the debugger and reads its requests: each kind's payload after
// the whole kind word, page headers that never promise items a structure does not have, and
// request strings that are terminated whether or not the peer sent the NUL.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runner/core/debug/debug_packet.h"
#include "runner/core/debug/debug_serialise.h"
#include "runner/core/rvalue.h"

namespace VH_UNITY_ID {

namespace {

// Builds a value from its raw payload bits. The tests that need a real set it afterwards, since it
// shares its storage with i64.
RValue Raw(uint32_t kind, int64_t payload) {
    RValue v;
    v.i64 = payload;
    v.flags = 0;
    v.kind = kind;
    return v;
}

std::vector<uint8_t> Bytes(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}
// Copies the value's bytes as they lie in memory, so the expected packets are little-endian only
// on a little-endian machine.
template <class T>
std::vector<uint8_t> Le(T v) {
    std::vector<uint8_t> out(sizeof v);
    std::memcpy(out.data(), &v, sizeof v);
    return out;
}

TEST(DebugSerialise, EachKindSendsItsPayloadAfterTheWholeKindWord) {
    RValue number = Raw(KIND_NUMBER, 0);
    number.real = 2.5;
    RValue boolean = Raw(KIND_BOOL, 0);
    boolean.real = 1;
    RValue text;
    RValue_InitString(&text, "abc");
    // The extra high bit does not change how the payload is chosen: the writer still sends the
    // 8-byte real, and the kind word goes out with the bit set.
    RValue marked = Raw(KIND_NUMBER | 0x40000000u, 0);
    marked.real = 4;
    struct Case {
        const char* what;
        RValue value;
        std::vector<uint8_t> bytes;
    };
    // Each row is the 4-byte kind word followed by the payload. A string sends a count that
    // includes the NUL, 4 for "abc", and one without a record sends the text "<null>" with count
    // 7. A null object sends a zero 8-byte word and a zero 4-byte one, while undefined and unset
    // send nothing after the kind.
    const Case cases[] = {
        {"number", number, Bytes({Le<uint32_t>(0), Le(2.5)})},
        {"bool", boolean, Bytes({Le<uint32_t>(13), Le(1.0)})},
        {"string", text, Bytes({Le<uint32_t>(1), Le<uint32_t>(4), {'a', 'b', 'c', 0}})},
        {"string without a record", Raw(KIND_STRING, 0), Bytes({Le<uint32_t>(1), Le<uint32_t>(7), {'<', 'n', 'u', 'l', 'l', '>', 0}})},
        {"int32", Raw(KIND_INT32, uint32_t(-7)), Bytes({Le<uint32_t>(7), Le<int32_t>(-7)})},
        {"int64", Raw(KIND_INT64, 1ll << 40), Bytes({Le<uint32_t>(10), Le<uint64_t>(1ull << 40)})},
        {"ref", Raw(KIND_REF, 0x0000000200000003ll), Bytes({Le<uint32_t>(15), Le<uint64_t>(0x0000000200000003ull)})},
        {"null object", Raw(KIND_OBJECT, 0), Bytes({Le<uint32_t>(6), Le<uint64_t>(0), Le<int32_t>(0)})},
        {"undefined", Raw(KIND_UNDEFINED, 0), Le<uint32_t>(5)},
        {"unset", Raw(KIND_UNSET, 0), Le<uint32_t>(KIND_UNSET)},
        {"a marked value keeps its mark", marked, Bytes({Le<uint32_t>(0x40000000u), Le(4.0)})},
    };
    for (const Case& c : cases) {
        DebugReply out;
        Debug_WriteRValue(out, &c.value);
        EXPECT_EQ(std::vector<uint8_t>(out.Data(), out.Data() + out.Size()), c.bytes) << c.what;
    }
    RValue_Destroy(&text);
}

TEST(DebugSerialise, PageHeadersNeverPromiseItemsBeyondTheEnd) {
    struct Case {
        int32_t total, start;
        int32_t n, first;
    };
    // A start of -1 asks for the whole structure, which is sent only up to 50 items: 50 gives 50,
    // while 51 gives the total and no items. From a given start the page holds what is left, at
    // most 50, so 51 from 40 gives 11 and 120 from 10 gives 50. A start at or past the end gives 0
    // items and is returned unchanged.
    const Case cases[] = {
        {50, -1, 50, 0}, {51, -1, 0, 0}, {51, 40, 11, 40}, {120, 10, 50, 10}, {51, 51, 0, 51}, {51, 60, 0, 60}, {0, -1, 0, 0},
    };
    for (const Case& c : cases) {
        DebugReply out;
        // Starts at -1, so the rows that expect 0 fail unless the function stores a count.
        int32_t n = -1;
        EXPECT_EQ(Debug_WritePageHeader(out, c.total, c.start, &n), c.first);
        EXPECT_EQ(n, c.n) << c.total << " from " << c.start;
        // The header is two 32-bit words, the total and then the count of items that follow.
        ASSERT_EQ(out.Size(), 8u);
        uint32_t header[2];
        std::memcpy(header, out.Data(), 8);
        EXPECT_EQ(header[0], uint32_t(c.total));
        EXPECT_EQ(header[1], uint32_t(c.n)) << "the count is never negative";
    }
}

TEST(DebugSerialise, RequestStringsAreTerminatedAndShortOnesReadEmpty) {
    // The first string declares 2 bytes and has them, without a NUL. The second declares 9 but
    // only one byte is left, so it must read as empty and set the overrun mark.
    const std::vector<uint8_t> noNul = Bytes({Le<uint32_t>(2), {'o', 'k'}, Le<uint32_t>(9), {'s'}});
    DebugRequest in(noNul.data(), noNul.size());
    const std::string first = in.String();
    EXPECT_EQ(first, "ok");
    EXPECT_EQ(std::strlen(first.c_str()), 2u);
    EXPECT_FALSE(in.Overrun());
    EXPECT_EQ(in.String(), "") << "a count beyond the packet";
    EXPECT_TRUE(in.Overrun());
    // Fewer than 4 bytes could be left here, so the number cannot be read and comes back as 0.
    EXPECT_EQ(in.U32(), 0u) << "reads past the end give zeros";
}

}  // namespace

}  // namespace VH_UNITY_ID
