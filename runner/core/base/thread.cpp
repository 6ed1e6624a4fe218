#include "runner/core/base/thread.h"

#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <mutex>
#include <system_error>

#include "platform/cpu/cores.h"

namespace {
// Static initialisation runs on the main thread, before any engine thread exists.
const std::thread::id g_mainThreadId = std::this_thread::get_id();

void ApplyPriority(int priority) {
    int nice;
    switch (priority) {
        case 0: nice = 1; break;
        case 1: return;  // normal: the inherited default
        case 2: nice = -10; break;
        default: return;
    }
    // Best effort: lowering always works, raising needs privileges and may be refused.
    (void)setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), nice);
}
}  // namespace

CThread::CThread(bool passSelf) : m_passSelf(passSelf) {}

CThread::~CThread() { Close(); }

void CThread::Entry(CThread* self, int priority) {
    if (self->m_name[0]) pthread_setname_np(pthread_self(), self->m_name);
    ApplyPriority(priority);
    self->m_function(self->m_passSelf ? static_cast<void*>(self) : self->m_userData);
    self->m_running.store(false);
}

bool CThread::Start(Function function, void* userData, const char* name, int priority) {
    if (!function || m_handle.joinable()) return false;
    m_function = function;
    m_userData = userData;
    std::memset(m_name, 0, sizeof m_name);
    if (name) std::strncpy(m_name, name, sizeof m_name - 1);
    m_running.store(true);
    try {
        m_handle = std::thread(&CThread::Entry, this, priority);
    } catch (const std::system_error& e) {
        m_error = static_cast<uint32_t>(e.code().value());
        m_running.store(false);
        return false;
    }
    return true;
}

void CThread::Join() {
    if (m_handle.joinable() && m_handle.get_id() != std::this_thread::get_id()) m_handle.join();
}

void CThread::Close() {
    if (m_handle.joinable()) m_handle.detach();
}

void CThread::Lock() {
    m_waitLock.lock();
    m_nesting.fetch_add(1);
}

void CThread::Unlock() {
    m_nesting.fetch_sub(1);
    m_waitLock.unlock();
}

int CThread::Wait(int64_t timeoutUs) {
    Lock();
    // The condition releases the lock once, so it must be held exactly once while sleeping.
    while (m_nesting.load() > 1) Unlock();
    m_waiting.store(true);
    const auto woken = [this] { return !m_waiting.load(); };
    bool signalled = true;
    if (timeoutUs < 0)
        m_condition.wait(m_waitLock, woken);
    else
        signalled = m_condition.wait_for(m_waitLock, std::chrono::microseconds(timeoutUs), woken);
    m_waiting.store(false);
    Unlock();
    return signalled ? 0 : 1;
}

void CThread::Signal() {
    Lock();
    if (m_waiting.exchange(false)) m_condition.notify_all();
    Unlock();
}

void CThread::RequestStop() {
    {
        std::lock_guard<Mutex> guard(m_termMutex);
        m_stop = true;
    }
    // After the flag, so a thread woken here cannot miss it and go back to sleep.
    Signal();
}

bool CThread::StopRequested() {
    std::lock_guard<Mutex> guard(m_termMutex);
    return m_stop;
}

uint32_t Thread_HardwareConcurrency() { return uint32_t(Cpu_CoresAllowed()); }

void Thread_Sleep(uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

bool Thread_IsMainThread() { return std::this_thread::get_id() == g_mainThreadId; }
