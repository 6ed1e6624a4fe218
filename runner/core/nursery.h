#pragma once
// Frame-temporary memory: a bump allocator rewound once per frame by the frame loop, so a
// temporary is valid until the next reset. The Nursery_* functions drive the process-wide one
// under "NurseryMutex".
#include <cstdint>

class Nursery {
public:
    Nursery() = default;
    Nursery(const Nursery&) = delete;
    Nursery& operator=(const Nursery&) = delete;
    ~Nursery();

    // n bytes, 8-byte aligned (n is rounded up to a multiple of 8); when the chunk is short, a new
    // chunk of target x 3/2 (at least n x 3/2) is taken.
    void* Alloc(int n);
    // Gives back the most recent allocation; any other pointer is ignored.
    void Release(void* p);
    // Frees the overflow chunks, resizes the main buffer to the target size and rewinds.
    void Reset();

    uint8_t* MainBuffer() const { return m_main; }
    int MainSize() const { return m_mainSize; }
    int TargetSize() const { return m_target; }
    int Remaining() const { return m_remaining; }

private:
    void FreeOverflow();

    uint8_t* m_main = nullptr;  // the main block, reused each frame
    int m_mainSize = 0;  // bytes of m_main
    int m_target = 0;  // the size the main block takes at the next reset: grows by half when a frame overflows
    uint8_t* m_bump = nullptr;  // the next allocation's address
    int m_remaining = 0;  // bytes left after m_bump in the current block
    void* m_latest = nullptr;  // the last allocation, which Release may take back; null after a release
    void* m_overflow = nullptr;  // chunks linked through their first 8 bytes
};

// The process-wide nursery: n bytes (null for a negative n).
void* Nursery_Alloc(int n);
void Nursery_Release(void* p);
// Called once per frame by the frame loop.
void Nursery_Reset();
