// DDS headers and the raw "RAW " block: kinds, offsets and data that is too short.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "runner/gfx/image/dds.h"
#include "runner/gfx/image/image_common.h"
#include "runner/gfx/image/raw_image.h"

namespace VH_UNITY_ID {

namespace {

using Bytes = std::vector<uint8_t>;

// The value is written in the machine's byte order, which matches the file format on little-endian
// hosts. The buffer must already reach at + 4.
void Put32(Bytes& b, size_t at, uint32_t v) { std::memcpy(&b[at], &v, 4); }

// Builds a minimal file with just the fields these tests rely on. "DX10" adds a 20-byte extended
// header, which moves the data from 128 to 148. The data counts up from 0, so a reader that starts
// at the wrong offset is caught by its first byte.
Bytes Dds(const char* code, int w, int h, uint32_t dxgi = 98) {
    bool dx10 = std::strcmp(code, "DX10") == 0;
    size_t offset = dx10 ? 148 : 128;
    Bytes b(offset + DDS_BlockBytes(w, h), 0);
    std::memcpy(&b[0], "DDS ", 4);
    Put32(b, 4, 124);
    Put32(b, 12, uint32_t(h));
    Put32(b, 16, uint32_t(w));
    Put32(b, 76, 32);
    Put32(b, 80, 4);
    std::memcpy(&b[84], code, 4);
    if (dx10) Put32(b, 128, dxgi);
    for (size_t i = offset; i < b.size(); ++i) b[i] = uint8_t(i - offset);
    return b;
}

}  // namespace

TEST(ImageDds, KindsFromTheFourCharacterCode) {
    struct Case {
        Bytes data;
        bool ok;
        int kind;
    } cases[] = {
        {Dds("DXT5", 8, 4), true, 5},
        {Dds("DX10", 8, 4, 98), true, 16},
        {Dds("DX10", 8, 4, 71), true, 6},  // another format keeps the caller's kind
        {Dds("DXT1", 8, 4), false, 6},
    };
    for (auto& c : cases) {
        // The kind starts at 6, a value that neither recognised format gives, so an untouched
        // output can be told from a written one.
        int w = 0, h = 0, kind = 6;
        EXPECT_EQ(DDS_GetInfo(c.data.data(), c.data.size(), &w, &h, &kind), c.ok);
        EXPECT_EQ(kind, c.kind);
        if (c.ok) {
            EXPECT_EQ(w, 8);
            EXPECT_EQ(h, 4);
        }
    }
}

TEST(ImageDds, BadHeadersAndShortDataAreRefused) {
    auto good = Dds("DXT5", 8, 8);
    std::vector<Bytes> bad;
    // One byte short of the 128-byte header.
    bad.emplace_back(good.begin(), good.begin() + 127);
    auto dx10 = Dds("DX10", 4, 4);
    bad.emplace_back(dx10.begin(), dx10.begin() + 140);  // extended header cut short
    for (size_t field : {size_t(0), size_t(4), size_t(76), size_t(80)}) {
        auto b = good;
        // Flipping the lowest bit spoils one field at a time: the magic, the header size, the
        // pixel format size and its flags. Flags of 5 still contain the bit for 4, so the reader
        // must compare the whole value.
        b[field] ^= 1;
        bad.push_back(b);
    }
    for (size_t i = 0; i < bad.size(); ++i) {
        SCOPED_TRACE(i);
        int w = 0, h = 0, kind = 0;
        EXPECT_FALSE(DDS_GetInfo(bad[i].data(), bad[i].size(), &w, &h, &kind));
        // Reading blocks checks the header again by itself, so it doesn't depend on an earlier
        // DDS_GetInfo call.
        EXPECT_EQ(DDS_ReadBlocks(bad[i].data(), bad[i].size(), 8, 8), nullptr);
    }
    auto huge = good;  // a width that would be negative as an int
    Put32(huge, 16, 0x80000000u);
    int w = 0, h = 0, kind = 0;
    EXPECT_FALSE(DDS_GetInfo(huge.data(), huge.size(), &w, &h, &kind));
}

TEST(ImageDds, ReadBlocksCopiesWholeBlocksFromTheRightOffset) {
    for (const char* code : {"DXT5", "DX10"}) {
        SCOPED_TRACE(code);
        auto data = Dds(code, 6, 5);  // 2 x 2 blocks: 64 bytes, more than 6 x 5
        uint8_t* blocks = DDS_ReadBlocks(data.data(), data.size(), 6, 5);
        ASSERT_NE(blocks, nullptr);
        EXPECT_EQ(blocks[0], 0);
        // The last of the 64 bytes is checked too, which shows that partial blocks at the edges
        // are copied whole.
        EXPECT_EQ(blocks[63], 63);
        Image_Free(blocks);
        EXPECT_EQ(DDS_ReadBlocks(data.data(), data.size() - 1, 6, 5), nullptr);
        // A width of 12 needs 3 x 2 blocks, 96 bytes, and only 64 are there.
        EXPECT_EQ(DDS_ReadBlocks(data.data(), data.size(), 12, 5), nullptr);
    }
    auto other = Dds("DXT1", 4, 4);
    EXPECT_EQ(DDS_ReadBlocks(other.data(), other.size(), 4, 4), nullptr);
}

TEST(ImageRaw, HeaderMustCoverItsPixels) {
    // A 16-byte header and then 3 * 2 pixels of 4 bytes, 40 bytes in all; one byte less is refused
    // below.
    Bytes raw(16 + 3 * 2 * 4, 7);
    std::memcpy(&raw[0], "RAW ", 4);
    Put32(raw, 4, 3);
    Put32(raw, 8, 2);
    Put32(raw, 12, 0);
    int w = 0, h = 0;
    // Starts at 9 so that the 0 read from the header can be seen to have been written.
    uint32_t kind = 9;
    ASSERT_TRUE(RawImage_GetInfo(raw.data(), raw.size(), &w, &h, &kind));
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(kind, 0u);
    EXPECT_EQ(RawImage_Pixels(raw.data()), raw.data() + 16);
    EXPECT_FALSE(RawImage_GetInfo(raw.data(), raw.size() - 1, &w, &h, &kind));
    Put32(raw, 12, 1);  // 2 bytes a pixel: half the data is enough
    EXPECT_TRUE(RawImage_GetInfo(raw.data(), 16 + 12, &w, &h, &kind));
    Put32(raw, 4, 0xFFFFFFFFu);
    EXPECT_FALSE(RawImage_GetInfo(raw.data(), raw.size(), &w, &h, &kind));
    // The tag alone is too short to hold the size fields.
    EXPECT_FALSE(RawImage_GetInfo("RAW ", 4, &w, &h, &kind));
}
}  // namespace VH_UNITY_ID
