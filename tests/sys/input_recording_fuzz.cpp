// Arbitrary bytes as a saved input recording (loaded from the save area, inflated and played over
// the live input until it ends) and as records of the raw "-playback" file: a damaged recording is
// refused or stops, never reads outside its buffer nor writes outside the frame.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "runner/core/base/console.h"
#include "runner/core/buffers/ibuffer.h"
#include "runner/core/files/special_folders.h"
#include "runner/core/standins/game_header.h"
#include "runner/input/input_file.h"
#include "runner/input/input_recorder.h"
#include "runner/input/input_state.h"

namespace fs = std::filesystem;

namespace {

// A save area of its own below the temporary folder, and the recorder's zlib as the game has it.
fs::path SaveFolder() {
    static const fs::path folder = [] {
        std::string pattern = (fs::temp_directory_path() / "vh_recording_fuzz.XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        ::setenv("XDG_DATA_HOME", pattern.c_str(), 1);
        Runner_SetGameName("fuzz");
        Win32_ResetSavePrePend();
        fs::create_directories(fs::path(pattern) / "fuzz");
        InputRecorder_InstallZlib({[](IBuffer& b, int offset, int size, int* out) { return b.Compress(offset, size, out); },
                                   [](IBuffer& b, int* out) { return b.Decompress(out); }});
        return fs::path(pattern) / "fuzz";
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Console_SetStdoutOutput(false);
    const fs::path file = SaveFolder() / "fuzz.rec";
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), std::streamsize(size));
    static InputFrameState frame;
    InputRecorder& recorder = IO_Recorder();
    recorder = InputRecorder{};
    if (recorder.Load("fuzz.rec")) {
        recorder.StartPlayback();
        for (int n = 0; n < 1000 && recorder.Playing(); ++n) recorder.Frame(frame);
    }
    recorder = InputRecorder{};
    for (size_t at = 0; at + kInputFileRecordSize <= size; at += kInputFileRecordSize) {
        int32_t textLength = 0;
        InputFile_Decode(data + at, frame, &textLength);
        if (textLength < 0 || textLength > int32_t(kInputTextCapacity)) std::abort();
    }
    return 0;
}
