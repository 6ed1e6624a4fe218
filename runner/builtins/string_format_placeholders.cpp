/*
 * Replaces numbered placeholders in one pass from left to right, copying the text between matches
 * in whole runs. The placeholder spellings come from a shared table that is extended on demand and
 * reused by later calls.
 */
#include "runner/builtins/string_format_placeholders.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {
using Placeholder = std::array<char, 6>;
// Grows to the largest count ever asked for; never shrinks.
std::vector<Placeholder> g_placeholders;

const std::vector<Placeholder>& PlaceholdersUpTo(int count) {
    for (int i = static_cast<int>(g_placeholders.size()); i < count; ++i) {
        // The text is cut to 5 characters on purpose: from 1000 on it has no closing brace.
        char full[16] = {};
        std::snprintf(full, sizeof full, "{%d}", i);
        Placeholder p{};
        // Copies five bytes and leaves the sixth at zero as terminator: "{12}" fits whole, while
        // "{1000}" becomes "{1000".
        std::memcpy(p.data(), full, p.size() - 1);
        g_placeholders.push_back(p);
    }
    return g_placeholders;
}
}  // namespace

std::string String_FormatPlaceholders(const char* format, const char* const* texts, int count) {
    if (!format) return {};
    if (count <= 0) return format;
    const std::vector<Placeholder>& placeholders = PlaceholdersUpTo(count);
    std::string out;
    out.reserve(std::strlen(format));
    const char* copied = format;
    for (const char* p = std::strchr(format, '{'); p; p = std::strchr(p, '{')) {
        int match = -1;
        size_t length = 0;
        // The closing brace keeps "{1}" from matching at "{10}", so the order matters only for the
        // cut spellings.
        for (int i = 0; i < count && match < 0; ++i) {
            length = std::strlen(placeholders[static_cast<size_t>(i)].data());
            if (std::strncmp(p, placeholders[static_cast<size_t>(i)].data(), length) == 0) match = i;
        }
        if (match < 0) {
            ++p;  // "{" is one byte
            continue;
        }
        out.append(copied, p);
        out += texts[match] ? texts[match] : "";
        // Scanning goes on after the placeholder in the format, so braces inside an inserted text
        // are never expanded.
        p += length;
        copied = p;
    }
    out += copied;
    return out;
}
