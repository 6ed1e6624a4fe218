// The Debugger Thread: while a modal dialog blocks the main thread, it polls the debug server every
// 16 milliseconds so the debugger is still answered. It shares only "SocketMutex" (the socket
// layer's own) with the main thread; its stop flag has a lock of its own.
#include <chrono>
#include <mutex>
#include <thread>

#include "runner/core/base/thread.h"
#include "runner/core/debug/profiler.h"
#include "runner/core/mutex.h"
#include "runner/debug/link/debug_link.h"
#include "runner/debug/link/debug_link_state.h"
#include "runner/net/qb_server.h"

namespace {

constexpr auto kPollInterval = std::chrono::milliseconds(16);

struct ThreadControl {
    std::mutex termMutex;  // "TermMutex"
    bool stop = false;
};
ThreadControl* g_control = nullptr;
thread_local bool t_debuggerThread = false;

void Body(void* argument) {
    auto* control = static_cast<ThreadControl*>(argument);
    t_debuggerThread = true;
    for (;;) {
        DebugLink_FlushReplies();
        if (qbServer* server = DebugLink().server.get()) server->Process();
        {
            std::lock_guard hold(control->termMutex);
            if (control->stop) return;
        }
        std::this_thread::sleep_for(kPollInterval);
    }
}

}  // namespace

void Debug_StartThread() {
    Profiler::SetPaused(true);
    DebugLinkState& link = DebugLink();
    if (link.thread) return;
    g_control = new ThreadControl;
    link.thread = new CThread;
    if (!link.thread->Start(Body, g_control, "Debugger Thread", 1)) {
        delete link.thread;
        link.thread = nullptr;
        delete g_control;
        g_control = nullptr;
    }
}

void Debug_StopThread() {
    Profiler::SetPaused(false);
    DebugLinkState& link = DebugLink();
    if (!link.thread) return;
    {
        std::lock_guard hold(g_control->termMutex);
        g_control->stop = true;
    }
    link.thread->Join();
    delete link.thread;
    link.thread = nullptr;
    delete g_control;
    g_control = nullptr;
}

bool Debug_ThreadRunning() { return DebugLink().thread != nullptr; }
bool DebugLink_OnDebuggerThread() { return t_debuggerThread; }
