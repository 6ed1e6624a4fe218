#pragma once
// keyboard_string: the typed text, code points in both input copies with one shared length.
#include <cstdint>

// The frame text as UTF-8 (a lone surrogate becomes a three-byte sequence), in a buffer that stays
// valid until the next call.
const char* IO_GetKeyboardString();
// Replaces the text with the first 1024 characters of UTF-8 text (null empties it), in both copies.
// A character cut off by the terminator ends the text.
void IO_SetKeyboardString(const char* text);
// Edits the pending text with one typed character (see IO_HandleChar).
void IO_TypeIntoText(uint32_t code);
// Empties the text of both copies.
void IO_ClearText();
