/*
 * Turns values into readable text on a growing block. RValue_AppendText switches on the kind:
 * simple kinds are formatted into a small local buffer, while arrays and structs go to helpers
 * that may lead back into it for nested values. Two pieces of core state steer the nesting: the
 * quote depth decides whether strings get quotes, and the visited set stops a container from being
 * followed into itself. Scope objects change and restore both, because getters and script code can
 * run or raise in the middle of printing.
 */
#include "runner/core/rvalue_text.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "runner/core/memory_manager.h"
#include "runner/core/js_convert.h"
#include "runner/core/ref_types.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/number_text.h"
#include "runner/core/rvalue_array.h"
#include "runner/core/rvalue_local.h"
#include "runner/core/rvalue_string.h"
#include "runner/core/core_state.h"

namespace {
// Raises the quote depth for a container's contents and keeps the container in the visited set
// while they print; both are undone on every exit, unwinding included.
class ContainerScope {
public:
    // The depth rises even when Enter later refuses the address, and the destructor always lowers
    // it to match.
    ContainerScope() { ++Core_State().exec.textQuoteDepth; }
    ContainerScope(const ContainerScope&) = delete;
    ContainerScope& operator=(const ContainerScope&) = delete;
    ~ContainerScope() {
        // m_visited is still null after a refused Enter, so an inner scope never removes the entry
        // that belongs to the outer scope printing the same container.
        if (m_visited) VisitedSet_Remove(m_visited);
        --Core_State().exec.textQuoteDepth;
    }
    // False (and not entered) when the address is already being printed.
    bool Enter(const void* address) {
        if (!address || VisitedSet_Contains(address)) return false;
        VisitedSet_Insert(address);
        m_visited = address;
        return true;
    }

private:
    const void* m_visited = nullptr;
};

// Sets the quote depth for a call into script code and restores it afterwards.
class QuoteDepthOverride {
public:
    explicit QuoteDepthOverride(int depth) : m_saved(Core_State().exec.textQuoteDepth) { Core_State().exec.textQuoteDepth = depth; }
    QuoteDepthOverride(const QuoteDepthOverride&) = delete;
    QuoteDepthOverride& operator=(const QuoteDepthOverride&) = delete;
    ~QuoteDepthOverride() { Core_State().exec.textQuoteDepth = m_saved; }

private:
    int m_saved;
};

// Makes room for n bytes plus the terminator, then copies. From an empty block, 5 bytes need 6 and
// allocate 7; 4 more need 10, so the capacity doubles to 14. The source must not lie inside the
// block, since growing may move it.
void AppendBytes(char** pos, char** start, int* capacity, const char* bytes, size_t n) {
    // Saved as an offset because *pos points into the old block and must be rebuilt after the
    // reallocation.
    size_t used = *start ? static_cast<size_t>(*pos - *start) : 0;
    size_t needed = used + n + 1;
    // A missing block forces an allocation even for n = 0, so appending "" still yields a
    // terminated text.
    if (!*start || needed > static_cast<size_t>(*capacity)) {
        size_t grown = static_cast<size_t>(*capacity) * 2;
        if (grown < needed + 1) grown = needed + 1;
        *start = static_cast<char*>(VH_REALLOC(*start, grown));
        *capacity = static_cast<int>(grown);
        *pos = *start + used;
    }
    std::memcpy(*pos, bytes, n);
    *pos += n;
    **pos = '\0';
}

void AppendNumber(char** pos, char** start, int* capacity, double d) {
    char text[400];  // "%.2f" of the largest double is 312 bytes
    if (std::isnan(d)) std::snprintf(text, sizeof text, "NaN");
    else if (std::isinf(d)) std::snprintf(text, sizeof text, d < 0 ? "-inf" : "inf");
    else if (int64_t whole = Real_TruncToInt64(d); static_cast<double>(whole) == d)
        std::snprintf(text, sizeof text, "%" PRId64, whole);
    else std::snprintf(text, sizeof text, "%.2f", d);
    Text_AppendRaw(pos, start, capacity, text);
}

// An array of 1 and "a" prints as [ 1,"a" ], and an empty one keeps both inner spaces. The same
// array twice side by side prints in full both times, because its visited entry goes away when the
// first printing ends.
void AppendArray(char** pos, char** start, int* capacity, const RValue* v) {
    ContainerScope scope;
    // A null record prints as an array already being printed.
    if (!scope.Enter(v->arr)) {
        Text_AppendRaw(pos, start, capacity, "\"Warning: recursive array found\"");
        return;
    }
    Text_AppendRaw(pos, start, capacity, "[ ");
    RValue* holder = const_cast<RValue*>(v);
    // The length is read again on each pass because a getter may change the array while it prints.
    for (int32_t i = 0; i < v->arr->length; ++i) {
        if (i > 0) Text_AppendRaw(pos, start, capacity, ",");
        LocalValue element;
        RValue_ReadArrayElement(element.get(), holder, nullptr, i);  // property getters run
        RValue_AppendText(pos, start, capacity, element.get());
    }
    Text_AppendRaw(pos, start, capacity, " ]");
}

void AppendStruct(char** pos, char** start, int* capacity, const RValue* v) {
    if (!v->obj) {
        Text_AppendRaw(pos, start, capacity, "null");
        return;
    }
    ContainerScope scope;
    if (!scope.Enter(v->obj)) {
        Text_AppendRaw(pos, start, capacity, "\"Warning: recursive struct found\"");
        return;
    }
    LocalValue result;
    bool called;
    {
        // Script code called here starts at depth 0, so strings it converts are not quoted merely
        // because this struct sits in a container. The visited set is not reset: converting this
        // same struct again in there meets the recursion warning.
        QuoteDepthOverride unquoted(0);
        called = Object_CallToString(v->obj, result.get());
    }
    // The returned text is appended raw, without quotes and only up to its first zero byte. A
    // missing or non-string result prints nothing.
    if (called && RValue_Kind(result.get()) == KIND_STRING && result->str)
        Text_AppendRaw(pos, start, capacity, RValueString_Text(result->str));
}
}  // namespace

