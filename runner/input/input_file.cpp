/*
 * Saves the frame copy of the input to a raw file, one record per frame, or reads such records
 * back over it. InputFile_Open settles whether the run records, plays back or does neither, and
 * the two flags it sets steer InputFile_Play and InputFile_Record. Encode and Decode walk the same
 * fields in the same order with no tags between them, so a change to one must be made in the other
 * and in the record size.
 */
#include "runner/input/input_file.h"

#include <cstdio>
#include <cstring>

#include "runner/core/base/console.h"
#include "runner/core/files/loadsave.h"
#include "runner/input/input_state.h"

namespace {
const InputFileOptions& NoOptions() {
    static const InputFileOptions none;
    return none;
}
using OptionsSource = const InputFileOptions& (*)();
// Constant-initialised, so an installer that runs during another file's static initialisation is
// not overwritten afterwards.
constinit OptionsSource g_options = NoOptions;

FILE* g_file = nullptr;
bool g_recording = false, g_playing = false;

// Little-endian fields in record order.
struct Writer {
    // Moves forward with every write and checks no end; the caller's buffer must hold
    // kInputFileRecordSize bytes.
    uint8_t* at;
    void U32(uint32_t v) {
        for (int i = 0; i < 4; ++i) *at++ = uint8_t(v >> (8 * i));
    }
    void Bytes(const uint8_t* bytes, int n) {
        std::memcpy(at, bytes, size_t(n));
        at += n;
    }
};
struct Reader {
    const uint8_t* at;
    uint32_t U32() {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= uint32_t(*at++) << (8 * i);
        return v;
    }
    void Flags(uint8_t* out, int n) {
        // Any non-zero byte becomes 1, so flags from a file hold the same two values as live ones.
        for (int i = 0; i < n; ++i) out[i] = at[i] != 0 ? 1 : 0;
        at += n;
    }
};
}  // namespace

bool InputFile_InstallOptions(const InputFileOptions& (*source)()) {
    g_options = source ? source : NoOptions;
    return true;
}

// Released flags come before pressed ones, for keys and mouse alike. Wheel deltas, device
// positions and relative motion are not in the record.
void InputFile_Encode(const InputFrameState& f, uint8_t* record) {
    Writer w{record};
    w.U32(f.lastChar);
    for (uint32_t c : f.text) w.U32(c);
    w.U32(f.lastKey);
    w.U32(f.currentKey);
    w.Bytes(f.keyHeld, kInputKeys);
    w.Bytes(f.keyReleased, kInputKeys);
    w.Bytes(f.keyPressed, kInputKeys);
    for (uint32_t b : f.mouseLastButton) w.U32(b);
    for (uint32_t b : f.mouseButton) w.U32(b);
    w.Bytes(f.mouseHeld, kInputDevices * kInputButtons);
    w.Bytes(f.mouseReleased, kInputDevices * kInputButtons);
    w.Bytes(f.mousePressed, kInputDevices * kInputButtons);
    w.Bytes(f.wheelUp, kInputDevices);
    w.Bytes(f.wheelDown, kInputDevices);
    w.U32(uint32_t(f.cursorScreenX));
    w.U32(uint32_t(f.cursorScreenY));
    w.U32(uint32_t(f.mouseX));
    w.U32(uint32_t(f.mouseY));
}

void InputFile_Decode(const uint8_t* record, InputFrameState& f, int32_t* textLength) {
    Reader r{record};
    f.lastChar = r.U32();
    for (uint32_t& c : f.text) c = r.U32();
    // The text always ends within its buffer.
    f.text[kInputTextCapacity - 1] = 0;
    int32_t length = 0;
    while (f.text[length] != 0) ++length;
    *textLength = length;
    // Declarators are evaluated left to right, so the last key is read first, as it was written.
    // Both are read before either is checked, which keeps the cursor in step.
    const uint32_t lastKey = r.U32(), currentKey = r.U32();
    // An out-of-range code leaves the value the frame already had.
    if (lastKey < uint32_t(kInputKeys)) f.lastKey = lastKey;
    if (currentKey < uint32_t(kInputKeys)) f.currentKey = currentKey;
    r.Flags(f.keyHeld, kInputKeys);
    r.Flags(f.keyReleased, kInputKeys);
    r.Flags(f.keyPressed, kInputKeys);
    for (uint32_t* table : {f.mouseLastButton, f.mouseButton})
        for (int d = 0; d < kInputDevices; ++d) {
            // Read before the test, so a refused button still uses up its four bytes. 0 is
            // accepted as no button.
            const uint32_t b = r.U32();
            if (b <= uint32_t(kInputButtons)) table[d] = b;
        }
    r.Flags(f.mouseHeld, kInputDevices * kInputButtons);
    r.Flags(f.mouseReleased, kInputDevices * kInputButtons);
    r.Flags(f.mousePressed, kInputDevices * kInputButtons);
    r.Flags(f.wheelUp, kInputDevices);
    r.Flags(f.wheelDown, kInputDevices);
    f.cursorScreenX = int32_t(r.U32());
    f.cursorScreenY = int32_t(r.U32());
    f.mouseX = int32_t(r.U32());
    f.mouseY = int32_t(r.U32());
}

void InputFile_Open() {
    // Closing first resets both flags and avoids leaking a file left open by an earlier run.
    InputFile_Close();
    const InputFileOptions& o = g_options();
    g_playing = o.playback && !o.name.empty();
    g_recording = o.record && !o.playback && !o.name.empty();
    if (!g_playing && !g_recording) return;
    // Recording empties an existing file of that name; playback needs the file to be there.
    g_file = LoadSave_OpenFile(o.name.c_str(), g_playing ? "rb" : "w+b");
    if (!g_file) {
        // Without its file the run keeps its live input.
        Console_Printf("Unable to open input %s file %s\n", g_playing ? "playback" : "record", o.name.c_str());
        g_playing = g_recording = false;
        return;
    }
    // Has to come before the first read or write on the stream. Unbuffered, each record goes out
    // as it is written.
    std::setvbuf(g_file, nullptr, _IONBF, 0);
}

bool InputFile_Play(InputFrameState& frame) {
    if (!g_playing) return false;
    uint8_t record[kInputFileRecordSize];
    // A record cut short at the end is not applied: the last whole frame stays.
    if (g_file && std::fread(record, 1, sizeof record, g_file) == sizeof record)
        InputFile_Decode(record, frame, &IO_State().textLength);
    // Stays true after the last record, so live input does not resume when the file runs out.
    return true;
}

void InputFile_Record(const InputFrameState& frame) {
    if (!g_recording || !g_file) return;
    uint8_t record[kInputFileRecordSize];
    InputFile_Encode(frame, record);
    std::fwrite(record, 1, sizeof record, g_file);
    std::fflush(g_file);
}

// Can be called repeatedly or with nothing open.
void InputFile_Close() {
    if (g_file) std::fclose(g_file);
    g_file = nullptr;
    g_recording = g_playing = false;
}
