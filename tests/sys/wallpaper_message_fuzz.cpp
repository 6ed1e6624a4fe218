// Arbitrary text as one message of the live wallpaper's host: text that is not a JSON object is an
// error of the packet, values of any shape are applied or refused, never a crash or a read outside.
#include <cstddef>
#include <cstdint>
#include <string>

#include "runner/core/base/console.h"
#include "runner/core/engine_exception.h"
#include "runner/core/gc.h"
#include "runner/core/gc_globals.h"
#include "runner/core/json/json_bridge.h"
#include "runner/core/rvalue_local.h"
#include "runner/sys/wallpaper/wallpaper_link.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Console_SetStdoutOutput(false);
    // A definition as a game sets one, so updates have values to replace.
    static const bool defined = [] {
        GC_InitGlobals();
        GC_SetThreadedFreeing(false);
        LocalValue definition;
        Json_ParseToRValue(definition.get(), R"([{"type": "section", "name": "look", "children": )"
                                             R"([{"name": "speed", "value": 2}]}, {"name": "dark", "value": true}])");
        Wallpaper_SetConfig(definition.get());
        return true;
    }();
    (void)defined;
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
