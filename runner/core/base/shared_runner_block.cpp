/*
 * Gives successive runner processes one record in shared memory, passed on as an inherited
 * descriptor whose number travels in an environment variable. Init either maps the descriptor
 * named there and waits for the old runner to let go, or creates a sealed memfd of its own. If
 * creation fails, the record is a private copy in this process, so readers still have a block but
 * nothing can be handed over. The accessors work on whichever block is current, so Init must come
 * before them.
 */
#include "runner/core/base/shared_runner_block.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <thread>

#include "runner/core/base/console.h"
#include "runner/core/core_state.h"

// Two processes read the same bytes through this struct, so a moved field would make one misread
// what the other wrote.
static_assert(offsetof(SharedRunnerBlock, outerWidth) == 8);
static_assert(offsetof(SharedRunnerBlock, windowX) == 16);
static_assert(offsetof(SharedRunnerBlock, windowedWidth) == 24);
static_assert(offsetof(SharedRunnerBlock, windowStyle) == 32);
static_assert(offsetof(SharedRunnerBlock, normalStyle) == 44);
static_assert(offsetof(SharedRunnerBlock, minWidth) == 48);
static_assert(offsetof(SharedRunnerBlock, maxHeight) == 60);
static_assert(offsetof(SharedRunnerBlock, windowHasFocus) == 64);
static_assert(offsetof(SharedRunnerBlock, borderlessFullscreen) == 67);
static_assert(offsetof(SharedRunnerBlock, mainWindow) == 72);
static_assert(offsetof(SharedRunnerBlock, nextRunnerThread) == 80);
static_assert(offsetof(SharedRunnerBlock, presentFlag) == 84);
static_assert(offsetof(SharedRunnerBlock, shownWindowCount) == 88);
static_assert(offsetof(SharedRunnerBlock, placement) == 92);

namespace {
SharedBlockState& Shared() { return Core_State().sharedBlock; }

constexpr size_t kBlockSize = sizeof(SharedRunnerBlock);

// Flushes the stdio streams by hand because _Exit skips that, along with atexit handlers and
// static destructors.
void DefaultExit(int code) {
    std::fflush(nullptr);
    std::_Exit(code);
}

// Falls back to the private copy, so the block pointer does not dangle after the unmap; this also
// makes a repeated Init start afresh.
void Release() {
    if (Shared().mapped) ::munmap(Shared().block, kBlockSize);
    if (Shared().handle >= 0) ::close(Shared().handle);
    Shared().block = &Shared().privateCopy;
    Shared().handle = -1;
    Shared().mapped = Shared().inherited = false;
}

void* MapShared(int fd) {
    void* p = ::mmap(nullptr, kBlockSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    return p == MAP_FAILED ? nullptr : p;
}

// A handle names our block only when it is a memfd sealed against shrinking and large enough: a
// stale number may name any descriptor, and mapping a short or foreign file would fault or write
// into it.
int CheckInheritedHandle(const char* text, int* fd) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%s", text);
    char* end = nullptr;
    // strtoull reports overflow only through errno and does not clear it on success, so an old
    // value would look like a failure.
    errno = 0;
    const unsigned long long value = std::strtoull(buffer, &end, 16);
    // The whole text must be hexadecimal and fit an int: "2A" gives descriptor 42, while "2Ax" or
    // an empty text is refused.
    if (buffer[0] == '\0' || *end != '\0' || errno != 0 || value > 0x7FFFFFFF) return EBADF;
    *fd = static_cast<int>(value);
    const int seals = ::fcntl(*fd, F_GET_SEALS);
    if (seals < 0) return errno;
    struct stat st;
    if (::fstat(*fd, &st) != 0) return errno;
    // The shrink seal is what keeps the size test true after this check; without it the file could
    // be cut and later accesses would fault.
    if (!(seals & F_SEAL_SHRINK) || st.st_size < static_cast<off_t>(kBlockSize)) return EINVAL;
    return 0;
}

// The old runner lets the new one go by writing its process id (its main thread's id) into the
// block once it has finished writing the record. A parent that dies first releases it too.
void WaitUntilReleased() {
    const pid_t self = ::getpid();
    // Read once as the reference: when the parent dies this process gets another parent, getppid
    // changes and the wait ends.
    const pid_t parent = ::getppid();
    while (SharedRunnerBlock_NextRunner() != static_cast<uint32_t>(self) && ::getppid() == parent)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

bool MapInherited(const char* text) {
    int fd = -1;
    int error = CheckInheritedHandle(text, &fd);
    void* p = nullptr;
    if (error == 0 && !(p = MapShared(fd))) error = errno;
    if (error != 0) {
        Console_Printf("Unable to map inherited SharedRunnerBlock (error %u)!\n", static_cast<unsigned>(error));
        // The default exit does not return, but an installed hook may; the false result then makes
        // Init create a new block.
        SharedRunnerBlock_ExitProcess(1);
        return false;
    }
    // The block must be in place before the wait below, which polls nextRunnerThread through it.
    // The record is only cast, not constructed, since that would wipe what the old runner left.
    Shared().block = static_cast<SharedRunnerBlock*>(p);
    Shared().handle = fd;
    Shared().mapped = Shared().inherited = true;
    // Dropped once used, so that processes started later do not inherit a number that was not
    // published for them.
    SharedRunnerBlock_ClearHandle();
    WaitUntilReleased();
    return true;
}

void CreateNew() {
    // Reset first, so every failure below leaves a default record in use.
    Shared().privateCopy = SharedRunnerBlock{};
    // No close-on-exec: the next runner inherits the descriptor.
    const int fd = ::memfd_create("SharedRunnerBlock", MFD_ALLOW_SEALING);
    // The size must be set before sealing, as the grow seal would forbid it. The last seal keeps
    // the others from being changed, and the next runner refuses a descriptor without the shrink
    // seal.
    if (fd < 0 || ::ftruncate(fd, kBlockSize) != 0 ||
        ::fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL) != 0) {
        Console_Printf("Unable to create file mapping for SharedRunnerBlock (error %u), game_change() will be "
                       "unavailable\n",
                       static_cast<unsigned>(errno));
        // Closed only after the message, because close may overwrite errno.
        if (fd >= 0) ::close(fd);
        return;
    }
    void* p = MapShared(fd);
    if (!p) {
        Console_Printf("Unable to map SharedRunnerBlock (error %u), game_change() will be unavailable\n",
                       static_cast<unsigned>(errno));
        ::close(fd);
        return;
    }
    // Constructed in place, so the mapping starts with the struct's default values.
    Shared().block = new (p) SharedRunnerBlock();
    Shared().handle = fd;
    Shared().mapped = true;
}
}  // namespace

