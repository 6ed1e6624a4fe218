#include "runner/audio/video/ffmpeg_library.h"

#include <dlfcn.h>

#include <atomic>
#include <cstdarg>

#include "runner/core/base/console.h"

extern "C" {
#include <libavcodec/version.h>
#include <libavformat/version.h>
#include <libavutil/version.h>
#include <libswresample/version.h>
#include <libswscale/version.h>
}

namespace {

const FfmpegLibrary* g_log = nullptr;  // set before the callback is installed
std::atomic<void (*)()> g_loadHook{nullptr};  // Ffmpeg_SetLoadHook's

// In place of FFmpeg's own printer, which writes to standard error.
void LogToConsole(void* context, int level, const char* format, va_list args) {
    if (level > g_log->av_log_get_level()) return;
    static thread_local int printPrefix = 1;  // a line's prefix comes before its first piece only
    char line[1024];
    g_log->av_log_format_line2(context, level, format, args, line, sizeof line, &printPrefix);
    if (line[0]) Console_Printf("%s", line);
}

#define VH_FFMPEG_SONAME(library, MAJOR) "lib" #library ".so." AV_STRINGIFY(MAJOR)

struct Loaded {
    FfmpegLibrary functions;  // every entry point, once ok
    std::string error;        // the first library or symbol that failed, for the console
    bool ok = false;
};

// The major versions are the ones the headers were built against, so the layouts match.
Loaded Load() {
    if (void (*hook)() = g_loadHook.load()) hook();
    Loaded loaded;
    struct Library {
        const char* soname;
        void* handle;
    };
    Library avutil{VH_FFMPEG_SONAME(avutil, LIBAVUTIL_VERSION_MAJOR), nullptr};
    Library swresample{VH_FFMPEG_SONAME(swresample, LIBSWRESAMPLE_VERSION_MAJOR), nullptr};
    Library swscale{VH_FFMPEG_SONAME(swscale, LIBSWSCALE_VERSION_MAJOR), nullptr};
    Library avcodec{VH_FFMPEG_SONAME(avcodec, LIBAVCODEC_VERSION_MAJOR), nullptr};
    Library avformat{VH_FFMPEG_SONAME(avformat, LIBAVFORMAT_VERSION_MAJOR), nullptr};
    for (Library* library : {&avutil, &swresample, &swscale, &avcodec, &avformat}) {
        library->handle = dlopen(library->soname, RTLD_NOW | RTLD_LOCAL);
        if (!library->handle) {
            const char* why = dlerror();
            loaded.error = std::string("cannot load ") + library->soname + (why ? std::string(": ") + why : "");
            return loaded;
        }
    }
#define VH_FFMPEG_LOOKUP(library, name)                                                           \
    loaded.functions.name = reinterpret_cast<decltype(&::name)>(dlsym(library.handle, #name));    \
    if (!loaded.functions.name) {                                                                 \
        loaded.error = std::string("no ") + #name + " in " + library.soname;                      \
        return loaded;                                                                            \
    }
    VH_FFMPEG_FUNCTIONS(VH_FFMPEG_LOOKUP)
#undef VH_FFMPEG_LOOKUP
    loaded.ok = true;
    return loaded;
}

}  // namespace

const FfmpegLibrary* Ffmpeg_Library(std::string* error) {
    static const Loaded loaded = Load();  // once, whichever thread opens the first video
    static const bool logging = [] {
        if (!loaded.ok) return false;
        g_log = &loaded.functions;
        loaded.functions.av_log_set_callback(LogToConsole);
        return true;
    }();
    (void)logging;
    if (!loaded.ok && error) *error = loaded.error;
    return loaded.ok ? &loaded.functions : nullptr;
}

void Ffmpeg_SetLoadHook(void (*hook)()) { g_loadHook = hook; }
