// Hostile and unusual archives through both zip built-ins: names that would leave the folder,
// entries libzip cannot open, and an entry far larger than memory should hold.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/process_memory.h"
#include "tests/sys/zip_fixture.h"

namespace VH_UNITY_ID {

namespace {
namespace fs = std::filesystem;
using vhtest::ConsoleLines;

// Each refusal is checked through both forms, as they report differently: the first returns a
// count of files, the second posts a status.
constexpr const char* kBuiltins[] = {"zip_unzip", "zip_unzip_async"};

// Every regular file below root, relative to it.
std::vector<std::string> FilesBelow(const fs::path& root) {
    std::vector<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file()) out.push_back(fs::relative(e.path(), root).string());
    std::sort(out.begin(), out.end());
    return out;
}

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Marks the stored entry named name as packed by method, in its local and its central header, as
// an archiver that knows that method writes it.
void SetEntryMethod(const fs::path& path, const std::string& name, uint16_t method) {
    // In a local header the method is at offset 8 and the name at 30; in a central header they are
    // at 10 and 46. Both copies are changed so that the headers agree.
    std::string bytes = ReadAll(path);
    int patched = 0;
    for (const auto& [signature, methodAt, nameAt] : {std::tuple{"PK\3\4", 8, 30}, std::tuple{"PK\1\2", 10, 46}}) {
        for (size_t at = bytes.find(signature); at != std::string::npos; at = bytes.find(signature, at + 4)) {
            // A signature may also turn up by chance inside packed data; requiring the name at its
            // fixed offset passes over those and over other entries.
            if (bytes.compare(at + nameAt, name.size(), name) != 0) continue;
            // Zip stores numbers low byte first, so method 98 becomes the bytes 0x62 0x00.
            bytes[at + methodAt] = char(method & 0xFF);
            bytes[at + methodAt + 1] = char(method >> 8);
            ++patched;
        }
    }
    // Exactly one local and one central header must match. A second entry whose name starts with
    // the same text would raise the count and fail here.
    ASSERT_EQ(patched, 2) << name;
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

class ZipRefusals : public ziptest::ZipWorld {
protected:
    // Extracts name into "out" with builtin; the sync count, or for the async form its event status.
    double Extract(const char* builtin, const char* name) {
        const double result = Unzip(builtin, name, "out");
        if (std::strcmp(builtin, "zip_unzip") == 0) return result;
        const auto events = Events();
        // EXPECT rather than ASSERT, since gtest's ASSERT macros cannot be used in a function that
        // returns a value; the lines after it therefore guard against an empty list.
        EXPECT_EQ(events.size(), 1u) << builtin;
        EXPECT_TRUE(!events.empty() && events[0].id == result);
        return events.empty() ? -1000 : events[0].status;
    }
};

TEST_F(ZipRefusals, NamesLeavingTheFolderAreRefusedWithEitherSeparatorAndTheRestIsWritten) {
    // Taken from "out", "a/../../x" goes to out/a, back to out, then up to the save folder, so it
    // leaves; "sub\..\..\y" does the same with backslashes. "sub/.." ends on the folder itself and
    // is refused as well.
    const std::vector<std::string> hostile = {"..\\x", "a/../../x", "/abs", "C:\\x", "..", "sub/..", "sub\\..\\..\\y"};
    std::vector<ziptest::Entry> entries = {{"good.txt", "good"}, {"sub/in.txt", "inside"}};
    // The contents are not empty because an empty entry writes no file even under a good name,
    // which would hide a name wrongly let through.
    for (const std::string& name : hostile) entries.push_back({name, "hostile " + name});
    Archive("hostile.zip", entries);
    for (const char* builtin : kBuiltins) {
        SCOPED_TRACE(builtin);
        // Files and console lines of the first form must go, or they could satisfy the checks made
        // for the second.
        fs::remove_all(SaveFolder() / "out");
        ConsoleLines().clear();
        const double result = Extract(builtin, "hostile.zip");
        EXPECT_EQ(result, std::strcmp(builtin, "zip_unzip") == 0 ? 2 : 0) << "two files written, or status 0";
        for (const std::string& name : hostile)
            EXPECT_TRUE(Printed("UNZIP: Suspicious zip entry file will be ignored: " + name + "\n")) << name;
        EXPECT_EQ(ReadFile(SaveFolder() / "out/good.txt"), "good");
        // The listing starts at root, above the save folder, so a file that climbed out of "out"
        // to anywhere in the test's tree is seen.
        EXPECT_EQ(FilesBelow(root), (std::vector<std::string>{"data/Kavrasto/hostile.zip", "data/Kavrasto/out/good.txt",
                                                              "data/Kavrasto/out/sub/in.txt"}));
    }
}

TEST_F(ZipRefusals, EntriesLibzipCannotOpenAreNamedAndNotCounted) {
    Archive("odd.zip", {{"plain.txt", "plain"},
                        {"locked.txt", "a secret", false, ZIP_EM_AES_256},
                        {"ppmd.bin", "packed by an unknown method", false, ZIP_EM_NONE, ZIP_CM_STORE}});
    // The test relies on libzip being unable to unpack this method; the 0 asks about
    // decompression.
    ASSERT_FALSE(zip_compression_method_supported(ZIP_CM_PPMD, 0));
    SetEntryMethod(SaveFolder() / "odd.zip", "ppmd.bin", ZIP_CM_PPMD);
    for (const char* builtin : kBuiltins) {
        SCOPED_TRACE(builtin);
        fs::remove_all(SaveFolder() / "out");
        ConsoleLines().clear();
        // Skipped entries are not failures: the synchronous count is 1 for plain.txt, and the
        // event status stays 0.
        EXPECT_EQ(Extract(builtin, "odd.zip"), std::strcmp(builtin, "zip_unzip") == 0 ? 1 : 0);
        EXPECT_TRUE(Printed("UNZIP: Zip entry locked.txt skipped: No password provided\n"));
        EXPECT_TRUE(Printed("UNZIP: Zip entry ppmd.bin skipped: Compression method not supported\n"));
        EXPECT_EQ(FilesBelow(SaveFolder() / "out"), std::vector<std::string>{"plain.txt"});
    }
}

// A source of size zero bytes for libzip's writer, never held in memory.
struct Zeros {
    explicit Zeros(uint64_t n) : size(n) { zip_error_init(&error); }
    uint64_t size, at = 0;
    zip_error_t error;
};

// libzip calls this once per command, with the Zeros as user. Reads return the bytes produced, and
// -1 reports a failure whose details libzip then asks for with ZIP_SOURCE_ERROR.
zip_int64_t ZerosSource(void* user, void* data, zip_uint64_t length, zip_source_cmd_t command) {
    auto* z = static_cast<Zeros*>(user);
    switch (command) {
    case ZIP_SOURCE_OPEN: z->at = 0; return 0;
    case ZIP_SOURCE_READ: {
        // The last read is cut to what remains, and once at equals size the result is 0, which
        // tells libzip the data has ended.
        const zip_uint64_t n = std::min<zip_uint64_t>(length, z->size - z->at);
        std::memset(data, 0, n);
        z->at += n;
        return zip_int64_t(n);
    }
    // Nothing to release: the Zeros belongs to the test that made it.
    case ZIP_SOURCE_CLOSE:
    case ZIP_SOURCE_FREE: return 0;
    case ZIP_SOURCE_STAT: {
        // Yields null and sets the error when the buffer is too small for a zip_stat_t.
        auto* stat = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &z->error);
        if (!stat) return -1;
        zip_stat_init(stat);
        stat->size = z->size;
        // libzip reads only the fields flagged as valid, so the size must be flagged as well as
        // set.
        stat->valid |= ZIP_STAT_SIZE;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR: return zip_error_to_data(&z->error, data, length);
    // The list ends with -1. Seeking is left out, so libzip has to read the source from front to
    // back.
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default: zip_error_set(&z->error, ZIP_ER_INVAL, 0); return -1;
    }
}

TEST_F(ZipRefusals, AGibibyteEntryIsStreamedWithinBoundedMemory) {
    constexpr uint64_t kSize = uint64_t(1) << 30;
    fs::create_directories(SaveFolder());
    {
        int error = 0;
        zip_t* archive = zip_open((SaveFolder() / "big.zip").c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        ASSERT_NE(archive, nullptr);
        // Must outlive zip_close, which is when the source is actually read.
        Zeros zeros(kSize);
        zip_source_t* source = zip_source_function(archive, &ZerosSource, &zeros);
        ASSERT_GE(zip_file_add(archive, "zeros.bin", source, 0), 0);
        zip_source_t* small = zip_source_buffer(archive, "small", 5, 0);
        ASSERT_GE(zip_file_add(archive, "small.txt", small, 0), 0);
        ASSERT_EQ(zip_close(archive), 0);
    }
    // Deflate shrinks by at most about 1032 to 1, so 1073741824 zero bytes pack to roughly
    // 1040000, well below the 4194304 allowed here.
    ASSERT_LT(fs::file_size(SaveFolder() / "big.zip"), 4u << 20) << "the entry packs to about 1 MB";
    for (const char* builtin : kBuiltins) {
        SCOPED_TRACE(builtin);
        fs::remove_all(SaveFolder() / "out");
        // Resets the peak resident size to the present one, so the peak read after is this call's.
        if (!vhtest::ResetPeakResident()) GTEST_SKIP() << "no /proc/self/clear_refs";
        // Taken after the reset and before the call, so the difference from the later peak is the
        // memory the extraction added.
        const long before = vhtest::StatusKiB("VmRSS:");
        EXPECT_EQ(Extract(builtin, "big.zip"), std::strcmp(builtin, "zip_unzip") == 0 ? 2 : 0);
        const long peak = vhtest::StatusKiB("VmHWM:");
        ASSERT_GT(before, 0);
        // 64 MiB is a sixteenth of the entry, so holding it whole, or even an eighth of it, would
        // break the limit.
        EXPECT_LT(peak - before, 64 * 1024) << "peak " << peak << " KiB, before " << before << " KiB";
        EXPECT_EQ(fs::file_size(SaveFolder() / "out/zeros.bin"), kSize);
        EXPECT_EQ(ReadFile(SaveFolder() / "out/small.txt"), "small");
    }
    // Removes the last gibibyte of output; the loop clears only what an earlier pass left.
    fs::remove_all(SaveFolder() / "out");
}

TEST_F(ZipRefusals, AnEntryPastTheBoundsIsRefusedByName) {
    // A bzip2 entry packs zeros far past deflate's ratio; when this libzip cannot write one, a size
    // past the entry bound is the refusal left to show.
    fs::create_directories(SaveFolder());
    int error = 0;
    zip_t* archive = zip_open((SaveFolder() / "bomb.zip").c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr);
    // The 1 asks whether this libzip can compress with bzip2, which is an optional part of the
    // library.
    if (!zip_compression_method_supported(ZIP_CM_BZIP2, 1)) GTEST_SKIP() << "no bzip2 in this libzip";
    // 64 << 20 is 67108864, the unpacked size the console line has to name.
    Zeros zeros(uint64_t(64) << 20);
    const zip_int64_t index = zip_file_add(archive, "bomb.bin", zip_source_function(archive, &ZerosSource, &zeros), 0);
    ASSERT_GE(index, 0);
    ASSERT_EQ(zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_BZIP2, 9), 0);
    ASSERT_GE(zip_file_add(archive, "fine.txt", zip_source_buffer(archive, "fine", 4, 0), 0), 0);
    ASSERT_EQ(zip_close(archive), 0);
    for (const char* builtin : kBuiltins) {
        SCOPED_TRACE(builtin);
        fs::remove_all(SaveFolder() / "out");
        ConsoleLines().clear();
        EXPECT_EQ(Extract(builtin, "bomb.zip"), std::strcmp(builtin, "zip_unzip") == 0 ? 1 : 0);
        // Only the start of the line is compared, because the packed size that follows depends on
        // the bzip2 encoder.
        bool named = false;
        for (const std::string& line : ConsoleLines())
            named |= line.rfind("UNZIP: Zip entry bomb.bin is too large to extract: 67108864 bytes from ", 0) == 0;
        EXPECT_TRUE(named);
        // The refused entry must leave no partial bomb.bin, and the entry after it must still be
        // written.
        EXPECT_EQ(FilesBelow(SaveFolder() / "out"), std::vector<std::string>{"fine.txt"});
    }
}

}  // namespace
}  // namespace VH_UNITY_ID