void SharedRunnerBlock_Init() {
    Release();
    if (const char* text = std::getenv(kRunnerBlockVariable)) {
        if (MapInherited(text)) return;
    }
    CreateNew();
}

// Call it before starting the next runner, which takes its environment from this one. The number
// is written in hexadecimal to match the parser: descriptor 10 becomes "A". Without a mapping
// there is nothing to pass and the variable is left alone.
void SharedRunnerBlock_PublishHandle() {
    if (!Shared().mapped) return;
    char text[32];
    std::snprintf(text, sizeof text, "%llX", static_cast<unsigned long long>(Shared().handle));
    ::setenv(kRunnerBlockVariable, text, 1);
}

void SharedRunnerBlock_ClearHandle() { ::unsetenv(kRunnerBlockVariable); }

SharedRunnerBlock* Runner_SharedBlock() { return Shared().block; }
bool SharedRunnerBlock_IsMapped() { return Shared().mapped; }
bool SharedRunnerBlock_IsInherited() { return Shared().inherited; }
int SharedRunnerBlock_Handle() { return Shared().mapped ? Shared().handle : -1; }
// Also true when creation failed and the private copy is in use.
bool Runner_IsFirstOfChain() { return !Shared().inherited; }

// The fields are plain integers, so atomic_ref supplies the atomic access that two processes
// sharing the memory need; a plain increment could lose a count.
int32_t SharedRunnerBlock_HandOverCount() {
    return std::atomic_ref<int32_t>(Shared().block->shownWindowCount).load();
}
void SharedRunnerBlock_CountShownWindow() { std::atomic_ref<int32_t>(Shared().block->shownWindowCount).fetch_add(1); }
uint32_t SharedRunnerBlock_NextRunner() { return std::atomic_ref<uint32_t>(Shared().block->nextRunnerThread).load(); }
void SharedRunnerBlock_SetNextRunner(uint32_t processId) {
    std::atomic_ref<uint32_t>(Shared().block->nextRunnerThread).store(processId);
}

// Null restores the default exit. The returned hook is never null, so a caller can chain to it or
// put it back later.
ProcessExitHook SharedRunnerBlock_SetExitHook(ProcessExitHook hook) {
    ProcessExitHook& exit = Shared().exit;
    const ProcessExitHook previous = exit ? exit : DefaultExit;
    exit = hook;
    return previous;
}

void SharedRunnerBlock_ExitProcess(int code) { (Shared().exit ? Shared().exit : DefaultExit)(code); }
