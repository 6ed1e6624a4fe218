#pragma once
// Reference kinds of a saved frame's object references.
#include <cstdint>

constexpr uint8_t kRefNew = 0;         // a new object: its id, then its contents
constexpr uint8_t kRefEarlier = 1;     // an object written earlier: its id
constexpr uint8_t kRefSelf = 2;        // the instance whose record is being written
constexpr uint8_t kRefNewUnnamed = 3;  // a new object without an id: its contents
