/*
 * Turns a double into text in the caller's buffer, and classifies single code points as digits or
 * white space. Decompose leaves the rounding to std::to_chars and strips its output to bare digits
 * plus a decimal exponent. Number_ToText picks a layout from that exponent and writes through
 * Writer, which refuses whatever would not fit. Success returns the address of the terminating
 * zero, so a caller can append there; failure returns null.
 */
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include <utf8proc.h>

#include "runner/core/number_text.h"

namespace {
// Decimal digits (no trailing zeros) and exponent p with value = 0.d1d2... * 10^p.
// An exact double has at most 767 significant digits; more requested digits are all zeros.
constexpr int kMaxDigits = 780;

struct Digits {
    char digits[kMaxDigits + 1];
    int count;
    int p;
};

Digits Decompose(double magnitude, int significant) {
    if (significant > kMaxDigits) significant = kMaxDigits;
    // The longest result, 780 digits with a point and "e-308", takes 786 characters, which leaves
    // room for the zero byte written at r.ptr.
    char sci[kMaxDigits + 16];
    std::to_chars_result r = significant <= 0 ? std::to_chars(sci, sci + sizeof sci, magnitude, std::chars_format::scientific)
                                              : std::to_chars(sci, sci + sizeof sci, magnitude, std::chars_format::scientific,
                                                              significant - 1);
    *r.ptr = '\0';
    Digits d{};
    const char* c = sci;
    for (; *c && *c != 'e'; ++c)
        if (*c != '.' && d.count < static_cast<int>(sizeof d.digits)) d.digits[d.count++] = *c;
    while (d.count > 1 && d.digits[d.count - 1] == '0') --d.count;
    // The printed form has one digit before the point and p counts from before the first digit,
    // hence the + 1: 1234.5 prints as 1.2345e+03 and gives digits 12345, p = 4.
    d.p = std::atoi(c + 1) + 1;
    return d;
}

// Appends to a bounded buffer; false once the text (and its zero byte) would not fit.
struct Writer {
    char* at;
    char* end;
    bool Put(char c) {
        if (at + 1 >= end) return false;
        *at++ = c;
        return true;
    }
    bool Put(const char* s, size_t n) {
        // Equal sizes fail too, which keeps one byte free for Finish to write the zero without a
        // check.
        if (static_cast<size_t>(end - at) <= n) return false;
        std::memcpy(at, s, n);
        at += n;
        return true;
    }
    bool Zeros(int n) {
        for (int i = 0; i < n; ++i)
            if (!Put('0')) return false;
        return true;
    }
    char* Finish() {
        *at = '\0';
        return at;
    }
};
}  // namespace

char* Number_ToText(char* buffer, double value, int digits, size_t bufferSize) {
    int n = digits > 0 ? digits : 0;
    if (!buffer || bufferSize < static_cast<size_t>(n) + 10) return nullptr;
    Writer w{buffer, buffer + bufferSize};
    if (std::isnan(value)) return w.Put("NaN", 3) ? w.Finish() : nullptr;
    if (std::isinf(value)) return w.Put(value < 0 ? "-Infinity" : "Infinity", value < 0 ? 9 : 8) ? w.Finish() : nullptr;
    if (value == 0) return w.Put(std::signbit(value) ? "-0" : "0", std::signbit(value) ? 2 : 1) ? w.Finish() : nullptr;
    if (value < 0 && !w.Put('-')) return nullptr;
    Digits d = Decompose(std::fabs(value), n);
    bool ok;
    // Plain notation runs from six decimals up to 20 padding zeros. 1e-6 has p = -5 and gives
    // 0.000001, while 1e-7 has p = -6 and gives 1e-7. 1e20 has p = 21 and one digit, so it stays
    // plain; 1e21 has p = 22 and becomes 1e+21.
    if (d.p < -5 || d.p > d.count + 20) {
        ok = w.Put(d.digits[0]) && (d.count == 1 || (w.Put('.') && w.Put(d.digits + 1, d.count - 1))) && w.Put('e') &&
             w.Put(d.p - 1 < 0 ? '-' : '+');
        if (ok) {
            char exp[8];
            std::to_chars_result r = std::to_chars(exp, exp + sizeof exp, std::abs(d.p - 1));
            ok = w.Put(exp, r.ptr - exp);
        }
    } else if (d.p > 0) {
        if (d.p >= d.count) ok = w.Put(d.digits, d.count) && w.Zeros(d.p - d.count);
        else ok = w.Put(d.digits, d.p) && w.Put('.') && w.Put(d.digits + d.p, d.count - d.p);
    } else {
        ok = w.Put("0.", 2) && w.Zeros(-d.p) && w.Put(d.digits, d.count);
    }
    return ok ? w.Finish() : nullptr;
}

bool Char_IsDigitOfBase(uint32_t c, int base) {
    static const char lower[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    static const char upper[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    if (base > 36) base = 36;
    for (int i = 0; i < base; ++i)
        if (c == static_cast<unsigned char>(lower[i]) || c == static_cast<unsigned char>(upper[i])) return true;
    return false;
}

bool Char_IsWhiteSpace(uint32_t cp) {
    if (cp == 32 || (cp >= 9 && cp <= 13) || cp == 160 || cp == 0x2028) return true;
    // Below this point the category table decides, so format characters such as U+200B count as
    // white space, while U+0085 has already been turned down here.
    if (cp <= 160 || cp > 0x10FFFF) return false;
    switch (utf8proc_category(static_cast<utf8proc_int32_t>(cp))) {
    case UTF8PROC_CATEGORY_MC:
    case UTF8PROC_CATEGORY_ZS:
    case UTF8PROC_CATEGORY_ZL:
    case UTF8PROC_CATEGORY_ZP:
    case UTF8PROC_CATEGORY_CC:
    case UTF8PROC_CATEGORY_CF:
    case UTF8PROC_CATEGORY_CS:
    case UTF8PROC_CATEGORY_CO:
        return true;
    default:
        return false;
    }
}
