/*
 * Cuts each UTF-16 unit to its low byte, so U+00E9 stays 0xE9 but U+0141 becomes 'A'.
 */
#include "runner/core/base/wide_text.h"

#include <cstddef>

#include "runner/core/memory_manager.h"

char* Text_WideToBytes(const char16_t* text) {
    if (!text) return nullptr;
    size_t n = 0;
    while (text[n]) ++n;
    auto* out = static_cast<char*>(VH_ALLOC(n + 1));
    for (size_t i = 0; i < n; ++i) out[i] = static_cast<char>(text[i] & 0xFF);
    out[n] = '\0';
    return out;
}
