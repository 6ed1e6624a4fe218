// The extension layer that loads nothing, the stub built-ins and the rows of absent platform parts.
#include "runner/core/extensions.h"
#include "runner/core/rvalue_array.h"
#include "runner/core/rvalue_convert.h"

#include "runner/core/gamedata/gamedata_file.h"
#include "runner/core/gamedata/gamedata_tags.h"
#include "tests/support/console_capture.h"
#include "tests/support/reported.h"
#include "tests/sys/sys_test_util.h"
#include "tests/sys/system_rows.h"

namespace VH_UNITY_ID {

namespace {
using systest::Num;
using systest::Str;
using systest::TextOf;

using ExtensionsTest = systest::SystemRowsTest;

// Both stubs are reached by name through the call gate. The real one is given a number and a
// string, and the number 0 it returns depends on neither.
TEST_F(ExtensionsTest, StubsIgnoreTheirArgumentsAndGiveZeroOrTheEmptyString) {
    RValue real = Call("extension_stubfunc_real", {Num(1), *Str("a")});
    EXPECT_EQ(real.kind, KIND_NUMBER);
    EXPECT_EQ(real.real, 0);
    RValue text = Call("extension_stubfunc_string");
    EXPECT_EQ(TextOf(&text), "");
    // The returned string is released once it has been compared, since the result belongs to the
    // caller.
    RValue_Release(&text);
}

TEST_F(ExtensionsTest, NothingIsLoadedFoundOrCalled) {
    vhtest::ConsoleCapture console;
    // Names registered earlier in the process would give an index instead of -1, so the table is
    // emptied before the lookups.
    ExtensionNames_Clear();
    EXPECT_EQ(Extension_FindFunction("ads_show"), -1);
    EXPECT_EQ(Extension_FindFunction(nullptr), -1);
    EXPECT_TRUE(Extension_Initialize());
    EXPECT_TRUE(Extension_Finalize());
    // The candidate files arrive as one string separated by semicolons, and the failure line
    // repeats that string unsplit.
    EXPECT_FALSE(Extension_LoadFromCandidates("a.so;b.so", "PreGraphicsInitialisation", ""));
    EXPECT_TRUE(console.Contains("Failed to initialized extension, tried files: a.so;b.so.\n"));

    // Starting from the number 5 shows that the failed call itself writes undefined into the
    // result. A result left untouched would still be a number.
    RValue result = Num(5);
    EXPECT_EQ(vhtest::Reported([&] { Extension_Call(nullptr, nullptr, 3, 0, nullptr, &result); }),
              "Extension function 3 is not available: this runner loads no extensions");
    EXPECT_EQ(result.kind, KIND_UNDEFINED);
}

TEST_F(ExtensionsTest, ExtensionChunkIsSkippedWithALine) {
    vhtest::ConsoleCapture console;
    // "FORM" holding one "EXTN" chunk of 8 bytes.
    std::vector<uint8_t> bytes = {'F', 'O', 'R', 'M', 16, 0, 0, 0, 'E', 'X', 'T', 'N', 8, 0, 0, 0};
    // Growing to 24 bytes appends 8 zero bytes as the chunk's payload: 8 bytes of FORM header, 8
    // of EXTN header and 8 of content. The FORM length of 16 covers the last two.
    bytes.resize(24);
    const GameDataFile file = GameDataFile::FromBytes(bytes);
    const GameDataChunk* chunk = file.Find(GameData_Tag("EXTN"));
    ASSERT_NE(chunk, nullptr);
    Extension_ReadPackages(file, *chunk);
    Extension_BindAll();
    EXPECT_TRUE(console.Contains("EXTN chunk: this runner loads no extensions; 8 bytes skipped\n"));
}

TEST_F(ExtensionsTest, HandlesWithoutAWindowAreNullAndWithoutAVideoThePlayerReadsClosed) {
    RValue handle = Call("window_handle");
    EXPECT_EQ(handle.kind, KIND_PTR);
    EXPECT_EQ(handle.ptr, nullptr);
    RValue status = Call("video_get_status");
    EXPECT_EQ(status.real, 0);
    RValue drawn = Call("video_draw");
    // Stops the test when the result is no array, because the next lines go through its element
    // pointer.
    ASSERT_EQ(RValue_Kind(&drawn), KIND_ARRAY);
    EXPECT_EQ(RValue_ToReal(&drawn.arr->elements[0]), 0);
    EXPECT_EQ(RValue_ToReal(&drawn.arr->elements[1]), -1);
    RValue_Release(&drawn);
}
}  // namespace
}  // namespace VH_UNITY_ID
