/*
 * Checks the byte stream behind serialised data: typed reads and writes, growth, seeking, the hex
 * text form and zlib decompression. A single position serves reading and writing, so most tests
 * write, seek back to 0 and then read. Streams built with a final true borrow the caller's bytes
 * instead of owning them, which also lets a test set the exact end of the data.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "runner/core/base/stream.h"
#include "tests/shell/console_capture.h"

namespace VH_UNITY_ID {

namespace {
// Lets a unique_ptr release text that a stream allocated with the matching VH_FREE; a null pointer
// never reaches it.
struct FreeText {
    void operator()(char* p) const { VH_FREE(p); }
};
using Text = std::unique_ptr<char, FreeText>;

Text ToHex(const CStream& s) {
    char* out = nullptr;
    s.ConvertToString(&out);
    return Text(out);
}

std::vector<uint8_t> Deflate(const std::string& text) {
    // compressBound gives the worst case, so the output always fits; compress then lowers size to
    // the length really used, and the resize cuts the rest off.
    uLongf size = compressBound(text.size());
    std::vector<uint8_t> out(size);
    EXPECT_EQ(compress(out.data(), &size, reinterpret_cast<const Bytef*>(text.data()), text.size()), Z_OK);
    out.resize(size);
    return out;
}

// A u32 length prefix and the zlib data, as the serialisers store it.
std::unique_ptr<CStream> Packed(const std::vector<uint8_t>& z) {
    auto s = std::make_unique<CStream>();
    s->WriteInteger(static_cast<int32_t>(z.size()));
    s->Write(z.data(), static_cast<int64_t>(z.size()));
    // Back to the start, so that the reader meets the length prefix first.
    s->Seek(0, 0);
    return s;
}
}  // namespace

TEST(Stream, IntegersDoublesAndTextsRoundTrip) {
    CStream s(2);  // small, so every kind of write has to grow it
    s.WriteInteger(-5);
    s.WriteInt64(0x123456789ABCDEF0LL);
    s.WriteDouble(-2.5);
    s.WriteString("héllo");
    s.WriteString(nullptr);
    // -5 is 0xFFFFFFFB, so the lowest byte FB comes first and the FF bytes follow.
    EXPECT_EQ(s.GetData()[0], 0xFB);  // little-endian
    EXPECT_EQ(s.GetData()[3], 0xFF);
    s.Seek(0, 0);
    EXPECT_EQ(s.ReadInteger(), -5);
    EXPECT_EQ(s.ReadInt64(), 0x123456789ABCDEF0LL);
    EXPECT_EQ(s.ReadDouble(), -2.5);
    char* text = nullptr;
    s.ReadString(&text);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "héllo");
    VH_FREE(text);
    s.ReadString(&text);
    // A null text comes back as null, not as an empty string.
    EXPECT_EQ(text, nullptr);
}

TEST(Stream, GrowthDoublesTheBlock) {
    CStream s(8);
    uint8_t bytes[20] = {};
    s.Write(bytes, 6);
    s.Write(bytes, 6);  // 12 > 8: max(16, 12)
    // GetSize is the size of the block, not the number of bytes written, which is only 12 here.
    EXPECT_EQ(s.GetSize(), 16u);
    s.Write(bytes, 20);  // 32 > 16: max(32, 32)
    EXPECT_EQ(s.GetSize(), 32u);
    EXPECT_EQ(s.Write(bytes, 0), 0);
    EXPECT_EQ(s.Write(nullptr, 4), 0);
    // 6 + 6 + 20 = 32: the two refused writes did not move the position.
    EXPECT_EQ(s.GetPosition(), 32u);
}

TEST(Stream, ReadsPastTheEndReadNothing) {
    uint8_t data[3] = {1, 2, 3};
    CStream s(data, sizeof data, true);
    EXPECT_EQ(s.ReadInteger(), 0);  // three bytes left: 0, position unchanged
    EXPECT_EQ(s.GetPosition(), 0u);
    EXPECT_EQ(s.ReadInt64(), 0);
    uint8_t out[8] = {};
    // Unlike the typed reads, which take a whole value or nothing, a raw read hands over what is
    // left: 3 of the 8 bytes asked for.
    EXPECT_EQ(s.Read(out, 8), 3);
    EXPECT_EQ(out[2], 3);
    EXPECT_EQ(s.Read(out, 8), 0);
    EXPECT_EQ(s.Read(out, -1), 0);
}

TEST(Stream, SeekIsClampedToTheBlock) {
    CStream s(10);
    EXPECT_EQ(s.Seek(4, 0), 4u);
    // The second argument is the origin: 0 the start, 1 the current position, 2 the end. So 4 + 3
    // = 7, then 10 - 2 = 8, and targets outside the block stop at 0 or 10.
    EXPECT_EQ(s.Seek(3, 1), 7u);
    EXPECT_EQ(s.Seek(-2, 2), 8u);
    EXPECT_EQ(s.Seek(-100, 1), 0u);
    EXPECT_EQ(s.Seek(100, 0), 10u);
    EXPECT_EQ(s.ReadInteger(), 0);
    uint8_t b;
    EXPECT_EQ(s.Read(&b, 1), 0);
}

TEST(Stream, ReadStringWithCorruptLengthTakesWhatExists) {
    CStream s;
    s.WriteInteger(-1);  // length 0xFFFFFFFF
    s.Write("abc", 3);
    // Four length bytes and three letters make 7. The view ends exactly there, whereas the block
    // of s may be larger than what was written.
    CStream view(s.GetData(), 7, true);
    char* text = nullptr;
    view.ReadString(&text);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "abc");
    EXPECT_EQ(view.GetPosition(), 7u);
    VH_FREE(text);

    uint8_t two[2] = {5, 0};  // a length cut short counts the missing bytes as 0
    CStream shortLength(two, 2, true);
    shortLength.ReadString(&text);
    EXPECT_EQ(shortLength.GetPosition(), 2u);
    ASSERT_NE(text, nullptr);
    // The length reads as 5 but no byte follows, which gives an empty text rather than null.
    EXPECT_STREQ(text, "");
    VH_FREE(text);
}

TEST(Stream, HexTextRoundTrip) {
    CStream s;
    s.ConvertFromString("0aff");
    ASSERT_EQ(s.GetSize(), 2u);
    EXPECT_EQ(s.GetPosition(), 0u);
    EXPECT_EQ(s.GetData()[0], 0x0A);
    EXPECT_EQ(s.GetData()[1], 0xFF);
    EXPECT_EQ(ToHex(s), nullptr);  // position 0: nothing to convert
    s.Seek(0, 2);
    // The conversion covers the bytes before the position, so only after seeking to the end does
    // the text appear; its digits are upper case.
    EXPECT_STREQ(ToHex(s).get(), "0AFF");
}

TEST(Stream, HexTextStopsAtOddOrForeignDigits) {
    struct Case {
        const char* text;
        std::vector<uint8_t> bytes;
    };
    // Digits are taken in pairs until one pair is not hex: in "0aF" the lone F is dropped, and in
    // "12zz34" the 34 after the bad pair is not reached.
    const Case cases[] = {
        {"0aF", {0x0A}},
        {"12zz34", {0x12}},
        {"xy", {}},
        {"DEADbeef", {0xDE, 0xAD, 0xBE, 0xEF}},
    };
    for (const Case& c : cases) {
        CStream s;
        // Puts four bytes in first, so the size check shows that the conversion replaces old
        // content instead of adding to it.
        s.WriteInteger(7);
        s.ConvertFromString(c.text);
        ASSERT_EQ(s.GetSize(), c.bytes.size()) << c.text;
        EXPECT_EQ(std::vector<uint8_t>(s.GetData(), s.GetData() + s.GetSize()), c.bytes) << c.text;
    }
    CStream keep;
    keep.WriteInteger(7);
    keep.ConvertFromString("");
    EXPECT_EQ(keep.GetPosition(), 4u);  // empty text changes nothing
}

TEST(Stream, BorrowedStreamCopiesBeforeGrowingOrResizing) {
    uint8_t data[4] = {1, 2, 3, 4};
    {
        CStream s(data, sizeof data, true);
        s.Seek(0, 2);
        // The position is at the end of the four borrowed bytes, so this write needs more room and
        // the stream must move to a block of its own, taking the old bytes along.
        s.WriteInteger(9);
        EXPECT_NE(s.GetData(), data);
        EXPECT_EQ(s.GetData()[0], 1);
        CStream t(data, sizeof data, true);
        // Written in place, this would turn data[0] into 0, which the check at the end would
        // notice.
        t.ConvertFromString("00");
        EXPECT_NE(t.GetData(), data);
    }
    EXPECT_EQ(data[0], 1);  // the borrowed bytes are untouched and not freed
}

TEST(Stream, ZDecompressInflatesALengthPrefixedBlock) {
    std::string text;
    // The lines add up to 48890 bytes, so the third 16 KB block is only partly filled.
    for (int i = 0; i < 5000; ++i) text += "line " + std::to_string(i) + "\n";  // several 16 KB blocks
    const auto z = Deflate(text);
    auto source = Packed(z);
    shelltest::ConsoleCapture capture;
    std::unique_ptr<CStream> out(CStream::ZDecompressStream(source.get()));
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->GetPosition(), 0u);
    ASSERT_EQ(out->GetSize(), text.size());
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out->GetData()), out->GetSize()), text);
    // The source stands right behind the prefix and the packed bytes, ready for whatever is stored
    // next.
    EXPECT_EQ(source->GetPosition(), 4 + z.size());
    EXPECT_TRUE(capture.Contains("ZDecompressStream " + std::to_string(z.size()) + "\n"));
    EXPECT_TRUE(capture.Contains("Done ZDecompressStream\n"));
}

TEST(Stream, ZDecompressOfCorruptOrTruncatedDataIsNull) {
    auto z = Deflate(std::string(1000, 'q'));
    auto corrupt = z;
    // Bytes 0 and 1 are the zlib header, so these flips hit the compressed data behind it.
    corrupt[3] ^= 0x55;
    corrupt[5] ^= 0xAA;
    EXPECT_EQ(CStream::ZDecompressStream(Packed(corrupt).get()), nullptr);
    // The prefix matches the shortened data here, so the length is right and only the zlib stream
    // ends too early.
    auto cut = Packed(std::vector<uint8_t>(z.begin(), z.begin() + static_cast<long>(z.size() / 2)));
    EXPECT_EQ(CStream::ZDecompressStream(cut.get()), nullptr);

    // A length larger than the data reads only what is there.
    CStream overlong;
    overlong.WriteInteger(100000);
    // Leaves out the last two bytes, part of the checksum that closes zlib data, so the inflation
    // cannot finish.
    overlong.Write(z.data(), static_cast<int64_t>(z.size()) - 2);
    overlong.Seek(0, 0);
    EXPECT_EQ(CStream::ZDecompressStream(&overlong), nullptr);

    CStream empty;
    EXPECT_EQ(CStream::ZDecompressStream(&empty), nullptr);
}

TEST(Stream, InflateReturnsZlibCodes) {
    const auto z = Deflate("hello");
    // Inflate takes bare zlib data, without the length prefix that ZDecompressStream expects.
    CStream ok(const_cast<uint8_t*>(z.data()), z.size(), true);
    CStream out;
    EXPECT_EQ(ok.Inflate(&out), 0);
    // The output is left at its end, after the five letters, and not rewound as ZDecompressStream
    // does.
    EXPECT_EQ(out.GetPosition(), 5u);
    CStream cut(const_cast<uint8_t*>(z.data()), z.size() - 3, true);
    CStream out2;
    // zlib data closes with a four-byte checksum; with three bytes gone the input runs out, and
    // that is reported as a data error.
    EXPECT_EQ(cut.Inflate(&out2), Z_DATA_ERROR);
}
}  // namespace VH_UNITY_ID
