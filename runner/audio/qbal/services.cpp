// Installing the service tables, the last-error text, the clock and the check after AL-style calls.
#include <chrono>
#include <cstdarg>
#include <cstdio>

#include "runner/audio/qbal/al.h"
#include "runner/audio/qbal/default_services.h"
#include "runner/audio/qbal/qbal_internal.h"
#include "runner/audio/qbal/qbal_state.h"

namespace qbal {

// The tables are allocated once and never deleted, so code running during static destruction can
// still allocate, log or lock through them. They start out as the defaults, so no setter has to be
// called first.
ServiceTables& Services() {
    static auto* tables =
        new ServiceTables{kDefaultAllocator, kDefaultFiles, kDefaultLogger, kDefaultMutexes, kDefaultThreads};
    return *tables;
}

namespace {

// A table is taken whole or not at all.
template <class T, class... F>
int Install(T& target, const T* table, const T& defaults, const char* message, F T::*... entries) {
    // A null table puts the defaults back, which undoes an earlier install.
    if (!table) {
        target = defaults;
        return QBAL_OK;
    }
    // The fold tests each listed entry before anything is written, so a refused table leaves the
    // one in use untouched. The message goes through "%s" so that it is not read as a format.
    if (((table->*entries == nullptr) || ...)) return Fail(QBAL_NULL_ARGUMENT, "%s", message);
    target = *table;
    return QBAL_OK;
}
}  // namespace

int Fail(int code, const char* format, ...) {
    va_list args;
    auto& text = Qbal_State().lastError;
    va_start(args, format);
    // Longer text is cut to fit the buffer and still ends in a null. The code comes back
    // unchanged, so a caller can set the text and return in one statement.
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return code;
}

int CheckError(const char* step, const char* file, const char* function, int line) {
    int code = qbalGetError();
    if (code != AL_NO_ERROR) {
        QBAL_LOG(2, "OpenAL Error: %d (%s)\n    After: %s\n    In file: %s\n    In function: %s\n    On line: %d\n",
                 code, qbalErrorText(code), step, file, function, line);
    }
    return code;
}

void* Alloc(size_t size) {
    void* p = Services().alloc.allocate(size);
    if (!p) throw std::bad_alloc();
    return p;
}
void Free(void* block) {
    // Null stops here, so the installed free function is not handed one by this path.
    if (block) Services().alloc.free(block);
}

int64_t NowNs() {
    QbalClock& clock = Qbal_State().clock;
    // The source is loaded once, so the pointer tested is the pointer called even if another
    // thread resets it meanwhile.
    if (ClockSource source = clock.source.load()) return source(clock.user.load());
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool ClockIsSteady() { return Qbal_State().clock.source.load() == nullptr; }

void SetClockSource(ClockSource source, void* user) {
    QbalClock& clock = Qbal_State().clock;
    // The user value goes in before the source, so a reader that finds the new source does not
    // pair it with the older user value.
    clock.user.store(user);
    clock.source.store(source);
}

}  // namespace qbal

using namespace qbal;

extern "C" {

int QBAL_SetAllocator(const QBAL_AllocatorFunctions* t) {
    using T = QBAL_AllocatorFunctions;
    return Install(Services().alloc, t, kDefaultAllocator, "Required allocator function was not supplied\n", &T::allocate,
                   &T::allocateAligned, &T::free);
}
int QBAL_SetFileSystem(const QBAL_FileSystemFunctions* t) {
    using T = QBAL_FileSystemFunctions;
    return Install(Services().files, t, kDefaultFiles, "Required filesystem function was not supplied\n", &T::open, &T::close,
                   &T::read, &T::seek, &T::tell);
}
int QBAL_SetLogger(const QBAL_LoggingFunctions* t) {
    return Install(Services().logger, t, kDefaultLogger, "Required logging function was not supplied\n",
                   &QBAL_LoggingFunctions::log);
}
int QBAL_SetMutexFunctions(const QBAL_MutexFunctions* t) {
    using T = QBAL_MutexFunctions;
    return Install(Services().mutexes, t, kDefaultMutexes, "Required mutex function was not supplied\n", &T::create,
                   &T::destroy, &T::lock, &T::unlock);
}
int QBAL_SetThreadFunctions(const QBAL_ThreadFunctions* t) {
    using T = QBAL_ThreadFunctions;
    return Install(Services().threads, t, kDefaultThreads, "Required thread function was not supplied\n", &T::start, &T::stop,
                   &T::sleep, &T::shouldStop);
}

// The pointer leads into the library state, so the next Fail overwrites the text; copy it to keep
// it.
const char* QBAL_GetLastError() { return Qbal_State().lastError; }

}  // extern "C"
