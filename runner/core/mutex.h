#pragma once
// The named lock every engine lock uses: recursive, made on first use; the name is not stored.
#include <mutex>

class Mutex {
public:
    Mutex() = default;
    explicit Mutex(const char*) {}
    void Init(const char*) {}
    bool Lock() {
        m_lock.lock();
        return true;
    }
    void Unlock() { m_lock.unlock(); }
    // Standard lockable names so std::lock_guard and condition_variable_any work.
    void lock() { m_lock.lock(); }
    bool try_lock() { return m_lock.try_lock(); }
    void unlock() { m_lock.unlock(); }

private:
    std::recursive_mutex m_lock;
};
