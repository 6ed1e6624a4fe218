#pragma once
// Narrows a zero-terminated UTF-16 text to one byte per unit (its low byte) in a new memory-manager
// block; null for null.
char* Text_WideToBytes(const char16_t* text);
