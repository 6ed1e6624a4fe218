#pragma once
// Simple case mapping of the Basic Multilingual Plane, the same under every user locale.
#include <cstdint>

// c's lower-case (upper-case) form when c is an upper-case (lower-case) letter up to U+FFFF; every
// other code point unchanged.
uint32_t String_ToLowerChar(uint32_t c);
uint32_t String_ToUpperChar(uint32_t c);
