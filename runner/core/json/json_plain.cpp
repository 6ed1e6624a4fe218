#include "runner/core/json/json_plain.h"

#include <cstring>
#include <vector>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHex(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Reads one token at a time; each reader leaves `p` after what it took. The text ends at its NUL,
// which no reader steps over.
struct Scanner {
    const char* p;

    void Blanks() {
        while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r') ++p;
    }
    bool Take(char c) {
        if (*p != c) return false;
        ++p;
        return true;
    }
    bool Word(const char* word) {
        const size_t n = std::strlen(word);
        if (std::strncmp(p, word, n) != 0) return false;
        p += n;
        return true;
    }
    bool Digits() {
        if (!IsDigit(*p)) return false;
        while (IsDigit(*p)) ++p;
        return true;
    }
    bool Number() {
        Take('-');
        if (!Take('0') && !Digits()) return false;
        if (Take('.') && !Digits()) return false;
        if (Take('e') || Take('E')) {
            if (!Take('+')) Take('-');
            if (!Digits()) return false;
        }
        return true;
    }
    bool String() {
        if (!Take('"')) return false;
        for (;;) {
            const unsigned char c = static_cast<unsigned char>(*p);
            if (c < 0x20) return false;  // a raw control character, or the end of the text
            ++p;
            if (c == '"') return true;
            if (c != '\\') continue;
            if (Take('u')) {
                for (int i = 0; i < 4; ++i)
                    if (!IsHex(*p++)) return false;
            } else if (*p && std::strchr("\"\\/bfnrt", *p)) {
                ++p;
            } else {
                return false;
            }
        }
    }
    bool Scalar() {
        switch (*p) {
        case '"': return String();
        case 't': return Word("true");
        case 'f': return Word("false");
        case 'n': return Word("null");
        default: return Number();
        }
    }
    // A member's name and its colon.
    bool Name() {
        if (!String()) return false;
        Blanks();
        if (!Take(':')) return false;
        Blanks();
        return true;
    }
};

}  // namespace

bool Json_IsPlainText(const char* text) {
    if (!text) return false;
    Scanner s{text};
    std::vector<char> open;  // the closing bracket of each container the value is inside
    s.Blanks();
    for (;;) {
        // A value.
        if (*s.p == '[' || *s.p == '{') {
            const char close = *s.p == '[' ? ']' : '}';
            ++s.p;
            s.Blanks();
            if (!s.Take(close)) {
                open.push_back(close);
                if (close == '}' && !s.Name()) return false;
                continue;
            }
        } else if (!s.Scalar()) {
            return false;
        }
        // What follows a complete value: the end, a comma or a closing bracket.
        for (;;) {
            s.Blanks();
            if (open.empty()) return *s.p == '\0';
            if (s.Take(open.back())) {
                open.pop_back();
                continue;
            }
            if (!s.Take(',')) return false;
            s.Blanks();
            if (open.back() == '}' && !s.Name()) return false;
            break;
        }
    }
}
