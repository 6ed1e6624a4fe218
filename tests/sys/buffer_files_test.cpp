/*
 * Checks compression, zip reading and file transfer of buffers against bytes known in advance. The
 * first two tests work in memory: they take a good block through the call, then spoil it and
 * expect null. The file tests save from a buffer and read the result back with SavedText.
 * Asynchronous requests report through Record into one Seen that successive calls share, so its
 * count and status carry over from one request to the next.
 */
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include <zip.h>

#include "runner/core/files/loadsave.h"
#include "runner/core/files/save_area.h"
#include "runner/sys/buffer_async.h"
#include "tests/shell/file_fixture.h"
#include "tests/support/console_capture.h"
#include "tests/sys/sys_test_util.h"

namespace VH_UNITY_ID {

using systest::TableBuffer;

TEST(BufferCompress, RoundTripAndCorruptStream) {
    TableBuffer source(1000, eBuffer_Fixed);
    // The repeating values 0 to 6 compress well, which the size check below relies on.
    for (int i = 0; i < 1000; ++i) source->m_pData[i] = uint8_t(i % 7);
    int packedSize = 0;
    // Starts at offset 100 and takes the remaining 900 bytes, so the comparison further down also
    // starts at 100.
    uint8_t* packed = source->Compress(100, 900, &packedSize);
    ASSERT_NE(packed, nullptr);
    EXPECT_LT(packedSize, 900);
    int index = Buffer_CreateFromData(packed, packedSize, true, eBuffer_Fixed, 1);
    int size = 0;
    uint8_t* unpacked = Buffer_Lookup(index)->Decompress(&size);
    ASSERT_NE(unpacked, nullptr);
    ASSERT_EQ(size, 900);
    EXPECT_EQ(std::memcmp(unpacked, source->m_pData + 100, 900), 0);
    // The block Decompress returns belongs to the caller, who releases it with VH_FREE.
    VH_FREE(unpacked);

    // A range outside the block is refused; an empty range still makes a valid stream.
    EXPECT_EQ(source->Compress(990, 11, &size), nullptr);
    EXPECT_EQ(source->Compress(-1, 4, &size), nullptr);
    uint8_t* empty = source->Compress(0, 0, &size);
    ASSERT_NE(empty, nullptr);
    VH_FREE(empty);

    // Cut short, then damaged: both fail with the inflate line and give null.
    IBuffer* packedBuffer = Buffer_Lookup(index);
    for (int variant = 0; variant < 2; ++variant) {
        // The first pass only halves the used size. The second restores the full size and flips
        // every bit of byte 1, so that damage alone has to cause the failure.
        if (variant == 0) packedBuffer->m_UsedSize = packedSize / 2;
        else packedBuffer->m_pData[1] ^= 0xFF, packedBuffer->m_UsedSize = packedSize;
        vhtest::ConsoleCapture console;
        EXPECT_EQ(packedBuffer->Decompress(&size), nullptr) << variant;
        EXPECT_EQ(size, 0);
        EXPECT_TRUE(console.Contains("inflate failed with error:")) << console.Text();
    }
    Buffer_Destroy(index);
}

TEST(BufferZip, ArchiveOverTheUsedBytes) {
    // A stored (uncompressed) archive holding "a.txt" = "bread".
    static const uint8_t archive[] = {
        0x50, 0x4b, 0x03, 0x04, 0x14, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x21, 0x50, 0x4b, 0x4d,
        0xc3, 0x9c, 0x05, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0x61, 0x2e,
        0x74, 0x78, 0x74, 0x62, 0x72, 0x65, 0x61, 0x64, 0x50, 0x4b, 0x01, 0x02, 0x14, 0x03, 0x14, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x21, 0x50, 0x4b, 0x4d, 0xc3, 0x9c, 0x05, 0x00, 0x00, 0x00,
        0x05, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x80, 0x01, 0x00, 0x00, 0x00, 0x00, 0x61, 0x2e, 0x74, 0x78, 0x74, 0x50, 0x4b, 0x05, 0x06, 0x00,
        0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x33, 0x00, 0x00, 0x00, 0x28, 0x00, 0x00, 0x00, 0x00, 0x00};
    TableBuffer b(int(sizeof archive), eBuffer_Fixed);
    // The block is large enough, but its used size is still 0, and that is what OpenZip goes by.
    EXPECT_EQ(b->OpenZip(), nullptr);  // nothing used yet
    b->WriteBytes(archive, 1, int64_t(sizeof archive));
    zip* z = b->OpenZip();
    ASSERT_NE(z, nullptr);
    zip_file_t* f = zip_fopen(z, "a.txt", 0);
    ASSERT_NE(f, nullptr);
    char text[8] = {};
    // Eight bytes are asked for and five arrive; the zeroed rest of the array ends the string for
    // the comparison below.
    EXPECT_EQ(zip_fread(f, text, sizeof text), 5);
    EXPECT_STREQ(text, "bread");
    zip_fclose(f);
    // Closes the archive without writing anything back.
    zip_discard(z);
    b->m_pData[0] = 'X';  // no longer an archive
    // A zip's closing directory record takes 22 bytes when the archive has no comment, so this
    // breaks the signature by which the archive is found.
    b->m_pData[b->m_UsedSize - 22] = 'X';
    EXPECT_EQ(b->OpenZip(), nullptr);
}

using BufferFiles = vhtest::FileWorld;

std::string SavedText(const char* name) {
    int32_t size = 0;
    char* bytes = File_LoadFromSave(name, &size);
    // A null result becomes readable text, so a comparison with the expected contents fails with a
    // clear message.
    std::string text = bytes ? std::string(bytes, size_t(size)) : "<missing>";
    VH_FREE(bytes);
    return text;
}

TEST_F(BufferFiles, SaveToFileClampsToTheUsedSize) {
    TableBuffer b(64, eBuffer_Fixed);
    b->WriteBytes("abcdef", 1, 6);
    // A size of -1 means everything used from the offset on: six bytes here, not the 64 of the
    // block.
    ASSERT_TRUE(b->SaveToFile("all.bin", 0, -1));
    EXPECT_EQ(SavedText("all.bin"), "abcdef");
    // From offset 2 only 6 - 2 = 4 used bytes remain, so the 100 asked for shrink to 4.
    ASSERT_TRUE(b->SaveToFile("part.bin", 2, 100));
    EXPECT_EQ(SavedText("part.bin"), "cdef");
    // A second save replaces the file as a whole.
    ASSERT_TRUE(b->SaveToFile("all.bin", 4, 2));
    EXPECT_EQ(SavedText("all.bin"), "ef");
}

namespace {
struct Seen {
    int calls = 0;
    int status = 0;
    int refCountDuring = 0;
    std::thread::id thread;
};

void Record(BufferAsyncRequest* request, void* user) {
    auto* seen = static_cast<Seen*>(user);
    ++seen->calls;
    seen->status = request->status;
    // Read inside the callback, to show that the request still holds its reference while the
    // callback runs.
    seen->refCountDuring = request->buffer->m_RefCount;
    seen->thread = std::this_thread::get_id();
}
}  // namespace

TEST_F(BufferFiles, AsyncLoadAndSave) {
    vhtest::ConsoleCapture console;
    Seen seen;
    // An index with no buffer is refused at once with -1, and the callback is not run.
    EXPECT_EQ(Buffer_LoadAsync(9999, "x", 0, -1, &Record, &seen, nullptr), -1);
    EXPECT_TRUE(console.Contains("Illegal Buffer Index 9999"));
    EXPECT_EQ(seen.calls, 0);

    ASSERT_TRUE(LoadSave_WriteSaveFile("in.bin", "hello", 5));
    TableBuffer b(2, eBuffer_Grow);
    EXPECT_GE(Buffer_LoadAsync(b.index, "in.bin", 1, -1, &Record, &seen, nullptr), 0);
    // No completions are pumped here: the callback has already run when the load call returns.
    EXPECT_EQ(seen.calls, 1);
    EXPECT_GT(seen.status, 0);
    EXPECT_EQ(seen.refCountDuring, 1);
    EXPECT_EQ(b->m_RefCount, 0);
    // The file's 5 bytes go in at offset 1, so the buffer grows from 2 bytes and ends with 1 + 5 =
    // 6 used.
    EXPECT_EQ(b->m_UsedSize, 6);
    EXPECT_EQ(std::memcmp(b->m_pData + 1, "hello", 5), 0);

    // Offset 1 skips the byte before the loaded text, and a size of 3 saves "hel".
    EXPECT_GE(Buffer_SaveAsync(b.index, "out.bin", 1, 3, &Record, &seen, nullptr), 0);
    EXPECT_GT(seen.status, 0);
    EXPECT_EQ(SavedText("out.bin"), "hel");

    // A fixed buffer takes what fits; a missing file fails.
    TableBuffer fixed(3, eBuffer_Fixed);
    Buffer_LoadAsync(fixed.index, "in.bin", 0, -1, &Record, &seen, nullptr);
    EXPECT_EQ(std::memcmp(fixed->m_pData, "hel", 3), 0);
    Buffer_LoadAsync(fixed.index, "missing.bin", 0, -1, &Record, &seen, nullptr);
    EXPECT_LT(seen.status, 0);
}
}  // namespace VH_UNITY_ID
