// Bytecode as a new user writes it: the README's worked example assembled with `gamedata asm`, built
// with the links the tool computes and played by varnholt with keys played back; and the assembler's
// errors, which name the line.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "runner/input/input_file.h"
#include "runner/input/input_state.h"
#include "tests/support/built_exe.h"
#include "tests/support/test_env.h"
#include "tools/gamedata/bytecode_assembler.h"
#include "tools/gamedata/whole_file.h"

namespace VH_UNITY_ID {

namespace {
namespace fs = std::filesystem;

// The worked example's command lines, as the README gives them.
std::vector<std::string> ExampleCommands() {
    std::string text;
    EXPECT_TRUE(GameData_ReadWholeFile(VH_SOURCE_DIR "/tools/gamedata/README.md", text));
    std::istringstream readme(text);
    std::vector<std::string> lines;
    bool inExample = false;
    for (std::string line; std::getline(readme, line);) {
        if (line == "### A worked example") inExample = true;
        else if (inExample && line.rfind("#", 0) == 0) break;
        else if (inExample && line.rfind("    ", 0) == 0) lines.push_back(line.substr(4));
    }
    return lines;
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Input frames for "-playback": `right` frames with the right arrow held, `left` with the left one,
// then one that presses Escape.
void WriteKeys(const fs::path& path, int right, int left) {
    std::ofstream out(path, std::ios::binary);
    std::vector<uint8_t> record(kInputFileRecordSize);
    for (int i = 0; i <= right + left; ++i) {
        InputFrameState frame{};
        if (i < right + left) frame.keyHeld[i < right ? 39 : 37] = 1;
        else frame.keyHeld[27] = frame.keyPressed[27] = 1;
        InputFile_Encode(frame, record.data());
        out.write(reinterpret_cast<const char*>(record.data()), std::streamsize(record.size()));
    }
}

}  // namespace

// The square starts at x 160 in a room 320 wide: 70 steps right would take it to 440, but the script
// keeps it at 304; 10 steps left then bring it to 264. The alarm has counted one second by then.
TEST(GamedataBytecode, TheReadmeExampleIsAssembledBuiltAndPlayed) {
    const fs::path varnholt = vhtest::VarnholtBuilt();
    ASSERT_TRUE(fs::exists(varnholt)) << varnholt;
    const std::vector<std::string> commands = ExampleCommands();
    ASSERT_EQ(commands.size(), 4u) << "mkdir and copy, asm, build, run";
    ASSERT_EQ(commands.back().rfind("build/varnholt ", 0), 0u) << commands.back();
    const fs::path dir = vhtest::ScratchDir("gamedata_example");
    WriteKeys(dir / "keys.raw", 70, 10);
    vhtest::ExeResult result;
    for (std::string command : commands) {
        if (command.rfind("build/varnholt ", 0) == 0)
            command = "timeout -s KILL 120 " + varnholt.string() + " -playback '" + (dir / "keys.raw").string() + "'" +
                      command.substr(std::strlen("build/varnholt"));
        else if (command.rfind("build/", 0) == 0)
            command = varnholt.parent_path().string() + "/" + command.substr(std::strlen("build/"));
        command = Replaced(command, "/tmp/tally", dir.string());
        result = vhtest::RunLogged("cd '" + std::string(VH_SOURCE_DIR) + "' && " + command, dir / "output.txt");
        ASSERT_EQ(result.code, 0) << command << "\n" << result.output;
    }
    EXPECT_NE(result.output.find(" steps at x 264, 1 seconds\n"), std::string::npos) << result.output;
    EXPECT_EQ(result.output.find("ERROR"), std::string::npos) << result.output;
}

TEST(GamedataAsm, ErrorsNameTheLine) {
    const std::pair<const char*, const char*> cases[] = {
        {"push.i 1", "line 1: an instruction before the first \".code NAME\""},
        {".code a\n.code a", "line 2: a second code entry named a"},
        {".code", "line 1: .code needs a name"},
        {".code a locals=x", "line 1: expected arguments=N, locals=N or flags=N: locals=x"},
        {".code a flags=9", "line 1: unknown or out-of-range setting flags=9"},
        {".entry a", "line 1: unknown directive .entry"},
        {"; the sum\n.code a\n  push.i 1\n  pushh.i 2 ; typo", "line 4: unknown instruction pushh.i"},
        {".code a\n  b nowhere", "unknown label nowhere"},
        {".code a\n  push.s \"open", "line 2: string operand must be quoted: \"open"},
        {".code a\n  pop.v.v x", "line 2: variable operand needs TARGET.NAME: x"},
        {".code a\n  push.i 3000000000", "line 2: push.i takes 32 bits: 3000000000"},
    };
    for (const auto& [text, message] : cases) {
        SCOPED_TRACE(text);
        try {
            vmasm::AssembleFile(text);
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()), message);
        }
    }
}

}  // namespace VH_UNITY_ID
