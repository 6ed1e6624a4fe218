#pragma once
// Size-class pool: chunks carved into fixed elements, given back onto a LIFO free list. Pools only
// grow. A new chunk is carved as elements are asked for (highest first), not all at once: its pages
// are touched only as its elements come into use, so a pool's first chunk costs no page faults for
// elements a run never needs.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "runner/core/chunk_registry.h"
#include "runner/core/memory_manager.h"

class CBucketBase {
public:
    // Stops the program when an element on the free list lies in none of the pool's chunks.
    virtual void VerifyFreeList() = 0;
    // The element size of the pool.
    virtual int ElementSize() = 0;
    // Takes p back; a registered pool always accepts, a private one only its own elements.
    virtual bool FreeIfOwned(void* p) = 0;
    // Takes back count elements chained through their first word, head to tail, under one hold of
    // the lock (registered pools: the registry found them in this pool's chunks).
    virtual void FreeChain(void* head, void* tail, uint32_t count) = 0;

protected:
    ~CBucketBase() = default;
};

template <int ElemSize, int ChunkBytes, bool Registered>
class CBucket final : public CBucketBase {
    static_assert(ElemSize >= 8 && (ElemSize & (ElemSize - 1)) == 0, "element size is a power of two");

public:
    static constexpr uint64_t kChunkAlloc = uint64_t(ChunkBytes) + 16 + ElemSize;
    static constexpr int kPerChunk = ChunkBytes / ElemSize - 1;

    // Pops an element (the free list's first, else the newest chunk's next uncarved one, growing by
    // one chunk when both are empty), cleared when zeroFill.
    void* Alloc(bool zeroFill) {
        std::lock_guard<std::mutex> hold(m_lock);
        if (!m_free && m_uncarved == 0 && !Grow()) return nullptr;
        void* p;
        if (m_free) {
            p = m_free;
            m_free = *static_cast<void**>(p);
        } else {
            p = reinterpret_cast<void*>(m_carve);
            m_carve -= ElemSize;
            --m_uncarved;
        }
        --m_freeCount;
        ++m_inUse;
        if (zeroFill) std::memset(p, 0, ElemSize);
        return p;
    }

    bool FreeIfOwned(void* p) override {
        std::lock_guard<std::mutex> hold(m_lock);
        if (!Registered && !OwnsLocked(p)) return false;
        *static_cast<void**>(p) = m_free;
        m_free = p;
        ++m_freeCount;
        --m_inUse;
        return true;
    }

    void FreeChain(void* head, void* tail, uint32_t count) override {
        std::lock_guard<std::mutex> hold(m_lock);
        *static_cast<void**>(tail) = m_free;
        m_free = head;
        m_freeCount += count;
        m_inUse -= count;
    }

    int ElementSize() override { return ElemSize; }

    void VerifyFreeList() override {
        std::lock_guard<std::mutex> hold(m_lock);
        for (void* e = m_free; e; e = *static_cast<void**>(e))
            if (!OwnsLocked(e)) std::abort();
    }

    uint64_t FreeBytes() {
        std::lock_guard<std::mutex> hold(m_lock);
        return uint64_t(m_freeCount) * ElemSize;
    }
    uint64_t InUseBytes() {
        std::lock_guard<std::mutex> hold(m_lock);
        return uint64_t(m_inUse) * ElemSize;
    }
    uint32_t InUse() {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_inUse;
    }

private:
    bool OwnsLocked(const void* p) const {
        auto a = reinterpret_cast<uintptr_t>(p);
        for (void* c = m_chunks; c; c = *static_cast<void**>(c)) {
            auto base = reinterpret_cast<uintptr_t>(c) + 16;
            if (a >= base && a < base + ChunkBytes) return true;
        }
        return false;
    }

    // Only when the free list and the carving are both empty. The chunk is neither cleared nor
    // filled: an element is written when it is carved (cleared then when asked).
    bool Grow() {
        auto* chunk = static_cast<uint8_t*>(MemoryManager::Alloc(kChunkAlloc, __FILE__, __LINE__, false));
        if (!chunk) return false;
        *reinterpret_cast<void**>(chunk) = m_chunks;
        m_chunks = chunk;
        const uintptr_t first = (reinterpret_cast<uintptr_t>(chunk) + 16 + ElemSize) & ~uintptr_t(ElemSize - 1);
        m_carve = first + uintptr_t(kPerChunk - 1) * ElemSize;
        m_uncarved = kPerChunk;
        m_freeCount += kPerChunk;
        if (Registered) {
            reinterpret_cast<CBucketBase**>(chunk)[1] = this;
            ChunkRegistry_Add(chunk, chunk + kChunkAlloc - 1);
        }
        return true;
    }

    void* m_chunks = nullptr;  // the chunks, linked through their first word; freed only with the bucket
    void* m_free = nullptr;    // returned elements, linked through their first word
    uintptr_t m_carve = 0;     // the newest chunk's next element to hand out, carving downwards
    uint32_t m_uncarved = 0;   // elements of the newest chunk not yet handed out
    uint32_t m_inUse = 0;      // elements handed out and not returned
    uint32_t m_freeCount = 0;  // elements available: on the free list or uncarved
    std::mutex m_lock;         // allocation and release may come from the collector thread
};
