#pragma once
// The code points of a UTF-8 text; a broken byte ends it (the content's texts are checked as UTF-8
// where they are read).
#include <utf8proc.h>

#include <cstdint>
#include <string>
#include <vector>

inline std::vector<uint32_t> Utf8_CodePoints(const std::string& text) {
    std::vector<uint32_t> out;
    auto p = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
    for (utf8proc_ssize_t left = utf8proc_ssize_t(text.size()); left > 0;) {
        utf8proc_int32_t c = 0;
        const utf8proc_ssize_t n = utf8proc_iterate(p, left, &c);
        if (n <= 0) break;
        out.push_back(uint32_t(c));
        p += n, left -= n;
    }
    return out;
}
