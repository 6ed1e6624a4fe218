#pragma once
// The runner's notion of characters: zero-terminated UTF-8 texts stepped by first byte, with no
// validation (no surrogate, overlong or range checks). A multi-byte first byte whose character is cut
// off by the terminator decodes from the bytes that are there and stops at the terminator.
// Pure; any thread.
#include <cstdint>

// 1 below 0x80, 4 for 11110xxx, else 3 when bit 5 is set, else 2.
inline int Utf8_CharSize(uint8_t firstByte) {
    if (firstByte < 0x80) return 1;
    if ((firstByte & 0xF8) == 0xF0) return 4;
    return (firstByte & 0x20) ? 3 : 2;
}
inline bool Utf8_IsContinuation(uint8_t b) { return (b & 0xC0) == 0x80; }

// The code point at *cursor; the cursor moves past it (never past the terminator).
uint32_t Utf8_GetChar(const char** cursor);
// The code point at position; nothing moves.
uint32_t Utf8_PeekChar(const char* position);
// Writes 1 to 4 bytes at *cursor (the caller gives room) and moves past them.
void Utf8_PutChar(char** cursor, uint32_t codePoint);
// Byte count of codePoint's encoding (1 to 4).
int Utf8_EncodedSize(uint32_t codePoint);
// Characters of text: bytes minus continuation bytes.
int32_t Utf8_Length(const char* text);
// Code point a minus code point b at the first of the first n characters that differ (at least one
// character is compared); 0 when equal.
int32_t Utf8_StrNCmp(const char* a, const char* b, int32_t n);
// 0 when the texts are equal ignoring case, else the unmapped code point difference where they differ.
int32_t Utf8_StrICmp(const char* a, const char* b);
// Position of the last c1 or c2 (each taken as a signed 8-bit character), or null; 0 finds the terminator.
const char* Utf8_FindLastOf(const char* text, char c1, char c2);
// The runner's own whitespace set (not the Unicode category).
bool Utf8_IsWhitespace(const char* position);
