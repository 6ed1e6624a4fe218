#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <type_traits>
#include <locale.h>
#include <strings.h>

#include "runner/core/number_text.h"

namespace {
// Reals parse in the "C" locale whatever the process locale is.
locale_t CLocale() {
    static locale_t loc = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(0));
    return loc;
}

template <typename T>
T TruncTo(double d) {
    constexpr double limit = -static_cast<double>(std::numeric_limits<T>::min());  // 2^(bits-1)
    // For int64, -limit - 1.0 rounds to -limit, whose answer is the minimum anyway.
    if (std::isnan(d) || d >= limit || d <= -limit - 1.0) return std::numeric_limits<T>::min();
    return static_cast<T>(d);
}

// One group read by strtoll; T is the width of the reader (32-bit readers saturate like strtol on
// a 32-bit long).
template <typename T>
T ReadGroup(const char* start, char** end, int base) {
    long long g = std::strtoll(start, end, base);
    if (g > std::numeric_limits<T>::max()) return std::numeric_limits<T>::max();
    if (g < std::numeric_limits<T>::min()) return std::numeric_limits<T>::min();
    return static_cast<T>(g);
}

bool StartsGroup(char c, int base) {
    if (base == 2) return c == '0' || c == '1';
    if (base == 10) return c >= '0' && c <= '9';
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

// Digit groups from start: the first by strtol, then each group after a run of '_' is appended as
// value = g + trunc(base^L * value) (the product in double precision).
template <typename T>
bool ReadGroups(const char* start, int base, T* out) {
    char* end = nullptr;
    T value = ReadGroup<T>(start, &end, base);
    const char* p = end;
    while (*p == '_') {
        while (*p == '_') ++p;
        if (!StartsGroup(*p, base)) break;
        char* groupEnd = nullptr;
        T g = ReadGroup<T>(p, &groupEnd, base);
        double scaled = std::pow(static_cast<double>(base), static_cast<double>(groupEnd - p)) * static_cast<double>(value);
        using U = std::make_unsigned_t<T>;
        value = static_cast<T>(static_cast<U>(g) + static_cast<U>(TruncTo<T>(scaled)));  // wraps
        p = groupEnd;
        end = groupEnd;
    }
    *out = value;
    return end != start;
}

template <typename T>
bool ParseInteger(const char* text, T* out) {
    *out = 0;
    if (!text) return false;
    if (text[0] == '0' && text[1] == 'b') return ReadGroups<T>(text + 2, 2, out);
    if (text[0] == '0' && text[1] == 'x') return ReadGroups<T>(text + 2, 16, out);
    return ReadGroups<T>(text, 10, out);
}
}  // namespace

int32_t Real_TruncToInt32(double d) { return TruncTo<int32_t>(d); }
int64_t Real_TruncToInt64(double d) { return TruncTo<int64_t>(d); }

bool String_ToNumber(const char* text, double* out) {
    *out = 0;
    if (!text) return false;
    if (text[0] == '0' && text[1] == 'b') {
        int64_t v = 0;
        bool ok = ReadGroups<int64_t>(text + 2, 2, &v);
        *out = static_cast<double>(v);
        return ok;
    }
    char* end = nullptr;
    *out = strtod_l(text, &end, CLocale());
    if (end != text) return true;
    if (std::strncmp(text, "ref ", 4) == 0) {
        *out = strtod_l(text + 4, &end, CLocale());
        return end != text + 4;
    }
    return false;
}

bool String_ToInt32(const char* text, int32_t* out) { return ParseInteger(text, out); }
bool String_ToInt64(const char* text, int64_t* out) { return ParseInteger(text, out); }

bool String_ToBool(const char* text, bool* out) {
    double d = 0;
    if (String_ToNumber(text, &d)) {
        *out = d > 0.5;
        return true;
    }
    *out = false;
    if (!text) return false;
    if (strcasecmp(text, "true") == 0) {
        *out = true;
        return true;
    }
    return strcasecmp(text, "false") == 0;
}
