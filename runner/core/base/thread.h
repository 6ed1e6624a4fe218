#pragma once
// The runner's own threads (collector, job workers, debugger, audio): a small wrapper over
// std::thread with a recursive wait lock, a condition to sleep on, and a stop flag.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <thread>

#include "runner/core/memory_manager.h"
#include "runner/core/mutex.h"

class CThread : public ManagedAlloc {
public:
    using Function = void (*)(void* argument);

    // passSelf: the function receives this CThread rather than the user data.
    explicit CThread(bool passSelf = false);
    ~CThread();
    CThread(const CThread&) = delete;
    CThread& operator=(const CThread&) = delete;

    // Priority 0 below normal, 1 normal, 2 time critical, other values the default; raising it needs
    // privileges, so a refusal is ignored. The name is cut to the 15 characters the system keeps.
    bool Start(Function function, void* userData, const char* name, int priority);
    void Join();
    // Releases the OS thread; a thread still running is detached.
    void Close();

    // The wait lock (recursive, nesting counted).
    void Lock();
    void Unlock();
    // Sleeps until Signal or until timeoutUs passes (negative: no time-out): 0 woken, 1 timed out,
    // -1 error. The wait lock is released entirely on return, however often the caller held it.
    int Wait(int64_t timeoutUs);
    // Wakes the thread if it sleeps in Wait.
    void Signal();
    // Sets the stop flag, then wakes the thread so it sees the flag.
    void RequestStop();
    bool StopRequested();

    bool IsRunning() const { return m_running.load(); }
    bool IsWaiting() const { return m_waiting.load(); }
    void* GetUserData() const { return m_userData; }
    uint32_t GetError() const { return m_error; }

private:
    static void Entry(CThread* self, int priority);

    std::thread m_handle;                // joinable while started and not yet joined
    uint32_t m_error = 0;                // the system error code when Start failed; 0: none
    std::atomic<bool> m_waiting{false};  // the thread sleeps in Wait
    std::atomic<bool> m_running{false};  // between Start and the function's return
    bool m_stop = false;                 // guarded by m_termMutex
    Mutex m_termMutex{"TermMutex"};  // guards m_stop
    bool m_passSelf;                // the function gets this CThread rather than the user data
    void* m_userData = nullptr;     // the caller's, passed to the function unless m_passSelf
    Function m_function = nullptr;  // the thread body
    char m_name[16] = {};           // the system thread name (15 characters and the terminator)

    // The wait record lives as long as the thread object, so the thread may wait before Start returns.
    Mutex m_waitLock;
    std::condition_variable_any m_condition;  // Signal wakes Wait through it
    // times the wait lock is held by its thread, so Wait can release it fully
    std::atomic<int32_t> m_nesting{0};
};

// The cores this process may run on (its CPU affinity), at least 1.
uint32_t Thread_HardwareConcurrency();
void Thread_Sleep(uint32_t ms);
// True on the thread that ran the process's static initialisation (the main thread).
bool Thread_IsMainThread();
