#pragma once
// Trace frames: every compiled function links one into the process-wide list on entry, updates
// its line as it runs and unlinks it on exit and during unwinding.
#include <cstdint>

#include "runner/core/core_state.h"

struct StackTraceFrame {
    StackTraceFrame* previous;  // null at the bottom
    const char* name;           // constant text, e.g. "vhl_Script_..."
    int32_t line;               // -1 for built-ins (no line printed)

    // Links frame at the head with line 0.
    static void Push(StackTraceFrame* frame, const char* functionName);
    // Unlinks frame: the head becomes its previous frame.
    static void Pop(StackTraceFrame* frame);
};

// The most recent frame is g_Core.exec.stackTrace (main thread only).

inline void StackTraceFrame::Push(StackTraceFrame* frame, const char* functionName) {
    frame->previous = g_Core.exec.stackTrace;
    frame->name = functionName;
    frame->line = 0;
    g_Core.exec.stackTrace = frame;
}
inline void StackTraceFrame::Pop(StackTraceFrame* frame) { g_Core.exec.stackTrace = frame->previous; }

// Pushes a frame for the enclosing scope; pops it on exit and unwinding.
class TraceFrameGuard {
public:
    explicit TraceFrameGuard(const char* functionName) { StackTraceFrame::Push(&m_frame, functionName); }
    TraceFrameGuard(const TraceFrameGuard&) = delete;
    TraceFrameGuard& operator=(const TraceFrameGuard&) = delete;
    ~TraceFrameGuard() { StackTraceFrame::Pop(&m_frame); }
    // Records the line being run.
    void SetLine(int32_t line) { m_frame.line = line; }
    StackTraceFrame* frame() { return &m_frame; }

private:
    StackTraceFrame m_frame;
};
