#pragma once
// Controller mappings: how the raw buttons, axes and hats of one model of controller make up the
// standard layout (28 buttons, 4 axes). A mapping is written as one line of text:
//   GUID,name,key:value,key:value,...
// with keys from the element table below (or "platform") and values "b3" (button), "a1" (whole
// axis), "+a2"/"-a2" (an axis half), "a3~" (a marked axis) or "h0.4" (hat 0, mask 4).
// Main thread only.
#include <cstdint>
#include <memory>
#include <string>

constexpr int kMappingElements = 40;
// The platform codes a mapping names; this runtime reports itself as kMappingWindows.
constexpr int32_t kMappingWindows = 0, kMappingMac = 1, kMappingAndroid = 4, kMappingLinux = 6;

enum MappingType : int32_t { kMappingUnbound = 0, kMappingAxis = 1, kMappingButton = 2, kMappingHat = 3 };
// Entry flags: the input's positive half ('+'), its negative half ('-'), the tilde mark.
constexpr int32_t kMappingPositive = 1, kMappingNegative = 2, kMappingTilde = 4;

// Where one element of the standard layout is read from on the raw controller.
struct MappingEntry {
    int32_t type = kMappingUnbound;  // a MappingType
    int32_t index = -1;              // the raw button, axis or hat number
    int32_t hatMask = -1;            // for a hat: the direction bits that press it
    int32_t flags = 0;               // kMappingPositive, kMappingNegative, kMappingTilde
};

struct GamepadMapping {
    std::string guid;  // the controller model's identifier text, matched ignoring case
    std::string name;  // the model's name, used as the pad's description
    int32_t platform = kMappingWindows;  // only kMappingWindows records are looked up
    // Set: the database owns the record and never frees it while the game runs. Clear: the pad that
    // holds it owns it.
    bool databaseOwned = false;
    MappingEntry entries[kMappingElements];  // by element (MappingElement_Name)
};

// The element's key in mapping strings ("a", "+leftx", ...); null outside 0..39.
const char* MappingElement_Name(int element);
// The element of a key, ignoring case; -1 when none.
int MappingElement_Find(const char* key, size_t length);

// One mapping string to a new record (not database-owned); null when it has fewer than two commas.
// A value with an unknown type letter prints a console line and the record is still made.
std::unique_ptr<GamepadMapping> GamepadMapping_ParseString(const char* text);
// The record as a mapping string: GUID, name, the platform pair, then every bound element in
// element order. Signs and the tilde mark are not written.
std::string GamepadMapping_ToString(const GamepadMapping& mapping);

// The value of one element (0..39) read through the mapping from raw inputs: buttons 0..1, axes
// -1..1, negative axis halves -1..0. Inputs beyond the given counts read as 0.
float GamepadMapping_Evaluate(const GamepadMapping& mapping, int element, const float* axes, int axisCount,
                              const float* buttons, int buttonCount, const int32_t* hats, int hatCount);
// Clears the first length marks, then sets mark k for every axis (button) binding of input k.
void GamepadMapping_MarkUsedAxes(const GamepadMapping& mapping, bool* marks, int length);
void GamepadMapping_MarkUsedButtons(const GamepadMapping& mapping, bool* marks, int length);
