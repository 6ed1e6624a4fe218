// The console listing of a unit's bytecode.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "runner/core/base/console.h"
#include "runner/core/debug/bytecode_listing.h"
#include "runner/core/vm/vm_buffer.h"
#include "runner/core/vm/vm_code_entries.h"
#include "tools/gamedata/bytecode_assembler.h"

namespace VH_UNITY_ID {

namespace {

// Stands in for the console and stores the text of each Output call as one entry. The tests count
// entries as instructions, so they rely on the listing printing an instruction with a single call.
// Text beyond 4095 characters would be cut by vsnprintf.
struct CapturedConsole : tagIConsole {
    std::vector<std::string> lines;
    void Output(const char* format, ...) override {
        char text[4096];
        va_list args;
        va_start(args, format);
        std::vsnprintf(text, sizeof text, format, args);
        va_end(args);
        lines.push_back(text);
    }
};

std::vector<std::string> List(const std::string& source, const uint8_t** code = nullptr) {
    // Static so that the bytes outlive the call: the pointer handed out through code stays usable
    // until the next List replaces the unit.
    static vmasm::Unit unit;
    unit = vmasm::Assemble(source, {"hi"});
    VMBuffer buffer(unit.bytes.data(), int32_t(unit.bytes.size()), 0, 0);
    CapturedConsole console;
    Code_ListBytecode("unit", &buffer, &console);
    if (code) *code = unit.bytes.data();
    return console.lines;
}

// What follows the bytes: the 22-character head, then the bytes padded to column 36 counted from 11.
std::string Operation(const std::string& line) { return line.substr(47); }

TEST(BytecodeListing, EachLineShowsAddressOffsetAndBytesToColumn36) {
    VMCode_SetEntries({}, {"hi"});
    const uint8_t* code = nullptr;
    const std::vector<std::string> lines = List("push.i -3\npush.s \"hi\"\nconv.i.v", &code);
    ASSERT_EQ(lines.size(), 3u);
    char head[64];
    // The first push.i takes 4 bytes, so the second line starts at offset 4. The address shows
    // only the low 32 bits of the pointer. Brackets, two 8-digit numbers and separators make up
    // the 22 characters.
    std::snprintf(head, sizeof head, "[%08x] %08x : ", uint32_t(reinterpret_cast<uintptr_t>(code + 4)), 4u);
    EXPECT_EQ(lines[1].substr(0, 22), head);
    EXPECT_EQ(lines[1].substr(22, 25), "000006c000000000         ") << "the word and its operand as bytes";
    // The bytes stand in memory order, low byte first: fd ff is the 16-bit value -3. Eight digits
    // and 17 spaces fill the 25 columns.
    EXPECT_EQ(lines[0].substr(22, 25), "fdff0f84                 ") << "padded to column 36";
    // The string push at offset 4 is 8 bytes long with its operand, so the next line starts at 12,
    // or 0xc.
    EXPECT_EQ(lines[2].substr(11, 11), "0000000c : ") << "the next offset counts the operand";
    VMCode_Clear();
}

TEST(BytecodeListing, OperandsListAsTheirTypesSay) {
    VMCode_SetEntries({}, {"hi"});
    struct Case {
        const char* source;
        const char* listed;
    };
    // A listed name can differ from the assembled one: a push.i whose value sits inside the
    // instruction word lists as push.i.e, and break.e -1 as chkindex. The two raw word pairs spell
    // out a bool push with its operand.
    for (const Case& c : std::vector<Case>{
             {"push.i -3", "push.i.e  -3\n"},
             {"word 0xC0040000\nword 1", "push.b    true\n"},
             {"word 0xC0040000\nword 0", "push.b    false\n"},
             {"push.s \"hi\"", "push.s    \"hi\"\n"},
             {"break.e -1", "chkindex  -1\n"},
             {"add.i.v", "add.i.v   \n"},
         }) {
        const std::vector<std::string> lines = List(c.source);
        ASSERT_EQ(lines.size(), 1u) << c.source;
        EXPECT_EQ(Operation(lines[0]), c.listed) << c.source;
    }
    // A branch lists its target.
    const std::vector<std::string> lines = List("push.i 1\nbt end\npush.i 2\nend:\npush.i 3");
    ASSERT_EQ(lines.size(), 4u);
    // The three instructions before the label take 4 bytes each, which puts end at offset 12. The
    // listing shows that target and not the distance from the branch.
    EXPECT_EQ(Operation(lines[1]), "bt        0x0000000c\n");
    VMCode_Clear();
}

}  // namespace
}  // namespace VH_UNITY_ID
