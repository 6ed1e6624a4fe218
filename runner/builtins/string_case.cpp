#include "runner/builtins/string_case.h"

#include <clocale>
#include <cwctype>
#include <locale.h>
#include <wctype.h>

namespace {
// A locale object of its own, so the tables never follow the process's LANG or setlocale. Without
// a UTF-8 locale on the system only ASCII letters map.
locale_t CaseLocale() {
    static const locale_t loc = [] {
        locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(0));
        return l ? l : newlocale(LC_CTYPE_MASK, "C", locale_t(0));
    }();
    return loc;
}
}  // namespace

uint32_t String_ToLowerChar(uint32_t c) {
    if (c > 0xFFFF) return c;
    const locale_t loc = CaseLocale();
    if (!loc) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
    return iswupper_l(wint_t(c), loc) ? uint32_t(towlower_l(wint_t(c), loc)) : c;
}

uint32_t String_ToUpperChar(uint32_t c) {
    if (c > 0xFFFF) return c;
    const locale_t loc = CaseLocale();
    if (!loc) return (c >= 'a' && c <= 'z') ? c - 32 : c;
    return iswlower_l(wint_t(c), loc) ? uint32_t(towupper_l(wint_t(c), loc)) : c;
}
