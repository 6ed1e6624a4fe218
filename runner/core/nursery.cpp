/*
 * Hands out short-lived memory by moving a pointer through one block, and chains extra chunks when
 * a frame needs more. Each chunk raises the target size, and Reset frees the chain and regrows the
 * main block to that target, so later frames of similar size fit without chunks.
 */
#include "runner/core/nursery.h"

#include <mutex>

#include "runner/core/memory_manager.h"
#include "runner/core/mutex.h"

Nursery::~Nursery() {
    FreeOverflow();
    VH_FREE(m_main);
}

void* Nursery::Alloc(int n) {
    if (n < 0) return nullptr;
    // Every allocation keeps the next one 8-byte aligned (values and pointers live here).
    if (n > INT32_MAX - 7) return nullptr;
    n = (n + 7) & ~7;
    if (m_remaining < n) {
        // With a target of 1000, a 16-byte request takes a 1500-byte chunk and a 4000-byte one
        // takes 6000. The 64-bit arithmetic lets the size be checked before it is narrowed to int.
        int64_t size = int64_t(m_target) * 3 / 2;
        if (size < n) size = int64_t(n) * 3 / 2;
        if (size > INT32_MAX) return nullptr;
        auto* chunk = static_cast<uint8_t*>(VH_ALLOC(uint64_t(size) + 8));
        if (!chunk) return nullptr;
        m_target = static_cast<int>(size);
        *reinterpret_cast<void**>(chunk) = m_overflow;
        m_overflow = chunk;
        m_bump = chunk + 8;
        m_remaining = static_cast<int>(size);  // the new chunk's room, not what was left before
    }
    void* p = m_bump;
    m_bump += n;
    m_remaining -= n;
    m_latest = p;
    return p;
}

void Nursery::Release(void* p) {
    if (!p || p != m_latest) return;
    auto* at = static_cast<uint8_t*>(p);
    // The distance to m_bump is the rounded size, so a 13-byte request gives back 16.
    m_remaining += static_cast<int>(m_bump - at);
    m_bump = at;
    m_latest = nullptr;
}

void Nursery::FreeOverflow() {
    while (m_overflow) {
        void* next = *static_cast<void**>(m_overflow);
        VH_FREE(m_overflow);
        m_overflow = next;
    }
}

void Nursery::Reset() {
    FreeOverflow();
    if (m_target != m_mainSize) {
        m_main = static_cast<uint8_t*>(VH_REALLOC(m_main, uint64_t(m_target)));
        m_mainSize = m_main ? m_target : 0;
    }
    // Rewinding follows the resize because the block may have moved.
    m_bump = m_main;
    m_remaining = m_mainSize;
    m_latest = nullptr;
}

namespace {
Mutex& NurseryMutex() {
    static Mutex m("NurseryMutex");
    return m;
}
Nursery& Global() {
    static Nursery n;
    return n;
}
}  // namespace

void* Nursery_Alloc(int n) {
    std::lock_guard<Mutex> hold(NurseryMutex());
    return Global().Alloc(n);
}

void Nursery_Release(void* p) {
    std::lock_guard<Mutex> hold(NurseryMutex());
    Global().Release(p);
}

void Nursery_Reset() {
    std::lock_guard<Mutex> hold(NurseryMutex());
    Global().Reset();
}
