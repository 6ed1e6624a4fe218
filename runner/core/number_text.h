#pragma once
// Number text: the parsers behind the value conversions (binary, hexadecimal and '_' digit
// groups, "C" locale reals) and the shortest round-trip number printer of the object model.
#include <cstddef>
#include <cstdint>

// Each parser reads from the start of a zero-terminated text, stores what it read (0 when nothing)
// and returns whether anything was parsed; text after the parsed part is ignored.
// "0b" binary groups, else strtod in the "C" locale (blanks, sign, hex, exponent, inf, nan), else
// after a leading "ref ".
bool String_ToNumber(const char* text, double* out);
// "0b" binary groups, "0x" hexadecimal groups, else decimal groups (leading blanks and sign).
bool String_ToInt32(const char* text, int32_t* out);
bool String_ToInt64(const char* text, int64_t* out);
// A number > 0.5, or "true"/"false" in any case.
bool String_ToBool(const char* text, bool* out);

// Truncations toward zero as the x86 conversions give them: NaN and out-of-range values give the
// most negative integer.
int32_t Real_TruncToInt32(double d);
int64_t Real_TruncToInt64(double d);

// Shortest text that reads back as value (digits <= 0) or digits significant digits; writes a
// zero byte and returns the end of the text, or null when the buffer is too small.
char* Number_ToText(char* buffer, double value, int digits, size_t bufferSize);

// c is among the first base characters of "0123456789abc...z" or of "0123456789ABC...Z".
bool Char_IsDigitOfBase(uint32_t c, int base);
// White space for the object model's text-to-number conversion.
bool Char_IsWhiteSpace(uint32_t codePoint);