void Text_AppendRaw(char** pos, char** start, int* capacity, const char* text) {
    if (text) AppendBytes(pos, start, capacity, text, std::strlen(text));
}

// When n is 0 nothing is read and the result is 0.
size_t Text_LengthBounded(const char* text, size_t n) {
    const void* zero = std::memchr(text, 0, n);
    return zero ? static_cast<size_t>(static_cast<const char*>(zero) - text) : n;
}

void RValue_AppendText(char** pos, char** start, int* capacity, const RValue* v) {
    char text[64];
    switch (RValue_Kind(v)) {
    case KIND_NUMBER:
        AppendNumber(pos, start, capacity, v->real);
        return;
    case KIND_STRING:
        // A string without text prints nothing, not even quotes inside a container, whereas an
        // allocated empty text prints a pair of quotes there.
        if (!v->str || !v->str->text) return;
        if (Core_State().exec.textQuoteDepth > 0) Text_AppendRaw(pos, start, capacity, "\"");
        // The recorded length is used instead of strlen, so zero bytes inside the text are copied
        // too. Quotes within it are not escaped.
        AppendBytes(pos, start, capacity, v->str->text, RValueString_Length(v->str));
        if (Core_State().exec.textQuoteDepth > 0) Text_AppendRaw(pos, start, capacity, "\"");
        return;
    case KIND_ARRAY:
        AppendArray(pos, start, capacity, v);
        return;
    case KIND_PTR:
        // Sixteen upper-case digits with leading zeros and no prefix, whatever the C library's %p does.
        if (!v->ptr) std::snprintf(text, sizeof text, "null");
        else std::snprintf(text, sizeof text, "%016" PRIX64, static_cast<uint64_t>(reinterpret_cast<uintptr_t>(v->ptr)));
        break;
    case KIND_UNDEFINED:
        std::snprintf(text, sizeof text, "undefined");
        break;
    case KIND_OBJECT:
        AppendStruct(pos, start, capacity, v);
        return;
    case KIND_INT32:
        std::snprintf(text, sizeof text, "%d", v->i32);
        break;
    case KIND_INT64:
        std::snprintf(text, sizeof text, "%" PRId64, v->i64);
        break;
    case KIND_BOOL:
        // Any non-zero real counts as true, so a bool holding 0.5 prints "1".
        std::snprintf(text, sizeof text, v->real == 0.0 ? "0" : "1");
        break;
    case KIND_REF:
        // The upper 32 bits select the type name and the lower 32 print as a signed number:
        // 0x0000000100000005 is type 1, number 5. snprintf cuts a long name to fit the 64-byte
        // buffer.
        std::snprintf(text, sizeof text, "ref %s %d", RefType_GetName(static_cast<uint32_t>(uint64_t(v->i64) >> 32)),
                      static_cast<int32_t>(v->i64));
        break;
    case KIND_UNSET:
        Error_Raise("STRING argument is unset");
        return;
    default:
        return;  // vec3, vec4, vec44, accessor, null, iterator print nothing
    }
    Text_AppendRaw(pos, start, capacity, text);
}

ValueText::~ValueText() {
    if (m_start) VH_FREE(m_start);
}
