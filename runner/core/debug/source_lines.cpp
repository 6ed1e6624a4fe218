/*
 * Maps a position in a unit's source to the line number its directives give it, and to the text of
 * that line. Code_FindLineEntry turns a bytecode offset into a table entry, whose position the
 * other two functions take. Numbering goes through a table of line starts, built on first use and
 * cached by the text's address; the line text is found by walking the source each time. Positions
 * count code points, not bytes, throughout.
 */
#include "runner/core/debug/source_lines.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "runner/core/rvalue_string.h"

namespace {

// UTF-8 bytes of the form 10xxxxxx continue a code point; counting only the others counts code
// points.
bool Continuation(char c) { return (uint8_t(c) & 0xC0) == 0x80; }

// One entry per line start: the first line, one after every newline, and a closing entry at the
// text's end; count is newlines + 1 (the closing entry not counted).
struct DirectiveEntry {
    int32_t position;
    int32_t line;
    // Points into the table's files, where unique_ptr keeps each string in place while the vector
    // grows.
    const std::string* file;  // null: none named
};
struct DirectiveTable {
    size_t length = 0;
    std::vector<DirectiveEntry> entries;
    std::vector<std::unique_ptr<std::string>> files;
    int32_t Count() const { return int32_t(entries.size()) - 1; }
};

std::unordered_map<const char*, DirectiveTable>& Cache() {
    static std::unordered_map<const char*, DirectiveTable> cache;
    return cache;
}

void Build(const char* text, DirectiveTable& t) {
    t.entries.push_back({0, 1, nullptr});
    int32_t p = 0, line = 1;
    const std::string* file = nullptr;
    for (const char* c = text; *c; ++c) {
        if (Continuation(*c)) continue;
        ++p;
        if (*c != '\n') continue;
        // The line's first character is not examined: "#line" may follow one character of indent.
        if (c[1] && std::strncmp(c + 2, "#line ", 6) == 0) {
            const char* args = c + 8;
            size_t n = 0;
            while (args[n] && args[n] != ' ' && args[n] != '\t' && args[n] != '\n' && args[n] != '\r') ++n;
            t.files.push_back(std::make_unique<std::string>(args, n));
            file = t.files.back().get();
            // One less than N because the increment below follows: after "#line f 10" the
            // directive's own line is 10 and the next one 11.
            line = std::atoi(args + n) - 1;
        }
        ++line;
        t.entries.push_back({p, line, file});
    }
    t.entries.push_back({p, line, nullptr});
}

const DirectiveTable& TableOf(const char* text) {
    const size_t length = std::strlen(text);
    // A first lookup creates an empty table, which the test below takes as not built yet.
    DirectiveTable& t = Cache()[text];
    // A text freed with its game may come back at the same address holding something else.
    if (t.entries.empty() || t.length != length) {
        t = DirectiveTable{};
        t.length = length;
        Build(text, t);
    }
    return t;
}

}  // namespace

// With offsets 0, 4 and 9, offset 6 finds the entry at 4; the scan stops at the first larger
// offset, so it relies on the increasing order.
const CodeLineEntry* Code_FindLineEntry(const CodeLineTable* table, int32_t offset) {
    if (!table || !table->entries || table->count <= 0 || table->entries[0].offset > offset) return nullptr;
    const CodeLineEntry* found = nullptr;
    for (int32_t i = 0; i < table->count && table->entries[i].offset <= offset; ++i) found = &table->entries[i];
    return found;
}

int32_t Code_MapSourceLine(const CodeLineEntry* entry, const char* source, char** file) {
    if (!entry || !source) return -1;
    const DirectiveTable& t = TableOf(source);
    const int32_t d = entry->position;
    // Binary search for the line whose range, from its start up to but not including the next
    // start, holds d. The closing entry makes mid + 1 valid for the last line too.
    int32_t lo = 0, hi = t.Count() - 1;
    while (lo <= hi) {
        const int32_t mid = lo + (hi - lo) / 2;
        if (d < t.entries[size_t(mid)].position) {
            hi = mid - 1;
        } else if (d >= t.entries[size_t(mid) + 1].position) {
            lo = mid + 1;
        } else {
            const DirectiveEntry& e = t.entries[size_t(mid)];
            if (file && e.file) *file = String_Duplicate(e.file->c_str());
            return e.line;
        }
    }
    return -1;
}

const char* Code_GetSourceLineText(const CodeLineEntry* entry, const char* source) {
    static char buffer[256];
    if (!entry || !source) return "<unknown source line>";
    int32_t total = 0;
    for (const char* c = source; *c; ++c) total += Continuation(*c) ? 0 : 1;
    int32_t n = entry->position;
    // A position past the end falls back to the last code point, where Code_MapSourceLine returns
    // -1. For an empty source n is -1 and the result is an empty string.
    if (n > total - 1) n = total - 1;
    const char* lineStart = source;
    const char* c = source;
    // Stops before the code point at n, so a position on a newline still belongs to the line it
    // ends.
    for (int32_t read = 0; *c && read < n;) {
        const char ch = *c++;
        while (*c && Continuation(*c)) ++c;
        ++read;
        if (ch == '\n') lineStart = c;
    }
    size_t out = 0;
    for (c = lineStart; *c && *c != '\n';) {
        size_t width = 1;
        while (c[width] && Continuation(c[width])) ++width;
        // A code point that would not leave room for the terminator is dropped whole, never split.
        if (out + width > 255) break;
        std::memcpy(buffer + out, c, width);
        out += width;
        c += width;
    }
    buffer[out] = 0;
    return buffer;
}

// Cached tables are recognised by address and length alone, so this belongs with the freeing of
// the texts.
void Code_ClearSourceLineCache() { Cache().clear(); }
