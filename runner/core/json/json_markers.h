#pragma once
// The marker strings of the JSON bridge (see json_bridge.h).
#include <string>

#include "runner/core/rvalue.h"

// The marker text for a value JSON cannot carry as a number; false for values it can.
bool JsonMarker_ForNumber(double value, std::string* text);
bool JsonMarker_ForInt64(int64_t value, std::string* text);
std::string JsonMarker_ForRef(int64_t value);
// A string's text as written (escaped when it would read back as a marker).
std::string JsonMarker_EscapeString(const char* text);
// Decodes a string read from JSON into out (a marker's value, or the unescaped text).
void JsonMarker_DecodeString(RValue* out, const char* text);
