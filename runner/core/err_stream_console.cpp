/*
 * Collects printf-style text in one growing heap block that stays null-terminated; both public
 * appending calls go through AppendV.
 */
#include "runner/core/err_stream_console.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "runner/core/memory_manager.h"

// m_capacity is declared before m_text, so its default is already set when this allocation reads
// it.
TErrStreamConsole::TErrStreamConsole() : m_text(static_cast<char*>(VH_ALLOC(m_capacity))) { m_text[0] = 0; }

TErrStreamConsole::~TErrStreamConsole() { VH_FREE(m_text); }

size_t TErrStreamConsole::AppendV(const char* format, va_list args) {
    char piece[16384];
    int n = std::vsnprintf(piece, sizeof piece, format, args);
    // vsnprintf returns the uncut length, so a result of 20000 counts as the 16383 characters
    // really held; a formatting error adds nothing.
    size_t length = n < 0 ? 0 : (size_t(n) < sizeof piece ? size_t(n) : sizeof piece - 1);
    if (m_length + length + 2 >= m_capacity) {
        m_capacity += length + 1024;
        // The block may move here, so a pointer from an earlier Text() call must not be kept
        // across an append.
        m_text = static_cast<char*>(VH_REALLOC(m_text, m_capacity));
    }
    size_t at = m_length;
    std::memcpy(m_text + at, piece, length);
    m_length += length;
    m_text[m_length] = 0;
    return at;
}

void TErrStreamConsole::Output(const char* format, ...) {
    va_list args;
    va_start(args, format);
    AppendV(format, args);
    va_end(args);
}

size_t TErrStreamConsole::Append(const char* format, ...) {
    va_list args;
    va_start(args, format);
    size_t at = AppendV(format, args);
    va_end(args);
    return at;
}
