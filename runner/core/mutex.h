#pragma once
// The named lock every engine lock uses: recursive; the name is not stored.
#include <mutex>

class Mutex {
public:
    Mutex() = default;
    explicit Mutex(const char*) {}
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;
    ~Mutex() = default;
    // Same as the naming constructor, for members set up later.
    void Init(const char*) {}
    // Always true.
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

// "MemoryManagerMutex": made on first use (Create or the first Lock) and never destroyed.
void MemoryManagerMutex_Create();
void MemoryManagerMutex_Lock();
void MemoryManagerMutex_Unlock();
