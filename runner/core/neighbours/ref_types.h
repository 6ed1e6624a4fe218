#pragma once
// Names of reference types (the high 32 bits of a ref value), until the built-in table lands. This
// stand-in already holds the whole fixed table; the built-in table work takes it over.
#include <cstdint>

// The type's name, or "unknown" for an id not in the table.
const char* RefType_GetName(uint32_t typeId);
