// Mapping strings: parsing one line into a record and writing a record back.
#include <strings.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>
#include <string_view>

#include "runner/core/base/console.h"
#include "runner/input/gamepads/gamepad_mapping.h"

namespace {

// A decimal number at the start of the text: leading blanks and a sign accepted, reading stops at
// the first non-digit, no digits give 0. Saturates instead of overflowing.
int32_t ReadNumber(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int64_t n = 0;
    // Once n passes INT32_MAX no more digits are added, so it stays far inside 64 bits.
    // "99999999999" stops growing at 9999999999, and the check after the loop brings it down to
    // 2147483647.
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
        if (n <= INT32_MAX) n = n * 10 + (text[i] - '0');
    if (n > INT32_MAX) n = INT32_MAX;
    return int32_t(negative ? -n : n);
}

// The text from position on, or empty when the value is shorter.
std::string_view From(std::string_view text, size_t position) {
    // substr throws when the position lies beyond the end. The value "h0" would cause that when
    // its mask is read at position 3; the empty view makes the mask 0 instead.
    return position < text.size() ? text.substr(position) : std::string_view{};
}

// Names must match in full, ignoring case. Other text, an empty value included, counts as Windows,
// so such a record takes part in lookups.
int32_t PlatformCode(std::string_view value) {
    const auto is = [&](const char* name) {
        return value.size() == std::strlen(name) && strncasecmp(value.data(), name, value.size()) == 0;
    };
    if (is("mac os x")) return kMappingMac;
    if (is("linux")) return kMappingLinux;
    if (is("android")) return kMappingAndroid;
    return kMappingWindows;
}

// PlatformCode reads each of these names back to the same code: "Windows" matches none of its
// comparisons and so reaches its default.
const char* PlatformName(int32_t code) {
    switch (code) {
        case kMappingMac: return "Mac OS X";
        case kMappingAndroid: return "android";
        case kMappingLinux: return "linux";
        default: return "Windows";
    }
}

// One element's value, e.g. "b3", "-a2", "a3~", "h0.4".
void ParseValue(std::string_view value, MappingEntry& entry) {
    int32_t flags = 0;
    size_t letter = 0;
    // This needs a non-empty value, which GamepadMapping_ParseString checks before the call. A
    // sign moves the type letter to position 1: "-a2" gives the negative flag, the letter 'a' and
    // the number 2.
    if (value[0] == '+' || value[0] == '-') {
        flags = value[0] == '+' ? kMappingPositive : kMappingNegative;
        letter = 1;
    }
    const char type = letter < value.size() ? value[letter] : '\0';
    // Reading stops at the first non-digit, so "a3~" gives 3 and "h0.4" gives 0.
    const int32_t n = ReadNumber(From(value, letter + 1));
    MappingEntry parsed;
    switch (type) {
        case 'a':
            parsed = {kMappingAxis, n, -1, flags};
            if (letter + 2 < value.size() && value[letter + 2] == '~') parsed.flags |= kMappingTilde;
            break;
        case 'b': parsed = {kMappingButton, n, -1, flags}; break;
        // In "h0.4" the letter is at position 0, the hat number at 1 and the mask at 3, which
        // gives hat 0 with mask 4.
        case 'h': parsed = {kMappingHat, n, ReadNumber(From(value, letter + 3)), flags}; break;
        default:
            Console_Printf("Unable to parse gamepad mapping value - %.*s", int(value.size()), value.data());
            // Only the flags change: type and index keep what they had, so an element that was not
            // bound before stays unbound.
            entry.flags = flags;
            return;
    }
    // A negative input number selects nothing: the element stays unbound.
    entry = n < 0 ? MappingEntry{} : parsed;
}

}  // namespace

// Cuts out the GUID and the name at the first two commas, then reads the pairs in order.
// "03,Pad,a:b0,lefttrigger:a2" binds element 0 to button 0 and element 6 to axis 2. Unknown keys
// and empty element values are passed over.
std::unique_ptr<GamepadMapping> GamepadMapping_ParseString(const char* text) {
    if (!text) return nullptr;
    const std::string_view s(text);
    const size_t first = s.find(',');
    if (first == std::string_view::npos) return nullptr;
    const size_t second = s.find(',', first + 1);
    if (second == std::string_view::npos) return nullptr;

    auto mapping = std::make_unique<GamepadMapping>();
    mapping->guid = std::string(s.substr(0, first));
    mapping->name = std::string(s.substr(first + 1, second - first - 1));
    // Without a further comma find returns npos, which min turns into the end of the text; start
    // then moves beyond the size and the loop ends. After a trailing comma start equals the size,
    // and the empty piece leaves the loop for lack of a colon.
    for (size_t start = second + 1; start <= s.size();) {
        const size_t end = std::min(s.find(',', start), s.size());
        const std::string_view piece = s.substr(start, end - start);
        const size_t colon = piece.find(':');
        // A pair without a colon ends the pairs; those read so far stand.
        if (colon == std::string_view::npos) break;
        const std::string_view key = piece.substr(0, colon), value = piece.substr(colon + 1);
        // "platform" is no element name, so it is caught before the element lookup. Without this
        // pair the record keeps its default, Windows.
        if (key.size() == 8 && strncasecmp(key.data(), "platform", 8) == 0) {
            mapping->platform = PlatformCode(value);
        } else if (!value.empty()) {
            const int element = MappingElement_Find(key.data(), key.size());
            if (element >= 0) ParseValue(value, mapping->entries[element]);
        }
        start = end + 1;
    }
    return mapping;
}

std::string GamepadMapping_ToString(const GamepadMapping& mapping) {
    std::string out = mapping.guid + "," + mapping.name + ",platform:" + PlatformName(mapping.platform) + ",";
    for (int i = 0; i < kMappingElements; ++i) {
        const MappingEntry& e = mapping.entries[i];
        const std::string index = std::to_string(e.index);
        switch (e.type) {
            case kMappingAxis: out += std::string(MappingElement_Name(i)) + ":a" + index + ","; break;
            case kMappingButton: out += std::string(MappingElement_Name(i)) + ":b" + index + ","; break;
            case kMappingHat:
                out += std::string(MappingElement_Name(i)) + ":h" + index + "." + std::to_string(e.hatMask) + ",";
                break;
            default: break;
        }
    }
    return out;
}
