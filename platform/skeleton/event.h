#pragma once
// Events: named data with default values, and the keyed events animations report.
#include <string>

// An event the skeleton text declares, with the defaults its keys start from.
struct spEventData {
    std::string name;         // unique in the skeleton; what the listener is told
    int intValue = 0;         // default "int"
    float floatValue = 0;     // default "float"
    std::string stringValue;  // default "string"
};

// One key of an animation's event timeline, reported when the track time crosses it.
struct spEvent {
    spEventData* data = nullptr;  // the declaration; not owned
    float time = 0;               // seconds into the animation
    int intValue = 0;             // the key's own value, else the event data's default
    float floatValue = 0;         // likewise
    std::string stringValue;  // the key's own text, else the event data's default
};
