// The Debugger Thread: while a modal dialog blocks the main thread, it polls the debug server every
// 16 milliseconds so the debugger is still answered. Of the main thread's locks it takes only
// "SocketMutex" (the socket layer's own); its stop flag has a lock of its own ("TermMutex"). What a
// debugger reads or sends may reach the game's buffer table and data structures, whose locks game
// code that opened the dialog holds already: the main thread holds them for the thread's whole life
// and the thread borrows them (Mutex::Borrow), so it never waits on them and the main thread's join
// at the dialog's end cannot wait on it. "HttpMutex" is lent only when the main thread holds it
// already (a dialog opened by an asynchronous event): taking it for every dialog would stall the
// request threads that list their transfers under it.
#include <chrono>
#include <mutex>
#include <thread>

#include "runner/core/async/http_request.h"
#include "runner/core/base/thread.h"
#include "runner/core/buffers/buffer_table.h"
#include "runner/core/debug/profiler.h"
#include "runner/core/ds/ds_mutex.h"
#include "runner/debug/link/debug_link.h"
#include "runner/debug/link/debug_link_state.h"
#include "runner/core/core_state.h"

namespace {

constexpr auto kPollInterval = std::chrono::milliseconds(16);

// The locks are given back however the body ends.
struct Borrowed {
    explicit Borrowed(bool http) : http_(http) {
        Core_State().bufferMutex.Borrow();
        DsMutex_Borrow();
        if (http_) HttpMutex().Borrow();
    }
    ~Borrowed() {
        if (http_) HttpMutex().Return();
        DsMutex_Return();
        Core_State().bufferMutex.Return();
    }
    Borrowed(const Borrowed&) = delete;
    Borrowed& operator=(const Borrowed&) = delete;

private:
    const bool http_;  // "HttpMutex" was lent too (the main thread held it)
};

void Body(void*) {
    DebugLinkState& link = DebugLink();
    link.threadId.store(std::this_thread::get_id(), std::memory_order_relaxed);
    const Borrowed locks(link.httpLent);
    for (;;) {
        DebugLink_FlushReplies();
        DebugLink_Poll();
        {
            std::lock_guard hold(link.termMutex);
            if (link.threadStop) return;
        }
        std::this_thread::sleep_for(kPollInterval);
    }
}

}  // namespace

void Debug_StartThread() {
    Profiler::SetPaused(true);
    DebugLinkState& link = DebugLink();
    if (link.thread) return;
    Core_State().bufferMutex.lock();
    DsMutex_Lock(0);
    link.threadStop = false;
    // The main thread's hold outlasts the thread: it is inside that scope until the dialog returns.
    link.httpLent = HttpMutex().HeldHere();
    link.thread = new CThread;
    if (!link.thread->Start(Body, nullptr, "Debugger Thread", 1)) {
        delete link.thread;
        link.thread = nullptr;
        DsMutex_Unlock(0);
        Core_State().bufferMutex.unlock();
    }
}

void Debug_StopThread() {
    DebugLinkState& link = DebugLink();
    if (link.thread) {
        {
            std::lock_guard hold(link.termMutex);
            link.threadStop = true;
        }
        link.thread->Join();
        delete link.thread;
        link.thread = nullptr;
        link.threadId.store(std::thread::id(), std::memory_order_relaxed);
        DsMutex_Unlock(0);
        Core_State().bufferMutex.unlock();
    }
    // After the join: a debugger leaving in the thread's last poll resumes the profiler there too.
    Profiler::SetPaused(false);
}

bool Debug_ThreadRunning() { return DebugLink().thread != nullptr; }
// Only the thread itself can find its own id there.
bool DebugLink_OnDebuggerThread() {
    return DebugLink().threadId.load(std::memory_order_relaxed) == std::this_thread::get_id();
}
