#pragma once
// Events: named data with default values, and the keyed events animations report.
#include <string>

struct spEventData {
    std::string name;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
};

struct spEvent {
    spEventData* data = nullptr;
    float time = 0;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;  // the key's own text, else the event data's default
};
