#pragma once
// Values to and from JSON through json-c. Numbers are written with the runtime's shortest
// round-trip printer. What JSON cannot carry travels as marker strings, which the reader decodes:
//   "@i64@" + 16 hex digits   an int64 outside +-2^53 (inside it is a plain number)
//   "@nan@", "@inf@", "@-inf@"  the numbers JSON has no form for
//   "@ref@" + 16 hex digits   a reference value (type << 32 | index)
// A string that would read back as a marker, or that starts with "@@", is written with one more
// "@" in front, which the reader removes. Undefined, unset and null values are JSON null (read as
// undefined); methods, pointers and other kinds are null as well.
#include <json-c/json.h>

#include "runner/core/rvalue.h"

class QBObjectBase;

// A new json-c object for the value (null for JSON null); key names the member for the caller's
// messages. Structs go member by member through Json_ObjectFromStruct; a struct or array already
// being converted (it contains itself) becomes null.
json_object* Json_FromRValue(const char* key, const RValue* value);
json_object* Json_ObjectFromStruct(QBObjectBase* object);
// Converts a parsed object: objects become structs, arrays arrays, numbers reals, strings strings
// (markers decoded), booleans bools, null undefined.
void Json_ToRValue(RValue* out, json_object* object);
// Parses the text; false (out undefined) for a null text or a parse error. Plain JSON only, as
// RFC 8259 has it: one value, blanks around it, no single quotes, NaN, Infinity, leading zeros, bare
// decimal points, trailing commas or raw control characters in strings.
bool Json_ParseToRValue(RValue* out, const char* text);
// The JSON text of a value in a memory-manager block (VH_FREE it).
char* Json_StringifyValue(const RValue* value);

// Registers json_stringify (one of the "Misc.." built-ins).
void JsonFunctions_Register();
