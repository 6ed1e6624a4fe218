/*
 * Turns the input of successive frames into a header followed by a flat run of 32-bit values, and
 * back into input. StartRecording writes the header, RecordFrame appends one frame per call, and
 * Save fills in the final frame count and compresses the buffer. Load reverses this and restores
 * the random generator, after which PlayFrame overwrites the live frame until the buffer runs out.
 * Frames carry no marks or lengths, so RecordFrame and PlayFrame must handle the same values in
 * the same order, as selected by the header's flags.
 */
#include "runner/input/input_recorder.h"

#include "runner/core/async/async_events.h"
#include "runner/core/base/console.h"
#include "runner/core/base/random.h"
#include "runner/core/buffers/ibuffer.h"
#include "runner/core/ds/ds_map_engine.h"
#include "runner/core/files/loadsave.h"
#include "runner/core/memory_manager.h"
#include "runner/input/input_state.h"

namespace {
constexpr uint8_t kNoName = 4;

// Low byte first whatever the host's byte order: 258 goes out as 2, 1, 0, 0. Shifting the unsigned
// form keeps negative values exact, so -2 becomes 254, 255, 255, 255.
void Put(IBuffer& b, int32_t v) {
    uint8_t bytes[4];
    for (int i = 0; i < 4; ++i) bytes[i] = uint8_t(uint32_t(v) >> (8 * i));
    b.WriteBytes(bytes, 4, 1);
}
int32_t Get(IBuffer& b) {
    // Zeroed first, so bytes that a short read leaves unfilled count as 0.
    uint8_t bytes[4] = {};
    b.ReadBytes(bytes, 4, 1);
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= uint32_t(bytes[i]) << (8 * i);
    return int32_t(v);
}
// Comparing instead of casting matters: 256 cast to uint8_t would be 0, yet here it gives 1.
uint8_t Flag(int32_t v) { return v != 0 ? 1 : 0; }
RecorderZlib g_zlib;
}  // namespace

void InputRecorder_InstallZlib(const RecorderZlib& zlib) { g_zlib = zlib; }

// Defined here because destroying the unique_ptr members needs the full IBuffer type, which the
// header only declares.
InputRecorder::InputRecorder() = default;
InputRecorder::~InputRecorder() = default;
InputRecorder& InputRecorder::operator=(InputRecorder&&) = default;

InputRecorder& IO_Recorder() {
    static InputRecorder recorder;
    return recorder;
}

// Flags 3 give 10 devices, since all mice is tested first; flags 4 give 0, which skips the mouse
// part of a frame.
int InputRecorder::DeviceCount() const {
    return (m_flags & kRecordAllMice) ? kInputDevices : (m_flags & kRecordMouse0) ? 1 : 0;
}

void InputRecorder::StartRecording(int32_t flags) {
    if (m_playing) return Console_Printf("Input already playing back, can't record\n");
    if (m_recording) return Console_Printf("Input already recording, can't record\n");
    // The buffer outlives the recording flag when Save fails to compress, and this check keeps
    // such a recording from being overwritten.
    if (m_record) return Console_Printf("Record buffer already set, can't record\n");
    m_record = std::make_unique<IBuffer>(1024, eBuffer_Grow, 1);
    m_recording = true;
    m_flags = flags;
    m_frameCount = 0;
    IBuffer& b = *m_record;
    RandomState random;
    Random_SaveState(&random);
    Put(b, kInputRecordingVersion);
    Put(b, int32_t(random.seed));
    Put(b, int32_t(random.index));
    for (uint32_t word : random.words) Put(b, int32_t(word));
    Put(b, 0);
    // The total is unknown until Save, which seeks back here and overwrites the 0.
    m_countPosition = b.m_Position;
    Put(b, 0);
    Put(b, m_flags);
    if (m_name.empty()) b.WriteBytes(&kNoName, 1, 1);
    else b.WriteBytes(m_name.c_str(), int64_t(m_name.size()) + 1, 1);
    m_framesPlayed = 0;
}

