#pragma once
// Character stepping and result helpers shared by the string built-ins. Stepping takes a
// character's size from its first byte but never moves past the terminator, so broken UTF-8 (a
// lead byte cut off by the end) stays inside the text.
#include <cstddef>
#include <cstdint>
#include <string>

struct RValue;

// The start of the character after the one at s (s itself at the terminator).
const char* StrStep(const char* s);
// The position n characters on from s; null when the text ends during the stepping (reaching the
// terminator with the last step is not an end during the stepping).
const char* StrSkip(const char* s, int64_t n);
// As StrSkip, but stops at the terminator; *taken (optional) gets the characters stepped.
const char* StrSkipClamped(const char* s, int64_t n, int64_t* taken = nullptr);
// Characters as the stepping counts them (equal to Utf8_Length for valid UTF-8).
int32_t StrCountChars(const char* s);
// True when the n bytes at s equal sub (the caller checked that n bytes remain).
bool StrMatchAt(const char* s, const char* sub, size_t n);

// result (released first) becomes a new string holding text.
void StrResult(RValue* result, const std::string& text);
void StrResult(RValue* result, const char* begin, const char* end);
// result (released first) becomes a bool.
void StrResultBool(RValue* result, bool b);
// The text form of one value, as text arguments are read.
const char* StrTextOf(const RValue* v);
