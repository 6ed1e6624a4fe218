#pragma once
// The replay recorder behind pmv_record_input_playback, pmv_save_input_playback and
// pmv_input_playback: selected parts of each frame's input, with the random generator's state at
// the start, in a grow buffer of s32 values saved zlib-compressed to the save area, and played back
// over the live input. Refusals and failures print a line on the console and change nothing else.
#include <cstdint>
#include <memory>
#include <string>

#include "runner/core/event_codes.h"

struct IBuffer;
struct InputFrameState;

constexpr int32_t kInputRecordingVersion = 20817;
// What is recorded: device 0's mouse, all 10 devices' mice (wins over device 0), the keyboard.
constexpr int32_t kRecordMouse0 = 1, kRecordAllMice = 2, kRecordKeyboard = 4;

class InputRecorder {
public:
    InputRecorder();
    ~InputRecorder();
    InputRecorder& operator=(InputRecorder&&);
    void StartRecording(int32_t flags);
    void Save(const char* file);
    // False when nothing playable was loaded (the play buffer is then dropped).
    bool Load(const char* file);
    void StartPlayback();
    // After the live latch: records when recording, else plays when playing.
    void Frame(InputFrameState& frame);
    void RecordFrame(const InputFrameState& frame);
    void PlayFrame(InputFrameState& frame);

    bool Recording() const { return m_recording; }
    bool Playing() const { return m_playing; }
    int32_t FrameCount() const { return m_frameCount; }

private:
    int DeviceCount() const;
    std::string m_name;
    std::unique_ptr<IBuffer> m_record, m_play;
    int32_t m_frameCount = 0, m_countPosition = 0, m_dataSize = 0, m_flags = 0, m_framesPlayed = 0;
    bool m_playing = false, m_recording = false;
};

// The buffers' zlib operations (IBuffer::Compress, IBuffer::Decompress), which live with the buffer
// built-ins above this area and are installed from there; without them nothing is saved or loaded.
struct RecorderZlib {
    uint8_t* (*compress)(IBuffer& buffer, int offset, int size, int* outSize) = nullptr;
    uint8_t* (*inflate)(IBuffer& buffer, int* outSize) = nullptr;
};
void InputRecorder_InstallZlib(const RecorderZlib& zlib);

// The one recorder (created before start-up, lives for the process).
InputRecorder& IO_Recorder();
