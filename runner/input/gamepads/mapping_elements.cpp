// The 40 elements a mapping binds, numbered as the entries of a record. 16, 19, 22 and 25 are the
// four whole axes, each followed by its positive and its negative half; every other is a button.
#include <strings.h>

#include <cstring>

#include "runner/input/gamepads/gamepad_mapping.h"

namespace {
constexpr const char* kNames[kMappingElements] = {
    "a",        "b",       "x",        "y",        "leftshoulder", "rightshoulder", "lefttrigger", "righttrigger",
    "guide",    "start",   "leftstick", "rightstick", "dpup",      "dpdown",        "dpleft",      "dpright",
    "leftx",    "+leftx",  "-leftx",   "lefty",    "+lefty",       "-lefty",        "rightx",      "+rightx",
    "-rightx",  "righty",  "+righty",  "-righty",  "back",         "misc1",         "misc2",       "misc3",
    "misc4",    "paddle1", "paddle2",  "paddle3",  "paddle4",      "touchpad",      "misc5",       "misc6",
};
}  // namespace

const char* MappingElement_Name(int element) {
    return element >= 0 && element < kMappingElements ? kNames[element] : nullptr;
}

int MappingElement_Find(const char* key, size_t length) {
    for (int i = 0; i < kMappingElements; ++i)
        if (std::strlen(kNames[i]) == length && strncasecmp(kNames[i], key, length) == 0) return i;
    return -1;
}
