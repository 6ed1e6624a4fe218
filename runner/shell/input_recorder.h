#pragma once
// The input recorder ("-record-input FILE"): each step, where the frame loop has just read the input,
// it writes what changed on pointer devices 0..2 and the keys pressed, as text lines a replay reads
// back step for step. The format, one command a line, positions in room units:
//   # text                a comment
//   seed n                the random seed the run started with
//   window w h            the window's client size
//   press d x y           device d goes down at (x, y) before the next step
//   move d x y            device d, held, is at (x, y) before the next step
//   release d             device d goes up before the next step
//   key k                 key k goes down before the next step and up after it
//   step n                n steps run with no change of input
//   boot                  the game starts from its first room, as a player starts it
//   goto c                the game goes through the loading room to the room of fade code c
//   answer TEXT|cancel    the next input form (or the open one) is answered so, at its next poll
//   network on|off        the network's status as the game is told it from here on
// A writer's lines are flushed as written, so a run that ends abruptly keeps what it played.
#include <cstdio>
#include <string>

// Writes the lines above to a file; the run-length "step" is held back until input changes.
class InputScriptWriter {
public:
    InputScriptWriter() = default;
    ~InputScriptWriter() { Close(); }
    InputScriptWriter(const InputScriptWriter&) = delete;
    InputScriptWriter& operator=(const InputScriptWriter&) = delete;

    // False with the system's reason in *error when the file cannot be written.
    bool Open(const std::string& path, std::string* error);
    bool IsOpen() const { return m_file != nullptr; }
    // Any line, written as it stands (a newline is added).
    void Line(const std::string& text);
    void Press(int device, int x, int y);
    void Move(int device, int x, int y);
    void Release(int device);
    void Key(int key);
    void Step(int count = 1) { m_steps += count; }
    // Writes the held steps and closes the file.
    void Close();

private:
    void FlushSteps();
    std::FILE* m_file = nullptr;  // open while recording; null before and after
    long m_steps = 0;  // steps without input since the last line, written as one count
};

// Starts recording into path: header lines first (each ending in a newline), then the steps from the
// next input read on. False, recording nothing, with a clear message in *error when the file cannot
// be written.
bool InputRecorder_Start(const std::string& path, const std::string& header, std::string* error);
bool InputRecorder_Active();
// A line written between the steps, where it falls (nothing when not recording).
void InputRecorder_Line(const std::string& text);
// While held, steps and input are not written: a command just written runs them itself on replay.
void InputRecorder_Hold(bool on);
// Writes the held steps and closes the file; nothing when not recording.
void InputRecorder_Stop();

// Start-up's part: "-seed n" seeds the game's random numbers; "-record-input FILE" starts the recorder
// with seed, window and boot lines (seeding from the clock when no seed was given, so the replay draws
// the same numbers), and records what the run was told besides its input: the answers of input forms
// and the network's status. A file that cannot be written is reported on the console and the game
// runs on.
void InputRecorder_StartFromCommandLine();

// The run's answers and network status written as "answer" and "network" lines (input_recorder_watch.cpp):
// the network's status first, as the game would be told it now; an input form's answer is held back a
// step, so that it is written before the step that delivers it and a replay delivers it in that step.
void InputRecorder_WatchRun();
void InputRecorder_StopWatching();
// Called each step before the step's line, by the recorder: writes what the watch holds.
void InputRecorder_FlushWatched();