// One mouse device takes 21 values (84 bytes) and the keyboard 773 values (3092 bytes), so flags 5
// add 3176 bytes per call.
void InputRecorder::RecordFrame(const InputFrameState& f) {
    if (!m_recording) return Console_Printf("Not recording, can't record frame\n");
    if (!m_record) return Console_Printf("Unable to find RecordBuffer, can't record frame\n");
    ++m_frameCount;
    ++m_framesPlayed;
    IBuffer& b = *m_record;
    for (int d = 0; d < DeviceCount(); ++d) {
        Put(b, f.deviceX[d]);
        Put(b, f.deviceY[d]);
        Put(b, int32_t(f.mouseLastButton[d]));
        Put(b, int32_t(f.mouseButton[d]));
        for (int button = 1; button <= kInputButtons; ++button) {
            const int slot = IO_ButtonSlot(button, d);
            Put(b, f.mouseHeld[slot]);
            Put(b, f.mouseReleased[slot]);
            Put(b, f.mousePressed[slot]);
        }
        Put(b, f.wheelUp[d]);
        Put(b, f.wheelDown[d]);
    }
    if (!(m_flags & kRecordKeyboard)) return;
    Put(b, int32_t(f.lastKey));
    Put(b, int32_t(f.currentKey));
    for (int k = 0; k < kInputKeys; ++k) {
        Put(b, f.keyHeld[k]);
        Put(b, f.keyReleased[k]);
        Put(b, f.keyPressed[k]);
    }
    Put(b, f.anyKeyPressed);
    Put(b, f.anyKeyReleased);
    Put(b, f.anyKeyHeld);
}

void InputRecorder::Save(const char* file) {
    m_recording = false;
    if (!m_record) return Console_Printf("Unable to find RecordBuffer, can't save recording\n");
    IBuffer& b = *m_record;
    const int end = b.m_Position;
    b.Seek(eSeek_Start, m_countPosition);
    Put(b, m_frameCount);
    // Back to the end, so that a second Save after a failed compression again takes the full
    // length from the position.
    b.Seek(eSeek_Start, end);
    int size = 0;
    uint8_t* packed = g_zlib.compress ? g_zlib.compress(b, 0, end, &size) : nullptr;
    if (!packed || size == 0) {
        if (packed) VH_FREE(packed);
        return Console_Printf("Unable to Compress buffer\n");
    }
    // The save area's writer replaces the file whole or leaves the old one.
    if (!LoadSave_WriteSaveFile(file, packed, size)) Console_Printf("Unable to save input playback %s\n", file);
    VH_FREE(packed);
    m_record.reset();
}

bool InputRecorder::Load(const char* file) {
    // A file that cannot be played leaves nothing behind to play.
    m_play.reset();
    m_dataSize = 0;
    int32_t size = 0;
    char* bytes = File_LoadForRead(file, &size);
    if (!bytes) bytes = File_LoadFromSave(file, &size);
    if (!bytes) {
        Console_Printf("Unable to load file unable to playback input %s\n", file);
        return false;
    }
    IBuffer packed(bytes, size, eBuffer_Fixed, 1, true);
    packed.m_UsedSize = size;
    int inflatedSize = 0;
    uint8_t* inflated = g_zlib.inflate ? g_zlib.inflate(packed, &inflatedSize) : nullptr;
    if (!inflated || inflatedSize < 4) {
        // Once an IBuffer is built around a block, Load no longer frees it itself; this block
        // never got that far.
        if (inflated) VH_FREE(inflated);
        Console_Printf("Unable to decompress input playback %s\n", file);
        return false;
    }
    auto play = std::make_unique<IBuffer>(inflated, inflatedSize, eBuffer_Fixed, 1, true);
    play->m_UsedSize = inflatedSize;
    IBuffer& b = *play;
    const int32_t version = Get(b);
    // Checked before the generator is restored, so a mismatch leaves the random state as it was.
    // The local buffer goes with the return and m_play stays null.
    if (version != kInputRecordingVersion) {
        Console_Printf("Version mismatch in input playback %d to %d \n", version, kInputRecordingVersion);
        return false;
    }
    RandomState random;
    random.seed = uint32_t(Get(b));
    random.index = uint32_t(Get(b));
    for (uint32_t& word : random.words) word = uint32_t(Get(b));
    Random_RestoreState(&random);
    Get(b);  // reserved
    m_frameCount = Get(b);
    m_flags = Get(b);
    // The no-name mark is one byte without a terminator.
    if (b.m_Position < b.m_UsedSize && b.m_pData[b.m_Position] == kNoName) {
        m_name.clear();
        // The mark was only peeked at; stepping over it leaves the position on the first frame.
        b.Seek(eSeek_Relative, 1);
    } else {
        char* name = b.ReadString();
        m_name = name ? name : "";
        if (name) VH_FREE(name);
    }
    m_play = std::move(play);
    m_dataSize = inflatedSize;
    m_framesPlayed = 0;
    Console_Printf("Found input playback of %d frames \n", m_frameCount);
    return true;
}

