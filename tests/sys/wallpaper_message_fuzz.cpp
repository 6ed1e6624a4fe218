// Arbitrary text as one message of the live wallpaper's host: text that is not a JSON object is an
// error of the packet, values of any shape are applied or refused, never a crash or a read outside.
#include <cstddef>
#include <cstdint>
#include <string>

#include "runner/core/base/console.h"
#include "runner/core/engine_exception.h"
#include "runner/core/gc.h"
#include "runner/core/gc_globals.h"
#include "runner/sys/wallpaper/wallpaper_link.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Console_SetStdoutOutput(false);
    static const bool collector = (GC_InitGlobals(), GC_SetThreadedFreeing(false), true);
    (void)collector;
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        NetworkManager_HandleMessage(text.c_str());
    } catch (const QBVHLException&) {
    }
    try {
        Wallpaper_ApplyConfigText(text.c_str());
    } catch (const QBVHLException&) {
    }
    Wallpaper_ResetConfig();
    GC_CollectAll();
    return 0;
}
