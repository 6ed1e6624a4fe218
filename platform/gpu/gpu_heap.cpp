// The heap made ready for the driver's storage: worker threads fault in the blocks the main thread
// queues; they live as long as the process and sleep on the queue.
#include "platform/gpu/gpu_heap.h"

#include <malloc.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <shared_mutex>
#include <thread>
#include <utility>
#include <vector>

#include "platform/cpu/cores.h"

namespace {

constexpr size_t kPage = 4096;
constexpr size_t kLargePage = size_t(2) << 20;
// The mmap threshold set here: a larger block would be a mapping of its own, as would the driver's.
constexpr size_t kLargest = size_t(32) << 20;

std::atomic<bool> g_kept{false};

// A sanitizer's allocator stands in for the C library's: it keeps freed memory out of use for a while,
// and reports a write to it.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// Background threads run below the game's threads and the driver's rasterisers: a frame that waits
// for those then is not stretched by faulting and giving back memory that can wait.
void RunInBackground() { (void)setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 10); }

// The large-page part of [begin, end): the part the kernel can map with large pages.
std::pair<uintptr_t, uintptr_t> LargePart(uintptr_t begin, uintptr_t end) {
    return {(begin + kLargePage - 1) & ~uintptr_t(kLargePage - 1), end & ~uintptr_t(kLargePage - 1)};
}

// The end of the large page holding at, or end if that comes first.
uintptr_t StepEnd(uintptr_t at, uintptr_t end) { return std::min(end, (at + kLargePage) & ~uintptr_t(kLargePage - 1)); }

// Faults in each page of [begin, end) for writing, from user space, leaving every byte as it was: an
// atomic exchange of 0 for 0 is a write to the processor (a fault maps the page in for writing, not
// the shared zero page) and changes nothing, even where another thread writes the byte meanwhile. A
// fault takes only the lock of the mapping it lands in. The kernel's own population
// (MADV_POPULATE_WRITE) holds the process's memory-map lock for the whole range, and these threads,
// below the game's priority, lost their processor on a loaded machine in the middle of a large page:
// every mmap, mprotect and brk of the game's thread (the driver's shader compiler maps its code) then
// waited for them, up to 100 ms before a frame.
void Touch(uintptr_t begin, uintptr_t end) {
    for (uintptr_t at = begin; at < end; at = (at + kPage) & ~uintptr_t(kPage - 1)) {
        char expected = 0;
        __atomic_compare_exchange_n(reinterpret_cast<char*>(at), &expected, char(0), false, __ATOMIC_RELAXED,
                                    __ATOMIC_RELAXED);
    }
}

// Faults in the blocks the game's thread queues, with large pages: mapping them ahead leaves the
// thread that writes them nothing to fault. A block is cut into large pages shared out among the
// workers: one worker faulting a page group's blocks in turn was slower than the decoders that
// fill them (the kernel clears each page, and on a virtual machine the host maps it in first).
class Faulter {
public:
    // Asking for large pages changes the memory map, which waits for the faults under way in the
    // mapping it splits, holding the map's lock meanwhile: so on the calling thread, before any
    // worker faults a page of the blocks.
    void Queue(const std::vector<std::pair<uintptr_t, uintptr_t>>& ranges) {
        for (const auto& [begin, end] : ranges) {
            const auto [largeBegin, largeEnd] = LargePart(begin, end);
            if (largeEnd > largeBegin) madvise(reinterpret_cast<void*>(largeBegin), largeEnd - largeBegin, MADV_HUGEPAGE);
        }
        std::lock_guard<std::mutex> hold(lock_);
        for (const auto& [begin, end] : ranges)
            for (uintptr_t at = begin; at < end; at = StepEnd(at, end)) queue_.push_back({at, StepEnd(at, end)});
        if (!started_) {
            started_ = true;
            for (int i = 0; i < Workers(); ++i) std::thread([this] { Work(); }).detach();
        }
        wake_.notify_all();
    }
    int Pending() {
        std::lock_guard<std::mutex> hold(lock_);
        return int(queue_.size()) + busy_;
    }

private:
    // One per core the process may run on but the game's own, up to 8 (past that the memory, not
    // the processor, is what they wait for). On two cores a second worker slowed the decoders it
    // works for.
    static int Workers() { return std::clamp(Cpu_CoresAllowed() - 1, 1, 8); }

    void Work() {
        RunInBackground();
        std::unique_lock<std::mutex> hold(lock_);
        for (;;) {
            wake_.wait(hold, [&] { return !queue_.empty(); });
            const auto [begin, end] = queue_.front();
            queue_.pop_front();
            ++busy_;
            hold.unlock();
            Touch(begin, end);
            hold.lock();
            --busy_;
        }
    }

    std::mutex lock_;
    std::condition_variable wake_;
    std::deque<std::pair<uintptr_t, uintptr_t>> queue_;  // a large page (or less) each
    int busy_ = 0;
    bool started_ = false;
};

// Never destroyed: the detached worker may sleep on its lock while the process exits.
Faulter& TheFaulter() {
    static Faulter* faulter = new Faulter;
    return *faulter;
}

}  // namespace

void GpuHeap_KeepLargeBlocks() {
    if (g_kept.exchange(true)) return;
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    // One heap for every thread: the C library gives back the free top of no heap but the first, so
    // storage a worker made at another heap's top stayed resident once freed (up to 16 MiB more at
    // the kitchen, in some runs only). Each thread with a heap of its own held some 40 MiB more.
    mallopt(M_ARENA_MAX, 1);
}

