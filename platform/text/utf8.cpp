/*
 * Reads and writes UTF-8 one character at a time, taking a character's length from its first byte
 * and ending at the zero byte. Decode does the bit work; Utf8_GetChar adds the step forward and
 * Utf8_PeekChar leaves the position alone. The two comparisons walk both texts in step through
 * Utf8_GetChar, while the backward search peeks at each character start from the end. Nothing is
 * kept between calls.
 */
#include "platform/text/utf8.h"

#include <utf8proc.h>

#include <cstring>

namespace {
// Decodes the character at p; *size receives the bytes present (the terminator cuts it short).
uint32_t Decode(const char* p, int* size) {
    const auto* s = reinterpret_cast<const uint8_t*>(p);
    const uint8_t b0 = s[0];
    const int want = Utf8_CharSize(b0);
    if (want == 1) {
        *size = 1;
        return b0;
    }
    // Bytes that are missing stay zero, so a cut-off character still has a defined value: E2 82
    // then the terminator gives 2 << 12 | 2 << 6 | 0 = 0x2080 with a size of 2.
    uint32_t tail[3] = {0, 0, 0};
    int have = 1;
    while (have < want && s[have] != 0) {
        tail[have - 1] = s[have] & 0x3Fu;
        ++have;
    }
    *size = have;
    if (want == 4) return (b0 & 7u) << 18 | tail[0] << 12 | tail[1] << 6 | tail[2];
    if (want == 3) return (b0 & 0x0Fu) << 12 | tail[0] << 6 | tail[1];
    return (b0 & 0x1Fu) << 6 | tail[0];
}

// Simple lower-case mapping of the Basic Multilingual Plane; code points above it compare exactly.
uint32_t LowerForCompare(uint32_t c) {
    if (c > 0xFFFF) return c;
    return static_cast<uint16_t>(utf8proc_tolower(static_cast<utf8proc_int32_t>(c)));
}
}  // namespace

uint32_t Utf8_GetChar(const char** cursor) {
    int size = 0;
    const uint32_t c = Decode(*cursor, &size);
    // Decode reports size 1 for the terminator too, so without this test a caller looping at the
    // end would run out of the text. Repeated calls there keep returning 0.
    if (**cursor != 0) *cursor += size;  // the cursor never moves past the terminator
    return c;
}

uint32_t Utf8_PeekChar(const char* position) {
    int size = 0;
    return Decode(position, &size);
}

int Utf8_EncodedSize(uint32_t c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4; }

// Splits the code point into six-bit groups from the top: 0x20AC becomes E2 82 AC. No terminator
// is written, so the caller adds its own.
void Utf8_PutChar(char** cursor, uint32_t c) {
    auto* out = reinterpret_cast<uint8_t*>(*cursor);
    int n = Utf8_EncodedSize(c);
    switch (n) {
    case 1:
        out[0] = static_cast<uint8_t>(c);
        break;
    case 2:
        out[0] = static_cast<uint8_t>(0xC0 | ((c >> 6) & 0x1F));
        out[1] = static_cast<uint8_t>(0x80 | (c & 0x3F));
        break;
    case 3:
        out[0] = static_cast<uint8_t>(0xE0 | ((c >> 12) & 0x0F));
        out[1] = static_cast<uint8_t>(0x80 | ((c >> 6) & 0x3F));
        out[2] = static_cast<uint8_t>(0x80 | (c & 0x3F));
        break;
    default:
        out[0] = static_cast<uint8_t>(0xF0 | ((c >> 18) & 7));
        out[1] = static_cast<uint8_t>(0x80 | ((c >> 12) & 0x3F));
        out[2] = static_cast<uint8_t>(0x80 | ((c >> 6) & 0x3F));
        out[3] = static_cast<uint8_t>(0x80 | (c & 0x3F));
        break;
    }
    *cursor += n;
}

int32_t Utf8_Length(const char* text) {
    // strlen finds the end without reading past it; the continuation bytes are then counted 8 at a time.
    const size_t n = std::strlen(text);
    const auto* s = reinterpret_cast<const uint8_t*>(text);
    size_t continuation = 0, i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t w;
        std::memcpy(&w, s + i, 8);
        // Shifting brings bits 7 and 6 of each byte down to its bit 0, leaving a 1 in each byte
        // that is a continuation. The multiplication then adds the eight ones into the top byte;
        // the sum is at most 8, so it cannot overflow, and byte order does not matter.
        const uint64_t marks = (w >> 7) & ~(w >> 6) & 0x0101010101010101ull;  // bit 7 set, bit 6 clear
        continuation += (marks * 0x0101010101010101ull) >> 56;
    }
    for (; i < n; ++i) continuation += Utf8_IsContinuation(s[i]);
    return static_cast<int32_t>(n - continuation);
}

int32_t Utf8_StrNCmp(const char* a, const char* b, int32_t n) {
    for (;;) {
        const uint32_t ca = Utf8_GetChar(&a), cb = Utf8_GetChar(&b);
        // The test comes before the count drops, so n of 0 or less still compares one character.
        // The unsigned difference wraps and the cast makes it signed: "a" against "b" gives -1.
        if (ca != cb || n <= 1) return static_cast<int32_t>(ca - cb);
        --n;
        if (ca == 0) return 0;
    }
}

int32_t Utf8_StrICmp(const char* a, const char* b) {
    for (;;) {
        const uint32_t ca = Utf8_GetChar(&a), cb = Utf8_GetChar(&b);
        // Equal texts leave through ca == 0 with a difference of 0. The mapping decides only
        // whether to stop, so "a" against "B" returns 97 - 66 = 31; the sign is not a caseless
        // order.
        if (LowerForCompare(ca) != LowerForCompare(cb) || ca == 0) return static_cast<int32_t>(ca - cb);
    }
}

const char* Utf8_FindLastOf(const char* text, char c1, char c2) {
    // Sign extension turns a byte of 0x80 or more into a value such as 0xFFFFFFE9, which no
    // decoded character reaches, so just ASCII arguments can match.
    const uint32_t t1 = static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(c1)));
    const uint32_t t2 = static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(c2)));
    const char* p = text + std::strlen(text);
    for (;;) {
        const uint32_t c = Utf8_PeekChar(p);
        if (c == t1 || c == t2) return p;
        if (p == text) return nullptr;
        --p;
        while (p > text && Utf8_IsContinuation(static_cast<uint8_t>(*p))) --p;
    }
}

bool Utf8_IsWhitespace(const char* position) {
    const uint32_t c = Utf8_PeekChar(position);
    if (c >= 0x09 && c <= 0x0D) return true;
    // This range takes in the zero-width characters U+200B to U+200D as well as the visible
    // spaces.
    if (c >= 0x2000 && c <= 0x200D) return true;
    switch (c) {
    case 0x20:
    case 0x85:
    case 0xA0:
    case 0x1680:
    case 0x180E:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x2060:
    case 0x3000:
    case 0xFEFF:
        return true;
    default:
        return false;
    }
}
