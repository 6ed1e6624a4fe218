/*
 * Tests saving maps behind a machine-bound header and loading them back, from files and from
 * buffers. A saved map is 80 hex digits followed by the encoded content, and loading accepts the
 * content only if the header fits both it and this machine. The SHA-1 code is checked first
 * against published vectors. The remaining tests save a sample map, then either compare the loaded
 * copy or damage the data and expect -1.
 */
#include <cstdio>
#include <filesystem>
#include <string>

#include "runner/core/ds/ds_map.h"
#include "runner/builtins/ds/ds_map_secure.h"
#include "runner/core/buffers/buffer_table.h"
#include "runner/core/base/sha1.h"
#include "tests/builtins/ds_builtins_test_util.h"

namespace VH_UNITY_ID {

using namespace dstest;

namespace {

// Feeds the text to one context as many times as asked, so long messages need no long string and
// the hash has to carry state from one input to the next.
std::string Sha1Hex(const std::string& text, int repeat = 1) {
    SHA1Context c;
    SHA1_Reset(&c);
    for (int i = 0; i < repeat; ++i) SHA1_Input(&c, reinterpret_cast<const uint8_t*>(text.data()), text.size());
    // The digest words in H are final only once SHA1_Result has run.
    EXPECT_TRUE(SHA1_Result(&c));
    char out[41];
    // Each pass writes eight digits and a terminator, and the next pass overwrites that
    // terminator. The last one lands at index 40, which is why the buffer has 41 characters.
    for (int w = 0; w < 5; ++w) std::snprintf(out + 8 * w, 9, "%08X", c.H[w]);
    return out;
}

}  // namespace

TEST(Sha1, MatchesTheRfc3174TestVectors) {
    EXPECT_EQ(Sha1Hex("abc"), "A9993E364706816ABA3E25717850C26C9CD0D89D");
    // This text is 56 bytes long. With the padding byte and the 8-byte length it no longer fits
    // one 64-byte block, so a second block is needed.
    EXPECT_EQ(Sha1Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "84983E441C3BD26EBAAE4AA1F95129E5E54670F1");
    EXPECT_EQ(Sha1Hex("a", 1000000), "34AA973CD4C4DAA4F61EEB2BDBAD27316534016F");
    // 64 characters ten times over make exactly ten blocks, so the padding gets a block of its
    // own.
    EXPECT_EQ(Sha1Hex("0123456701234567012345670123456701234567012345670123456701234567", 10),
              "DEA356A2CDDD90C7A7ECEDC5EBB563934F460452");
    SHA1Context c;
    SHA1_Reset(&c);
    SHA1_Result(&c);
    EXPECT_FALSE(SHA1_Input(&c, reinterpret_cast<const uint8_t*>("x"), 1)) << "input after the result";
}

TEST(DsSecureHeader, IsEightyHexDigitsStableAndMachineBound) {
    // 80 digits and the terminator.
    char a[81], b[81], c[81];
    DsMap_MakeSecureHeaderFor("machine-one", a);
    DsMap_MakeSecureHeaderFor("machine-one", b);
    DsMap_MakeSecureHeaderFor("machine-two", c);
    EXPECT_EQ(std::string(a).size(), 80u);
    EXPECT_EQ(std::string(a).find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_STREQ(a, b);
    EXPECT_STRNE(a, c);
}

namespace {
// Adds to the builtin fixture a map with nested content and the path where a saved file ends up.
class DsSecure : public DsBuiltins {
protected:
    // Builds four entries that between them cover a string, a fraction, a nested map and a nested
    // list. The nested ones go in through add_map and add_list, so m owns them and a load has to
    // restore their marks as well as their content.
    RValue SampleMap() {
        RValue m = Create("ds_map_create");
        Str name("name"), hero("hero"), inner("inner"), items("items");
        Call("ds_map_add", {m, name.v, hero.v});
        Str score("score");
        Call("ds_map_add", {m, score.v, Num(42.5)});
        RValue child = Create("ds_map_create");
        Str depth("depth");
        Call("ds_map_add", {child, depth.v, Num(3)});
        Call("ds_map_add_map", {m, inner.v, child});
        RValue list = Create("ds_list_create");
        Call("ds_list_add", {list, Num(1), Num(2)});
        Call("ds_map_add_list", {m, items.v, list});
        return m;
    }
    std::filesystem::path SavePath(const char* name) { return SaveFolder() / name; }
};
}  // namespace

TEST_F(DsSecure, SaveThenLoadGivesANewMapWithTheSameContent) {
    RValue m = SampleMap();
    Str file("save.dat");
    EXPECT_EQ(Call("ds_map_secure_save", {m, file.v}).Real(), 0);
    std::string bytes = ReadFile(SavePath("save.dat"));
    ASSERT_GT(bytes.size(), 80u);
    EXPECT_EQ(bytes.substr(0, 80).find_first_not_of("0123456789abcdef"), std::string::npos);

    Result loaded = Call("ds_map_secure_load", {file.v});
    ASSERT_EQ(loaded.value.get()->kind, KIND_REF);
    // The original map is still alive, so the loaded one cannot take its index.
    EXPECT_NE(loaded.Index(), m.i32) << "a new index";
    RValue n = *loaded.value.get();
    Str name("name"), score("score"), inner("inner"), items("items"), depth("depth");
    EXPECT_EQ(Text(Call("ds_map_find_value", {n, name.v}).value.get()), "hero");
    EXPECT_EQ(Call("ds_map_find_value", {n, score.v}).Real(), 42.5);
    EXPECT_EQ(Call("ds_map_is_map", {n, inner.v}).Real(), 1);
    EXPECT_EQ(Call("ds_map_is_list", {n, items.v}).Real(), 1);
    // The value found is a plain handle to the nested map and can be used like any other, while
    // the loaded map still owns it.
    RValue child = *Call("ds_map_find_value", {n, inner.v}).value.get();
    EXPECT_EQ(Call("ds_map_find_value", {child, depth.v}).Real(), 3);
    EXPECT_EQ(Call("ds_map_size", {n}).Real(), 4);
}

TEST_F(DsSecure, AlteredShortOrForeignFilesLoadAsMinusOne) {
    RValue m = SampleMap();
    Str file("save.dat");
    Call("ds_map_secure_save", {m, file.v});
    const std::string good = ReadFile(SavePath("save.dat"));
    // Positions from the first to the last digit of the header, so a change anywhere among them
    // has to be noticed.
    for (size_t i : {size_t(0), size_t(7), size_t(8), size_t(40), size_t(79)}) {
        std::string bad = good;
        // Swaps in a digit that is sure to differ, and starts from the good bytes each time, so
        // just one character is wrong.
        bad[i] = bad[i] == '0' ? '1' : '0';
        WriteFile(SavePath("save.dat"), bad);
        Result r = Call("ds_map_secure_load", {file.v});
        EXPECT_EQ(r.Kind(), KIND_NUMBER) << i;
        EXPECT_EQ(r.Real(), -1) << i;
    }
    // One byte short of a whole header.
    WriteFile(SavePath("save.dat"), good.substr(0, 79));
    EXPECT_EQ(Call("ds_map_secure_load", {file.v}).Real(), -1);
    char foreign[81];
    // This header is well formed but made for another machine name, and the content behind it is
    // unchanged, so only the machine can be the cause of the refusal.
    DsMap_MakeSecureHeaderFor("another machine", foreign);
    WriteFile(SavePath("save.dat"), foreign + good.substr(80));
    EXPECT_EQ(Call("ds_map_secure_load", {file.v}).Real(), -1);
    Str missing("missing.dat");
    EXPECT_EQ(Call("ds_map_secure_load", {missing.v}).Real(), -1);
    // A good header in front of text that is not JSON names no map: -1, not a dead handle.
    WriteFile(SavePath("save.dat"), good.substr(0, 80) + "bm90IGpzb24A");
    EXPECT_EQ(Call("ds_map_secure_load", {file.v}).Real(), -1);
}

TEST_F(DsSecure, EmptyMapRoundTripsEmpty) {
    RValue m = Create("ds_map_create");
    Str file("empty.dat");
    Call("ds_map_secure_save", {m, file.v});
    Result loaded = Call("ds_map_secure_load", {file.v});
    // An empty map is still a valid result: it must load as a handle, not as the -1 that stands
    // for failure.
    ASSERT_EQ(loaded.value.get()->kind, KIND_REF);
    EXPECT_EQ(Call("ds_map_size", {*loaded.value.get()}).Real(), 0);
}

TEST_F(DsSecure, FailedWriteReturnsZeroAndSaysSo) {
    RValue m = Create("ds_map_create");
    // A folder where the file should go: the write cannot replace it.
    std::filesystem::create_directories(SavePath("taken"));
    Str file("taken");
    // The result is 0 after a good save too, so a script cannot see the failure from it; only the
    // console line tells.
    EXPECT_EQ(Call("ds_map_secure_save", {m, file.v}).Real(), 0);
    bool said = false;
    for (const std::string& line : vhtest::ConsoleLines()) said |= line.find("ds_map_secure_save") != std::string::npos;
    EXPECT_TRUE(said);
    // The failed save must leave what was at the path in place.
    EXPECT_TRUE(std::filesystem::is_directory(SavePath("taken")));
}

TEST_F(DsSecure, BufferRoundTripAndMissingBuffer) {
    RValue m = SampleMap();
    // The 16 bytes asked for are fewer than the header alone needs, so the buffer has to grow
    // during the save.
    int buffer = Buffer_Create(16, eBuffer_Grow, 1);
    ASSERT_GE(buffer, 0);
    EXPECT_EQ(Call("ds_map_secure_save_buffer", {m, Num(buffer)}).Real(), 0);
    // Moves the position back to the start so that the load meets the header first.
    Buffer_Lookup(buffer)->Rewind();
    Result loaded = Call("ds_map_secure_load_buffer", {Num(buffer)});
    ASSERT_EQ(loaded.value.get()->kind, KIND_REF);
    Str score("score");
    EXPECT_EQ(Call("ds_map_find_value", {*loaded.value.get(), score.v}).Real(), 42.5);
    Buffer_Destroy(buffer);

    // This index names no buffer. Unlike a failed file write, a missing buffer does show in the
    // result, as -1.
    Result bad = Call("ds_map_secure_save_buffer", {m, Num(buffer + 50)});
    EXPECT_EQ(bad.Real(), -1);
    EXPECT_TRUE(Printed("Illegal Buffer Index " + std::to_string(buffer + 50) + "\n"));
    EXPECT_EQ(Call("ds_map_secure_load_buffer", {Num(buffer + 50)}).Real(), -1);
}
}  // namespace VH_UNITY_ID
