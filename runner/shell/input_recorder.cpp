/*
 * Records a run's input as a text script by putting ReadAndRecord in the main loop's updateInput
 * hook. It calls the hook it replaced, compares the buttons and positions with those kept from the
 * step before, and writes the differences. Steps are held as a count and written as one line ahead
 * of the next event. The state lives in the shared shell state, and stopping puts the former hook
 * back.
 */
#include "runner/shell/input_recorder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "runner/core/base/console.h"
#include "runner/core/base/random.h"
#include "runner/input/input.h"
#include "runner/shell/command_line.h"
#include "runner/shell/main_loop.h"
#include "runner/shell/window.h"
#include "runner/shell/window_to_room.h"
#include "runner/shell/shell_state.h"

bool InputScriptWriter::Open(const std::string& path, std::string* error) {
    // Closing first writes the pending steps to the old file before m_file is replaced.
    Close();
    m_file = std::fopen(path.c_str(), "w");
    if (!m_file && error) *error = "cannot write " + path + ": " + std::strerror(errno);
    return m_file != nullptr;
}

// Quiet steps collapse into one line: a count of 120 becomes "step 120", and counting starts again
// from 0.
void InputScriptWriter::FlushSteps() {
    if (!m_file || m_steps == 0) return;
    std::fprintf(m_file, "step %ld\n", m_steps);
    m_steps = 0;
}

void InputScriptWriter::Line(const std::string& text) {
    if (!m_file) return;
    // Pending steps happened before this event, so they must come first in the file. The fflush
    // below hands each line to the system at once, so a crash does not lose it.
    FlushSteps();
    std::fprintf(m_file, "%s\n", text.c_str());
    std::fflush(m_file);
}

void InputScriptWriter::Press(int device, int x, int y) {
    Line("press " + std::to_string(device) + " " + std::to_string(x) + " " + std::to_string(y));
}
void InputScriptWriter::Move(int device, int x, int y) {
    Line("move " + std::to_string(device) + " " + std::to_string(x) + " " + std::to_string(y));
}
void InputScriptWriter::Release(int device) { Line("release " + std::to_string(device)); }
void InputScriptWriter::Key(int key) { Line("key " + std::to_string(key)); }

void InputScriptWriter::Close() {
    if (!m_file) return;
    // Needs the file still open; otherwise the quiet steps at the end of the run would be lost.
    FlushSteps();
    std::fclose(m_file);
    m_file = nullptr;
}

namespace {

constexpr int kDevices = kRecordedDevices;
constexpr int kLeft = 1;

// After the step's input read: what changed since the last step is written before this step.
void ReadAndRecord() {
    // Runs the replaced hook first, because the button and key queries below must see this step's
    // input.
    if (Shell_State().recording.readInput) Shell_State().recording.readInput();
    InputRecording& r = Shell_State().recording;
    // While held, nothing is written and no step is counted, but the state is still followed, so
    // movement during the hold does not show up later as a move.
    if (r.held) {
        for (int d = 0; d < kDevices; ++d)
            r.down[d] = IO_MouseButtonDown(kLeft, d), r.x[d] = Window_MouseRoomX(d), r.y[d] = Window_MouseRoomY(d);
        return;
    }
    for (int d = 0; d < kDevices; ++d) {
        const bool down = IO_MouseButtonDown(kLeft, d);
        const int x = Window_MouseRoomX(d), y = Window_MouseRoomY(d);
        // Between two steps a device may go up and down again, or down and up: both reach the step.
        if (r.down[d] && (!down || IO_MouseButtonReleased(kLeft, d))) r.out.Release(d);
        // A press that is already over is written as press and release. A device that was down,
        // went up and is down again gives release, then press.
        if (IO_MouseButtonPressed(kLeft, d)) {
            r.out.Press(d, x, y);
            if (!down) r.out.Release(d);
        } else if (down && r.down[d] && (x != r.x[d] || y != r.y[d])) {
            // Moves are written only for a device that stays down, and only when its room position
            // differs from the last step's.
            r.out.Move(d, x, y);
        }
        r.down[d] = down, r.x[d] = x, r.y[d] = y;
    }
    for (int key = 1; key < 256; ++key)
        if (IO_KeyCheckPressed(key)) r.out.Key(key);
    // Comes before Step, so anything it writes stands ahead of this step.
    InputRecorder_FlushWatched();
    r.out.Step();
}

}  // namespace

bool InputRecorder_Start(const std::string& path, const std::string& header, std::string* error) {
    // Must come before the hook is saved below: during a running recording that hook is
    // ReadAndRecord, which would then call itself without end.
    InputRecorder_Stop();
    InputRecording& r = Shell_State().recording;
    // The record is never destroyed, so a run that exits while recording gets its held steps
    // written here.
    [[maybe_unused]] static const bool closedAtExit = std::atexit([] { Shell_State().recording.out.Close(); }) == 0;
    // On failure the hook is left alone, so the loop goes on reading input as before.
    if (!r.out.Open(path, error)) return false;
    // Writes the header line by line; a final newline adds no empty line, so "seed 7\nboot\n"
    // gives two.
    for (size_t from = 0; from < header.size();) {
        const size_t end = header.find('\n', from);
        r.out.Line(header.substr(from, end == std::string::npos ? std::string::npos : end - from));
        from = end == std::string::npos ? header.size() : end + 1;
    }
    for (int d = 0; d < kDevices; ++d) r.down[d] = IO_MouseButtonDown(kLeft, d);
    MainLoopHooks& hooks = Run_Hooks();
    r.readInput = hooks.updateInput;
    hooks.updateInput = ReadAndRecord;
    return true;
}

bool InputRecorder_Active() { return Shell_State().recording.out.IsOpen(); }

void InputRecorder_Line(const std::string& text) { Shell_State().recording.out.Line(text); }

void InputRecorder_Hold(bool on) { Shell_State().recording.held = on; }

void InputRecorder_Stop() {
    InputRecording& r = Shell_State().recording;
    r.held = false;
    if (!r.out.IsOpen()) return;
    // Done while the file is still open, ahead of the final flush of steps.
    InputRecorder_StopWatching();
    r.out.Close();
    MainLoopHooks& hooks = Run_Hooks();
    // Put back only if the hook is still ours, so one installed later is not overwritten.
    if (hooks.updateInput == ReadAndRecord) hooks.updateInput = r.readInput;
    r.readInput = nullptr;
}

void InputRecorder_StartFromCommandLine() {
    const RunnerCommandLine& o = Runner_CommandLine();
    if (!o.seedGiven && o.recordInputFile.empty()) return;
    // A seed taken from the clock is written to the header too, so the script names the seed that
    // was really used. A seed given without a recording file is still applied.
    const uint32_t seed = o.seedGiven ? o.seed : uint32_t(std::time(nullptr));
    Random_SetSeed(seed);
    if (o.recordInputFile.empty()) return;
    const std::string header = "# input recorded by -record-input\nseed " + std::to_string(seed) + "\nwindow " +
                               std::to_string(Window_ClientWidth()) + " " + std::to_string(Window_ClientHeight()) + "\nboot\n";
    std::string error;
    if (!InputRecorder_Start(o.recordInputFile, header, &error)) {
        Console_Printf("-record-input: %s; the game runs without recording\n", error.c_str());
        std::fprintf(stderr, "-record-input: %s; the game runs without recording\n", error.c_str());
        return;
    }
    InputRecorder_WatchRun();
}
