/*
 * Binds libcurl at run time by opening its shared object and turning the header's function list
 * into one dlsym call per pointer. The first call to Curl_Library settles the outcome for the
 * whole process, so callers get either a complete table or nullptr.
 */
#include "runner/net/curl_library.h"

#include <dlfcn.h>

#include "runner/core/base/console.h"

namespace {

// The soname of the ABI the header belongs to (libcurl has kept major version 4 since 2006).
constexpr const char* kSoname = "libcurl.so.4";

bool Load(CurlLibrary* library) {
    void* handle = dlopen(kSoname, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        Console_Printf("Networking: cannot load %s: %s\n", kSoname, why ? why : "");
        return false;
    }
    bool ok = true;
// A missing symbol clears ok without ending the lookups, so a single run names each absent
// function on the console.
#define VH_CURL_LOOKUP(member, name)                                                      \
    library->member = reinterpret_cast<decltype(library->member)>(dlsym(handle, #name)); \
    if (!library->member) {                                                               \
        Console_Printf("Networking: no %s in %s\n", #name, kSoname);                     \
        ok = false;                                                                       \
    }
    VH_CURL_FUNCTIONS(VH_CURL_LOOKUP)
#undef VH_CURL_LOOKUP
    return ok;
}

}  // namespace

const CurlLibrary* Curl_Library() {
    static CurlLibrary library;
    static const bool loaded = Load(&library);  // once, whichever thread asks first
    return loaded ? &library : nullptr;
}
