#pragma once
// The keys of the skeleton text's timelines: times in order, values and 4.0 curves.
#include "platform/skeleton/json_fields.h"

#include <functional>
#include <string>

struct spCurveTimeline;

// Reads one key's values (values floats) into out.
using KeyValues = std::function<bool(json_object* key, float* out, const std::string& where)>;

// Each key of the list: "time" (default 0, never negative nor before the key before), then fn;
// *duration grows to the last time.
bool ReadKeyTimes(JsonReadContext& ctx, json_object* keys, float* duration, const std::string& where,
                  const std::function<bool(json_object* key, float time, const std::string& where)>& fn);

// A curve timeline's keys: values per key, each key's "curve" absent (linear), "stepped", or a
// list of 4 numbers a value (Bézier controls). A null timeline checks the keys and keeps nothing.
bool ReadCurveKeys(JsonReadContext& ctx, json_object* keys, int values, const KeyValues& read, spCurveTimeline* timeline,
                   float* duration, const std::string& where);

// Values read from numeric fields with defaults; a default below 0 means "the value of the field
// -default - 1 of this key" (how 4.0 defaults mixY to mixX).
KeyValues NumberFields(JsonReadContext& ctx, std::initializer_list<std::pair<const char*, float>> fields);
