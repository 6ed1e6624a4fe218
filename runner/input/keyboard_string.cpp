#include "runner/input/keyboard_string.h"

#include <algorithm>
#include <cstring>

#include "platform/text/utf8.h"
#include "runner/input/input_state.h"

namespace {
constexpr int kMaxLength = kInputTextCapacity - 1;
// Typing restarts the text from its last character once it is this long.
constexpr int kTypedRestart = kMaxLength - 1;
char g_utf8[kMaxLength * 4 + 1];

// The bytes the character at p needs are all there before the terminator.
bool Complete(const char* p) {
    const int size = Utf8_CharSize(static_cast<uint8_t>(*p));
    for (int i = 1; i < size; ++i)
        if (p[i] == '\0') return false;
    return true;
}
}  // namespace

const char* IO_GetKeyboardString() {
    const uint32_t* text = IO_Frame().text;
    char* out = g_utf8;
    for (int i = 0; i < kMaxLength && text[i] != 0; ++i) Utf8_PutChar(&out, text[i]);
    *out = '\0';
    return g_utf8;
}

void IO_SetKeyboardString(const char* text) {
    InputState& s = IO_State();
    int n = text ? Utf8_Length(text) : 0;
    if (n > kMaxLength) n = kMaxLength;
    int length = 0;
    const char* cursor = text;
    while (length < n && *cursor != '\0' && Complete(cursor)) s.frame.text[length++] = Utf8_GetChar(&cursor);
    s.frame.text[length] = 0;
    s.textLength = length;
    // The pending text follows, so the next latch keeps the change.
    std::memcpy(s.pending.text, s.frame.text, sizeof s.frame.text);
}

void IO_TypeIntoText(uint32_t code) {
    InputState& s = IO_State();
    uint32_t* text = s.pending.text;
    // "At least": a text of 1024 set by code must not grow past the buffer either.
    if (s.textLength >= kTypedRestart) {
        text[0] = text[s.textLength - 1];
        s.textLength = 1;
    }
    if (code == 8) {
        if (s.textLength > 0) --s.textLength;
    } else if (code >= 32) {
        text[s.textLength++] = code;
    }
    text[s.textLength] = 0;
    s.textChanged = std::max(s.textChanged, s.textLength + 1);
}

void IO_ClearText() {
    InputState& s = IO_State();
    s.textLength = 0;
    s.frame.text[0] = 0;
    s.pending.text[0] = 0;
}
