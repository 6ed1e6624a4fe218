// Line lists and line breaking: the text is decoded once into the list's buffer and the lines are
// zero-terminated in place, so breaking allocates only the nodes.
#include <cstdio>
#include <cstring>

#include "platform/text/utf8.h"
#include "runner/core/base/console.h"
#include "runner/draw/text_face.h"
#include "runner/draw/text_layout.h"

namespace {

constexpr uint32_t kCR = 13, kLF = 10, kSpace = 32;
// Stands for "no wrapping".
constexpr int kNoWrapWidth = 10000000;

bool IsLineEnd(uint32_t c) { return c == kCR || c == kLF; }

}  // namespace

void TextLineList::Clear() {
    for (TextLine* l = head; l;) {
        TextLine* next = l->next;
        delete l;
        l = next;
    }
    head = tail = nullptr;
    count = 0;
    delete[] buffer;
    buffer = nullptr;
    length = 0;
}

void TextLineList::Decode(const char* text) {
    Clear();
    const size_t bytes = text ? std::strlen(text) : 0;
    buffer = new uint32_t[bytes + 1];
    int32_t n = 0;
    for (const char* p = text; p && *p;) {
        const int size = Utf8_CharSize(uint8_t(*p));
        // A sequence cut off by the terminator ends the text rather than reading past it.
        if (size > 1 && std::memchr(p + 1, 0, size_t(size - 1))) break;
        buffer[n++] = Utf8_GetChar(&p);
    }
    buffer[n] = 0;
    length = n;
}

TextLine* TextLineList::Append(uint32_t* text) {
    auto* line = new TextLine;
    line->text = text;
    if (tail)
        tail->next = line;
    else
        head = line;
    tail = line;
    ++count;
    return line;
}

// The Unicode white space a line may break at (the terminator included); no-break spaces are not
// among them.
bool Text_IsBreakSpace(uint32_t c) {
    return c == 0 || (c >= 9 && c <= 13) || c == 32 || c == 0x85 || c == 0x1680 || c == 0x180E ||
           (c >= 0x2000 && c <= 0x2006) || (c >= 0x2008 && c <= 0x200D) || c == 0x2028 || c == 0x2029 ||
           c == 0x205F || c == 0x3000;
}

// Widths are summed from whole-pixel advances until they pass the width; a line then ends at the last
// break space before that point, or after the word when one word is longer than the line. A width
// below 0 breaks only at line ends.
void GR_Text_BreakLines(const char* text, int32_t width, TextLineList* list) {
    list->Decode(text);
    const int n = list->length;
    uint32_t* b = list->buffer;
    TextFace* face = Text_CurrentFace();
    if (n == 0 || !face) return;
    const bool wrap = width >= 0;
    const int w = wrap ? width : kNoWrapWidth;
    int start = 0, c = 0;
    uint32_t prev = b[0];
    while (start < n) {
        int sum = 0;
        if (!wrap) {
            while (c < n && !IsLineEnd(b[c])) prev = b[++c];
        } else {
            while (c < n && sum < w && b[c] == kSpace) {
                sum += face->GetAdvance(kSpace);
                prev = b[++c];
            }
            while (c < n && sum < w && !IsLineEnd(b[c])) {
                sum += face->GetAdvance(b[c]);
                prev = b[++c];
            }
        }
        // The second half of the CR LF or LF CR pair that ended the previous line.
        if ((prev == kLF && b[c] == kCR) || (prev == kCR && b[c] == kLF)) {
            start = ++c;
            prev = b[c];
            continue;
        }
        if (wrap && sum > w) --c;
        if (IsLineEnd(b[c]) || !wrap) {
            b[c] = 0;
            list->Append(b + start);
            start = ++c;
            continue;
        }
        if (c == start) {
            Console_Main().Output("string \"%s\" with width %d - unable to fit\ncallstack - %s\n", text, width, "");
            return;
        }
        if (c < n && !Text_IsBreakSpace(b[c])) {
            int p = c - 1;
            while (p >= start && !Text_IsBreakSpace(b[p])) --p;
            if (p > start) {
                c = p;
            } else {
                // A word longer than the line overflows whole.
                while (c < n && !Text_IsBreakSpace(b[c])) ++c;
            }
        }
        int end = c;
        while (end > start && Text_IsBreakSpace(b[end - 1])) --end;
        b[end] = 0;
        b[c] = 0;
        list->Append(b + start);
        start = ++c;
    }
}
