/*
 * Turns values that a JSON number cannot carry into marker strings starting with "@", and turns
 * them back. NaN and the infinities have fixed texts, while large integers and references carry 16
 * hex digits after a tag. Ordinary strings share the same space, so escaping puts one more "@" in
 * front of text that would be misread, and decoding takes it off.
 */
#include "runner/core/json/json_markers.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {
// A double holds each integer up to this magnitude exactly; 2^53 + 1 would already round to a
// neighbour.
constexpr int64_t kExactLimit = int64_t(1) << 53;

std::string Hex16(int64_t value) {
    char text[17];
    std::snprintf(text, sizeof text, "%016" PRIx64, uint64_t(value));
    return text;
}

// "<prefix>" followed by exactly 16 lower-case hex digits.
bool ParseHex16(const char* text, const char* prefix, int64_t* value) {
    size_t n = std::strlen(prefix);
    // The exact length check also keeps the loop to 16 digits of 4 bits, so v cannot overflow.
    if (std::strncmp(text, prefix, n) != 0 || std::strlen(text) != n + 16) return false;
    uint64_t v = 0;
    for (const char* p = text + n; *p; ++p) {
        int digit = *p >= '0' && *p <= '9' ? *p - '0' : *p >= 'a' && *p <= 'f' ? *p - 'a' + 10 : -1;
        if (digit < 0) return false;
        v = (v << 4) | uint64_t(digit);
    }
    *value = int64_t(v);
    return true;
}

// The value the marker stands for, kind unset when text is no marker.
RValue Decode(const char* text) {
    RValue v;
    RValue_InitUnset(&v);
    v.flags = 0;
    int64_t raw;
    if (std::strcmp(text, "@nan@") == 0) v.real = NAN, v.kind = KIND_NUMBER;
    else if (std::strcmp(text, "@inf@") == 0) v.real = INFINITY, v.kind = KIND_NUMBER;
    else if (std::strcmp(text, "@-inf@") == 0) v.real = -INFINITY, v.kind = KIND_NUMBER;
    else if (ParseHex16(text, "@i64@", &raw)) v.i64 = raw, v.kind = KIND_INT64;
    else if (ParseHex16(text, "@ref@", &raw)) v.i64 = raw, v.kind = KIND_REF;
    return v;
}
}  // namespace

bool JsonMarker_ForNumber(double value, std::string* text) {
    if (std::isnan(value)) *text = "@nan@";
    else if (std::isinf(value)) *text = value > 0 ? "@inf@" : "@-inf@";
    else return false;
    return true;
}

bool JsonMarker_ForInt64(int64_t value, std::string* text) {
    if (value >= -kExactLimit && value <= kExactLimit) return false;
    *text = "@i64@" + Hex16(value);
    return true;
}

std::string JsonMarker_ForRef(int64_t value) { return "@ref@" + Hex16(value); }

std::string JsonMarker_EscapeString(const char* text) {
    // Text starting with "@@" is escaped too, or decoding would eat one of its own characters:
    // "@@a" is written "@@@a" and reads back as "@@a", while "@home" goes out unchanged.
    if (text[0] == '@' && (text[1] == '@' || Decode(text).kind != KIND_UNSET)) return std::string("@") + text;
    return text;
}

void JsonMarker_DecodeString(RValue* out, const char* text) {
    RValue marker = Decode(text);
    if (marker.kind != KIND_UNSET) {
        *out = marker;
        return;
    }
    RValue_InitString(out, text[0] == '@' && text[1] == '@' ? text + 1 : text);
    out->flags = 0;
}
