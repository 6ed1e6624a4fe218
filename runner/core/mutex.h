#pragma once
// The named lock every engine lock uses: recursive; the name is not stored.
#include <atomic>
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
        lock();
        return true;
    }
    void Unlock() { unlock(); }
    // Standard lockable names so std::lock_guard and condition_variable_any work.
    void lock() {
        if (Borrowed()) return;
        m_lock.lock();
        Entered();
    }
    bool try_lock() {
        if (Borrowed()) return true;
        if (!m_lock.try_lock()) return false;
        Entered();
        return true;
    }
    void unlock() {
        if (Borrowed()) return;
        if (--m_depth == 0) m_owner.store(nullptr, std::memory_order_relaxed);
        m_lock.unlock();
    }
    // True when the calling thread has locked it itself (a borrower has not). Only the owner writes
    // its own mark, so a thread asking about itself gets a true answer without the lock.
    bool HeldHere() const { return m_owner.load(std::memory_order_relaxed) == ThisThread(); }

    // For a thread that the lock's holder starts and then waits for, holding still what the lock
    // guards: until Return, this thread's locking and unlocking pass at once, as if it held the lock
    // too. The holder must keep the lock until the borrower has returned it.
    void Borrow() { m_borrower.store(ThisThread(), std::memory_order_relaxed); }
    void Return() { m_borrower.store(nullptr, std::memory_order_relaxed); }

private:
    // The calling thread's mark: the address of its own copy of a thread-local. Only the borrowing
    // thread finds its own mark in m_borrower.
    static const void* ThisThread() {
        static thread_local const char mark = 0;
        return &mark;
    }
    bool Borrowed() const { return m_borrower.load(std::memory_order_relaxed) == ThisThread(); }
    void Entered() {
        if (m_depth++ == 0) m_owner.store(ThisThread(), std::memory_order_relaxed);
    }

    std::recursive_mutex m_lock;
    std::atomic<const void*> m_borrower{nullptr};  // constant-initialised, as locks at namespace scope must be
    std::atomic<const void*> m_owner{nullptr};     // the holder's mark while m_lock is held, else null
    int m_depth = 0;                               // the holder's nested locks; touched only under m_lock
};

// "MemoryManagerMutex": made on first use (Create or the first Lock) and never destroyed.
void MemoryManagerMutex_Create();
void MemoryManagerMutex_Lock();
void MemoryManagerMutex_Unlock();
