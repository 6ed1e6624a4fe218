// Parses arbitrary text as JSON into values and writes them back: bad text gives false, never a
// crash; what parsed must stringify and parse again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "runner/core/gc.h"
#include "runner/core/gc_globals.h"
#include "runner/core/memory_manager.h"
#include "runner/core/json/json_bridge.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool initialised = (GC_InitGlobals(), true);
    static unsigned runs = 0;
    (void)initialised;
    const std::string text(reinterpret_cast<const char*>(data), size);
    RValue value;
    if (Json_ParseToRValue(&value, text.c_str())) {
        char* written = Json_StringifyValue(&value);
        RValue again;
        if (!Json_ParseToRValue(&again, written)) std::abort();
        RValue_Destroy(&again);
        VH_FREE(written);
    }
    RValue_Destroy(&value);
    if (++runs % 64 == 0) GC_CollectAll();
    return 0;
}
