// Any text read into any container stays inside its data and allocates only what the data can
// hold; what was read writes back and reads again. The first byte picks the container and the
// legacy records, the rest is the text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "runner/core/ds/ds_grid.h"
#include "runner/core/ds/ds_list.h"
#include "runner/core/ds/ds_map.h"
#include "runner/core/ds/ds_priority.h"
#include "runner/core/ds/ds_queue.h"
#include "runner/core/ds/ds_stack.h"
#include "runner/core/gc.h"
#include "runner/core/gc_globals.h"
#include "runner/core/base/console.h"

namespace {
template <class C>
void RoundTrip(C& c, const char* text, bool legacy) {
    if (!c.ReadFromString(text, legacy)) return;
    char* written = nullptr;
    c.WriteToString(&written);
    C again;
    again.ReadFromString(written, false);
    VH_FREE(written);
}

void RoundTripGrid(const char* text, bool legacy) {
    CDS_Grid grid(0, 0);
    if (!grid.ReadFromString(text, legacy)) return;
    char* written = nullptr;
    grid.WriteToString(&written);
    CDS_Grid again(1, 1);
    again.ReadFromString(written, false);
    VH_FREE(written);
}

void RoundTripMap(const char* text) {
    CDS_Map map;
    map.ReadFromString(text);
    char* written = nullptr;
    map.WriteToString(&written);
    CDS_Map again(4);
    again.ReadFromString(written);
    VH_FREE(written);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = [] {
        GC_InitGlobals();
        GC_SetThreadedFreeing(false);
        Console_SetStdoutOutput(false);
        return true;
    }();
    (void)ready;
    if (size == 0) return 0;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    const bool legacy = data[0] & 0x80;
    switch (data[0] % 6) {
    case 0: {
        CDS_List list;
        RoundTrip(list, text.c_str(), legacy);
        break;
    }
    case 1: {
        CDS_Stack stack;
        RoundTrip(stack, text.c_str(), legacy);
        break;
    }
    case 2: {
        CDS_Queue queue;
        RoundTrip(queue, text.c_str(), legacy);
        break;
    }
    case 3: {
        CDS_Priority priority;
        RoundTrip(priority, text.c_str(), legacy);
        break;
    }
    case 4:
        RoundTripGrid(text.c_str(), legacy);
        break;
    default:
        RoundTripMap(text.c_str());
        break;
    }
    GC_CollectAll();  // arrays and structs read into the containers are collected objects
    return 0;
}
