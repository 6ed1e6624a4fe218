/*
 * Holds two independent stores in the core state, a bounded queue of event messages and a bounded
 * text capture, until a writer copies them into an IBuffer and empties them. Adding past a limit
 * drops the new entry and keeps the old ones.
 */
#include "runner/core/debug/event_messages.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "runner/core/buffers/ibuffer.h"
#include "runner/core/core_state.h"

namespace {
// Both stores and the capture switch live in this one object, so replacing it resets them
// together.
DebugEventState& Events() { return Core_State().debugEvents; }

void WriteU16(IBuffer* buffer, uint32_t value) {
    RValue v{};
    v.real = double(value & 0xFFFFu);
    v.kind = KIND_NUMBER;
    buffer->Write(eBufferType_U16, &v);
}

// u32 length including the NUL, the bytes, the NUL.
void WriteCounted(IBuffer* buffer, const std::string& text) {
    RValue v{};
    v.real = double(text.size() + 1);
    v.kind = KIND_NUMBER;
    buffer->Write(eBufferType_U32, &v);
    buffer->WriteBytes(text.c_str(), int64_t(text.size() + 1), 1);
}
}  // namespace

void Debug_AddEventMessage(int kind, const char* format, ...) {
    DebugEventState& s = Events();
    // The flag stays set until the next drain. The limit also keeps the count within the u16 that
    // the writer sends.
    if (int(s.messages.size()) >= kEventMessageLimit) {
        s.overflowed = true;
        return;
    }
    // Starts empty, so a null format still queues a message, with no text.
    char text[kEventMessageTextMax + 1] = "";
    if (format) {
        va_list args;
        va_start(args, format);
        std::vsnprintf(text, sizeof text, format, args);
        va_end(args);
    }
    if (s.messages.empty()) s.messages.reserve(64);
    s.messages.push_back({kind, text});
}

int Debug_EventMessageCount() { return int(Events().messages.size()); }
bool Debug_EventMessagesOverflowed() { return Events().overflowed; }

void Debug_WriteEventMessages(IBuffer* buffer) {
    DebugEventState& s = Events();
    // Returns before the drain, so a null buffer loses nothing.
    if (!buffer) return;
    WriteU16(buffer, uint32_t(s.messages.size()));
    for (const DebugEventState::Message& m : s.messages) {
        WriteU16(buffer, uint32_t(m.kind));
        WriteCounted(buffer, m.text);
    }
    // Swapping with an empty vector gives the storage back, which clear() would not do.
    std::vector<DebugEventState::Message>().swap(s.messages);
    s.overflowed = false;
}

void Debug_SetConsoleCapture(bool on) { Events().captureOn = on; }
bool Debug_ConsoleCaptureOn() { return Events().captureOn; }

void Debug_AppendLog(const char* line) {
    DebugEventState& s = Events();
    if (!s.captureOn || !line) return;
    const size_t length = std::strlen(line);
    if (s.capture.capacity() < kConsoleCaptureLimit + 2) s.capture.reserve(kConsoleCaptureLimit + 2);
    // The line is dropped whole, not cut. With 32,760 bytes held, a 10-byte line is lost but a
    // later 6-byte one still fits.
    if (s.capture.size() + length > size_t(kConsoleCaptureLimit)) return;
    s.capture += line;
}

void Debug_WriteConsoleCapture(IBuffer* buffer) {
    if (!buffer) return;
    WriteCounted(buffer, Events().capture);
    Events().capture.clear();
}

void Debug_FreeEventMessages() { Events() = DebugEventState{}; }