void GpuHeap_Warm(size_t bytes) {
    if (bytes == 0 || !g_kept.load() || kSanitized) return;
    std::vector<void*> blocks;
    for (size_t left = bytes; left > 0;) {
        const size_t n = std::min(left, kLargest / 2);
        void* p = std::malloc(n);
        if (!p) break;
        blocks.push_back(p);
        left -= n;
    }
    // Freed at once, the blocks join the heap's free memory (its top when they grew it), which the
    // thread's next allocations are carved from; their addresses stay valid to fault in.
    std::vector<std::pair<uintptr_t, uintptr_t>> ranges;
    for (void* p : blocks) {
        const auto at = reinterpret_cast<uintptr_t>(p);
        ranges.emplace_back(at, at + malloc_usable_size(p));
    }
    for (void* p : blocks) std::free(p);
    if (!ranges.empty()) TheFaulter().Queue(std::move(ranges));
}

namespace {
// Maps in a block of `size` bytes as the driver will ask for it (`alignment` 0: plain malloc).
void ReadyBlock(size_t size, size_t alignment) {
    if (size > kLargest || !g_kept.load()) return;
    void* p = nullptr;
    if (alignment == 0) p = std::malloc(size);
    else if (posix_memalign(&p, alignment, size) != 0) p = nullptr;
    if (!p) return;
    const auto at = reinterpret_cast<uintptr_t>(p);
    const auto [largeBegin, largeEnd] = LargePart(at, at + size);
    if (largeEnd > largeBegin) madvise(reinterpret_cast<void*>(largeBegin), largeEnd - largeBegin, MADV_HUGEPAGE);
    // A write to each page faults it in (one fault per large page) and leaves the driver, which
    // clears the storage while it holds the share group's texture lock, nothing to pay: a page the
    // kernel mapped in ahead still cost its first write several times the write (a virtual machine's
    // host maps it in only then). Written from here, not mapped in by the kernel: see Touch.
    for (uintptr_t page = (at + kPage - 1) & ~uintptr_t(kPage - 1); page < at + size; page += kPage)
        *reinterpret_cast<volatile char*>(page) = 0;
    std::free(p);
}
}  // namespace

void GpuHeap_Ready(size_t bytes) {
    // The driver asks for a little more than the pixels (row and height alignment, its own
    // alignment): a block with room to spare is the one its request is carved from. Storage smaller
    // than that room takes the driver fewer page writes than the block would (a 1 x 1 texture made
    // in a room's first frame wrote 64 pages given back since, a millisecond in a virtual machine).
    constexpr size_t kSpare = size_t(256) << 10;
    if (bytes < kSpare) return;
    ReadyBlock(bytes + bytes / 16 + kSpare, 0);
}

void GpuHeap_ReadyTexture(int width, int height, int bytesPerPixel) {
    if (width <= 0 || height <= 0 || bytesPerPixel <= 0) return;
    // The software driver's storage of one level: rows of whole 4-pixel blocks padded to a 64-byte
    // line, whole 4-row blocks, 64-byte aligned. Asked for the same way, the block is the free chunk
    // the heap will hand the driver; a block a fixed share larger was not, whenever a freed chunk
    // fitted the driver's size but not its own, and it then stayed resident unused beside the
    // storage while the driver faulted that chunk in. An aligned request takes a chunk with room for
    // the alignment, which the block freed must still have: a few hundred bytes more.
    const auto up = [](size_t v, size_t to) { return (v + to - 1) / to * to; };
    const size_t row = up(up(size_t(width), 4) * size_t(bytesPerPixel), 64);
    ReadyBlock(row * up(size_t(height), 4) + 256, 64);
}

namespace {
std::atomic<bool> g_giveBack{false};  // asked for and not yet done
// Shared by the ready holds, tried by the give-back.
std::shared_mutex& ReadyLock() {
    static std::shared_mutex* lock = new std::shared_mutex;  // a detached worker may hold it at exit
    return *lock;
}
}  // namespace

GpuHeapReadyHold::GpuHeapReadyHold() { ReadyLock().lock_shared(); }
GpuHeapReadyHold::~GpuHeapReadyHold() { ReadyLock().unlock_shared(); }

void GpuHeap_GiveBackFree() { g_giveBack.store(true); }

void GpuHeap_GiveBackAsked() {
    if (!g_giveBack.load(std::memory_order_relaxed)) return;
    std::unique_lock<std::shared_mutex> hold(ReadyLock(), std::try_to_lock);
    if (!hold.owns_lock()) return;
    // Cleared first: memory freed while the trim runs is given back by the next one asked for.
    g_giveBack.store(false);
    malloc_trim(0);
}

void GpuHeap_PrefaultForWrite(void* p, size_t n) {
    if (!p || n == 0) return;
    // Faulted in by the thread that writes it, a buffer gains nothing from large pages (and they
    // may cost the kernel a compaction): small pages.
    const auto at = reinterpret_cast<uintptr_t>(p);
    Touch(at, at + n);
}

int GpuHeap_Pending() { return TheFaulter().Pending(); }
bool GpuHeap_GivingBack() { return g_giveBack.load(); }
