// Arbitrary text as one controller mapping string and as a mapping database: a string that parses
// writes back to one that parses to the same bindings, and every element reads through it from
// raw inputs without reading outside them; the database adds what parses and skips the rest. A
// hat's mask is read from the value's fourth character, as the format's readers do, so only hats
// 0 to 9 write back as they read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "runner/core/base/console.h"
#include "runner/input/gamepads/gamepad_mapping.h"
#include "runner/input/gamepads/mapping_database.h"

namespace {

bool SameBindings(const GamepadMapping& a, const GamepadMapping& b) {
    for (int e = 0; e < kMappingElements; ++e) {
        const MappingEntry &x = a.entries[e], &y = b.entries[e];
        if (x.type == kMappingHat && x.index > 9) continue;
        if (x.type != y.type || (x.type != kMappingUnbound && (x.index != y.index || x.hatMask != y.hatMask))) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Console_SetStdoutOutput(false);
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (auto mapping = GamepadMapping_ParseString(text.c_str())) {
        const float axes[4] = {0.5f, -1, 1, 0}, buttons[6] = {1, 0, 1, 0, 1, 0};
        const int32_t hats[1] = {5};
        for (int e = 0; e < kMappingElements; ++e) (void)GamepadMapping_Evaluate(*mapping, e, axes, 4, buttons, 6, hats, 1);
        bool marks[16];
        GamepadMapping_MarkUsedAxes(*mapping, marks, 16);
        GamepadMapping_MarkUsedButtons(*mapping, marks, 16);
        const std::string written = GamepadMapping_ToString(*mapping);
        auto again = GamepadMapping_ParseString(written.c_str());
        if (!again || !SameBindings(*mapping, *again)) std::abort();
    }
    (void)GamepadMapping_ParseText(text.data(), text.size());
    (void)GamepadMapping_ListAll();
    uint8_t identifier[16] = {};
    std::memcpy(identifier, text.data(), std::min<size_t>(16, text.size()));
    (void)GamepadMapping_FindByGUID(identifier);
    GamepadMapping_FreeDatabase();
    return 0;
}
