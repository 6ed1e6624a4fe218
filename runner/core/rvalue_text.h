#pragma once
// Text forms of values for messages, string() and debugging, on a caller-owned growable block.
#include <cstddef>
#include <cstdint>

#include "runner/core/rvalue.h"

struct IBuffer;

// While array elements and struct members print, Core_State().exec.textQuoteDepth is raised.

// Appends v's text form at *pos, growing the memory-manager block at *start (capacity bytes) to
// twice its capacity or the needed length plus one; the text stays zero-terminated.
void RValue_AppendText(char** pos, char** start, int* capacity, const RValue* v);
// Appends a C text the same way.
void Text_AppendRaw(char** pos, char** start, int* capacity, const char* text);
// Length of a text that may lack its zero byte within n bytes (n when none).
size_t Text_LengthBounded(const char* text, size_t n);

// Owns one growable text; frees it on destruction (also while an engine exception unwinds).
class ValueText {
public:
    ValueText() = default;
    ValueText(const ValueText&) = delete;
    ValueText& operator=(const ValueText&) = delete;
    ~ValueText();
    ValueText& Append(const RValue* v) {
        RValue_AppendText(&m_pos, &m_start, &m_capacity, v);
        return *this;
    }
    ValueText& AppendRaw(const char* text) {
        Text_AppendRaw(&m_pos, &m_start, &m_capacity, text);
        return *this;
    }
    // The text so far ("" before anything was appended).
    const char* Text() const { return m_start ? m_start : ""; }
    size_t Length() const { return m_start ? static_cast<size_t>(m_pos - m_start) : 0; }

private:
    char* m_pos = nullptr;
    char* m_start = nullptr;
    int m_capacity = 0;
};

// The set of objects and array records being printed (sorted by address; main thread only).
int VisitedSet_ComparePointers(const void* a, const void* b);
// Inserts the address in order; returns its position.
int VisitedSet_Insert(const void* address);
bool VisitedSet_Contains(const void* address);
// Removes the address; one that is not there is reported on the debug console.
void VisitedSet_Remove(const void* address);
int VisitedSet_Count();

// Binary form of a value: kind as u32, then an f64 (number, bool), the text with its zero byte
// (string), an s32 count and the elements (array), a u64 (ptr, int64, ref) or an s32 (int32).
void RValue_WriteToBuffer(const RValue* v, IBuffer* buffer);
