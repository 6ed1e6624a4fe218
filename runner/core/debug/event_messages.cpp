#include "runner/core/debug/event_messages.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "runner/core/buffers/ibuffer.h"

namespace {
struct EventMessage {
    int32_t kind;
    std::string text;
};

struct EventState {
    std::vector<EventMessage> messages;
    bool overflowed = false;
    bool captureOn = false;
    std::string capture;
};
EventState g_events;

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
    EventState& s = g_events;
    if (int(s.messages.size()) >= kEventMessageLimit) {
        s.overflowed = true;
        return;
    }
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

int Debug_EventMessageCount() { return int(g_events.messages.size()); }
bool Debug_EventMessagesOverflowed() { return g_events.overflowed; }

void Debug_WriteEventMessages(IBuffer* buffer) {
    EventState& s = g_events;
    if (!buffer) return;
    WriteU16(buffer, uint32_t(s.messages.size()));
    for (const EventMessage& m : s.messages) {
        WriteU16(buffer, uint32_t(m.kind));
        WriteCounted(buffer, m.text);
    }
    std::vector<EventMessage>().swap(s.messages);
    s.overflowed = false;
}

void Debug_SetConsoleCapture(bool on) { g_events.captureOn = on; }
bool Debug_ConsoleCaptureOn() { return g_events.captureOn; }

void Debug_AppendLog(const char* line) {
    EventState& s = g_events;
    if (!s.captureOn || !line) return;
    const size_t length = std::strlen(line);
    if (s.capture.capacity() < kConsoleCaptureLimit + 2) s.capture.reserve(kConsoleCaptureLimit + 2);
    if (s.capture.size() + length > size_t(kConsoleCaptureLimit)) return;
    s.capture += line;
}

void Debug_WriteConsoleCapture(IBuffer* buffer) {
    if (!buffer) return;
    WriteCounted(buffer, g_events.capture);
    g_events.capture.clear();
}

void Debug_FreeEventMessages() { g_events = EventState{}; }
