#pragma once
// JSON text to and from ds_maps: objects are maps and arrays lists, nested ones stored as marked
// values that their parent owns. Values use the marker strings of json_bridge.h.
#include <cstdint>

// Parses the text into a new ds_map and gives its index; -1 when the text does not parse or its
// top level is not an object. into must be -1 (a new map).
int32_t Json_DecodeToDsMap(const char* text, int32_t into);
// Under DsMutex: the JSON text of the map in a memory-manager block that replaces (and frees)
// *text; null, *text untouched, when index names no map.
char* DsMap_ToJsonText(int32_t index, char** text);