void InputRecorder::StartPlayback() {
    if (m_playing) return Console_Printf("Input already playing back\n");
    if (m_recording) return Console_Printf("Input already recording, can't playback\n");
    m_playing = true;
}

void InputRecorder::Frame(InputFrameState& frame) {
    if (m_recording) RecordFrame(frame);
    else if (m_playing) PlayFrame(frame);
}

// Values that RecordFrame does not store, such as the typed text and the wheel deltas, keep what
// the frame already held.
void InputRecorder::PlayFrame(InputFrameState& f) {
    if (m_recording) return Console_Printf("Recording, can't playback frame\n");
    if (!m_play) return Console_Printf("Unable to find PlayBuffer, can't playback frame\n");
    IBuffer& b = *m_play;
    // The end is found by bytes, not by m_frameCount. With flags 1 a frame is 84 bytes: before the
    // last one the position is m_dataSize - 84 and it plays, after it the position equals
    // m_dataSize and playback stops.
    if (b.m_Position >= m_dataSize - 16) {
        Console_Printf("Ending playback as we have reached the end of the buffer %d\n", m_dataSize);
        m_playing = false;
        AsyncEvent_Post(DsMap_CreateFromList({{"type", 0, "ReplayPlaybackStopped"}}), kAsyncSystem);
        return;
    }
    ++m_framesPlayed;
    for (int d = 0; d < DeviceCount(); ++d) {
        f.deviceX[d] = Get(b);
        f.deviceY[d] = Get(b);
        // Button values outside 0-5 are not taken.
        const int32_t last = Get(b), button = Get(b);
        // Both values are already read, so refusing one keeps the live value without shifting the
        // reads that follow.
        if (last >= 0 && last <= kInputButtons) f.mouseLastButton[d] = uint32_t(last);
        if (button >= 0 && button <= kInputButtons) f.mouseButton[d] = uint32_t(button);
        for (int bt = 1; bt <= kInputButtons; ++bt) {
            const int slot = IO_ButtonSlot(bt, d);
            f.mouseHeld[slot] = Flag(Get(b));
            f.mouseReleased[slot] = Flag(Get(b));
            f.mousePressed[slot] = Flag(Get(b));
        }
        f.wheelUp[d] = Flag(Get(b));
        f.wheelDown[d] = Flag(Get(b));
    }
    if (!(m_flags & kRecordKeyboard)) return;
    const int32_t lastKey = Get(b), currentKey = Get(b);
    if (IO_ValidKey(lastKey)) f.lastKey = uint32_t(lastKey);
    if (IO_ValidKey(currentKey)) f.currentKey = uint32_t(currentKey);
    for (int k = 0; k < kInputKeys; ++k) {
        f.keyHeld[k] = Flag(Get(b));
        f.keyReleased[k] = Flag(Get(b));
        f.keyPressed[k] = Flag(Get(b));
    }
    f.anyKeyPressed = Flag(Get(b));
    f.anyKeyReleased = Flag(Get(b));
    f.anyKeyHeld = Flag(Get(b));
}
