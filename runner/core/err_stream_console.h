#pragma once
// A console that collects formatted text in one growing block (the uncaught-exception report is
// built in one before it is shown).
#include <cstddef>

#include "runner/core/base/console.h"

class TErrStreamConsole : public tagIConsole {
public:
    TErrStreamConsole();
    TErrStreamConsole(const TErrStreamConsole&) = delete;
    TErrStreamConsole& operator=(const TErrStreamConsole&) = delete;
    ~TErrStreamConsole() override;
    // Appends the formatted piece (cut at 16,384 bytes); grows the capacity by the piece's length
    // plus 1,024 when the text would not fit with 2 bytes to spare.
    void Output(const char* format, ...) override __attribute__((format(printf, 2, 3)));
    // The same, returning where the piece starts in the text.
    size_t Append(const char* format, ...) __attribute__((format(printf, 2, 3)));
    const char* Text() const { return m_text; }
    size_t Capacity() const { return m_capacity; }

private:
    size_t AppendV(const char* format, va_list args);
    size_t m_capacity = 102400;
    size_t m_length = 0;
    char* m_text;
};
