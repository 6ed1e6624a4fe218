// The raw input file as a run uses it: the command line names it, IO_Init opens it, each step's
// input phase writes or reads one record, IO_End closes it. Keys arrive as SDL events through the
// window's message pump.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "runner/input/input_file.h"
#include "runner/input/input_state.h"
#include "runner/shell/command_line.h"
#include "tests/shell/sdl_input.h"
#include "tests/support/test_env.h"

namespace VH_UNITY_ID {

namespace {

struct Keys {
    bool held, pressed, released;
    bool operator==(const Keys&) const = default;
};

class InputFile : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Platform_InitVideo());
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        dir = vhtest::ScratchDir("InputFile");
    }
    void TearDown() override {
        IO_End();
        Runner_ParseArguments({"varnholt"});
        IO_Init();
    }
    static void Run(const std::vector<std::string>& options) {
        std::vector<std::string> arguments = {"varnholt"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        Runner_ParseArguments(arguments);
        sdlinput::Start();
    }
    static void Key(SDL_Scancode code, bool down) { sdlinput::Key(code, down); }
    static Keys Step() {
        sdlinput::Step();
        return {IO_KeyCheck('A'), IO_KeyCheckPressed('A'), IO_KeyCheckReleased('A')};
    }
    // Ten frames: A goes down in frame 2, up in frame 5, down again in frame 8 and stays.
    static std::vector<Keys> TenFrames(bool live) {
        std::vector<Keys> seen;
        for (int frame = 0; frame < 10; ++frame) {
            if (live && (frame == 2 || frame == 8)) Key(SDL_SCANCODE_A, true);
            if (live && frame == 5) Key(SDL_SCANCODE_A, false);
            seen.push_back(Step());
        }
        return seen;
    }
    std::string File(const char* name) const { return (dir / name).string(); }
    std::filesystem::path dir;
};

TEST_F(InputFile, ARecordedRunDrivesItsPlaybackAndKeepsTheLastHeldKeys) {
    Run({"-record", File("f.bin")});
    const std::vector<Keys> recorded = TenFrames(true);
    IO_End();
    EXPECT_EQ(std::filesystem::file_size(dir / "f.bin"), 51460u);
    EXPECT_EQ(recorded[2], (Keys{true, true, false}));
    EXPECT_EQ(recorded[5], (Keys{false, false, true}));

    Run({"-playback", File("f.bin")});
    Key(SDL_SCANCODE_A, true);  // live input is not read while playing back
    Key(SDL_SCANCODE_A, false);
    EXPECT_EQ(TenFrames(false), recorded);
    EXPECT_EQ(Step(), (Keys{true, false, false})) << "after the last record: held, not pressed again";

    // Both options name one file, and the name given last is played back (not overwritten).
    IO_End();
    Run({"-playback", File("other.bin"), "-record", File("f.bin")});
    EXPECT_EQ(TenFrames(false), recorded);
    EXPECT_EQ(std::filesystem::file_size(dir / "f.bin"), 51460u);
}

TEST_F(InputFile, AMissingPlaybackFileLeavesTheLiveInput) {
    Run({"-playback", File("missing.bin")});
    Step();  // the first latch after start-up drops what came before it
    Key(SDL_SCANCODE_A, true);
    EXPECT_EQ(Step(), (Keys{true, true, false}));
}

TEST_F(InputFile, RecordsAreLittleEndianAndDecodeOnlyWhatFits) {
    InputFrameState frame{};
    frame.lastChar = 0x11223344;
    frame.mouseX = -2;
    frame.text[0] = 'h';
    frame.keyHeld[65] = 1;
    std::vector<uint8_t> record(kInputFileRecordSize);
    InputFile_Encode(frame, record.data());
    EXPECT_EQ((std::vector<uint8_t>(record.begin(), record.begin() + 4)), (std::vector<uint8_t>{0x44, 0x33, 0x22, 0x11}));
    EXPECT_EQ(record[4], 'h');
    EXPECT_EQ(record[4112 + 65], 1);
    EXPECT_EQ((std::vector<uint8_t>(record.begin() + 5138, record.begin() + 5142)),
              (std::vector<uint8_t>{0xFE, 0xFF, 0xFF, 0xFF}));

    // A text without its terminator, a key and a button beyond their tables.
    std::fill(record.begin() + 4, record.begin() + 4104, 0x41);
    for (int at : {4104, 4108, 4880, 4920}) record[size_t(at) + 3] = 0x7F;
    InputFrameState decoded{};
    decoded.lastKey = decoded.currentKey = 9;
    decoded.mouseLastButton[0] = decoded.mouseButton[0] = 2;
    int32_t length = -1;
    InputFile_Decode(record.data(), decoded, &length);
    EXPECT_EQ(length, kInputTextCapacity - 1);
    EXPECT_EQ(decoded.text[kInputTextCapacity - 1], 0u);
    EXPECT_EQ(decoded.lastKey, 9u);
    EXPECT_EQ(decoded.currentKey, 9u);
    EXPECT_EQ(decoded.mouseLastButton[0], 2u);
    EXPECT_EQ(decoded.mouseButton[0], 2u);
    EXPECT_EQ(decoded.mouseX, -2);
    EXPECT_EQ(decoded.keyHeld[65], 1);
}
}  // namespace
}  // namespace VH_UNITY_ID
