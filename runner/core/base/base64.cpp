/*
 * Converts between bytes and base64 text, taking three bytes as four characters of six bits each.
 * The encoder works out the text's length before writing, while the decoder and the size function
 * both treat a -1 from Decode6 as the end of the text, be it padding or a foreign character.
 */
#include "runner/core/base/base64.h"

#include <cstring>

#include "runner/core/base/raise_error.h"

namespace {
const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int Decode6(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}
}  // namespace

void base64_encode(const unsigned char* bytes, int n, char* out, int outSize) {
    if (n < 0) n = 0;
    // Rounds up to whole groups, so 4 bytes give (4 + 2) / 3 * 4 = 8 characters. The 64-bit type
    // keeps a large n from overflowing. The test below uses >= because those 8 characters need a
    // buffer of 9.
    const long long encoded = (static_cast<long long>(n) + 2) / 3 * 4;
    if (encoded >= outSize) {
        // The text needs its terminator too; write nothing past the buffer.
        if (out && outSize > 0) out[0] = '\0';
        Shell_RaiseError(
            "base64_encode:: error too small a buffer passed in to base64_encode, encoded size %d, buffer size "
            "%d\n",
            static_cast<int>(encoded), outSize);
        return;
    }
    char* o = out;
    int i = 0;
    for (; i + 3 <= n; i += 3) {
        const unsigned v = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        *o++ = kAlphabet[(v >> 18) & 63];
        *o++ = kAlphabet[(v >> 12) & 63];
        *o++ = kAlphabet[(v >> 6) & 63];
        *o++ = kAlphabet[v & 63];
    }
    const int left = n - i;
    if (left > 0) {
        // The missing bytes count as zero bits. A single byte 0xFF gives the indexes 63 and 48 and
        // so the text "/w==".
        const unsigned v = (bytes[i] << 16) | (left == 2 ? bytes[i + 1] << 8 : 0);
        *o++ = kAlphabet[(v >> 18) & 63];
        *o++ = kAlphabet[(v >> 12) & 63];
        *o++ = left == 2 ? kAlphabet[(v >> 6) & 63] : '=';
        *o++ = '=';
    }
    *o = '\0';
}

int base64_DecodedSize(const char* text) {
    if (!text) return 0;
    const size_t length = std::strlen(text);
    if (length == 0) return 0;
    const size_t groups = (length + 3) / 4 * 4;
    // Counts the groups before the last as full without reading them. For "TWE=" this is 0, and
    // the loop then adds one byte each for "W" and "E" and stops at "=", giving 2.
    int size = static_cast<int>(3 * (groups - 4) / 4);
    // Every character after the first of the last group adds a byte.
    for (size_t p = groups - 3; p < length && Decode6(text[p]) >= 0; ++p) ++size;
    return size;
}

int base64_decode(const char* text, int size, unsigned char* out) {
    if (!text || size <= 0) return 0;
    int written = 0;
    unsigned bits = 0;
    int count = 0;
    for (const char* p = text; *p; ++p) {
        const int v = Decode6(*p);
        if (v < 0) break;
        bits = (bits << 6) | static_cast<unsigned>(v);
        if (++count == 4) {
            for (int k = 2; k >= 0 && written < size; --k) out[written++] = static_cast<unsigned char>(bits >> (8 * k));
            if (written >= size) return written;
            bits = 0;
            count = 0;
        }
    }
    // A final group of 2 or 3 characters gives 1 or 2 bytes.
    if (count >= 2) {
        // Moves the partial group to the top of the 24 bits so that the shifts of a full group
        // fit. Two characters shift by 12 and give one byte, three shift by 6 and give two. One
        // lone character has too few bits for a byte and is dropped.
        bits <<= 6 * (4 - count);
        for (int k = 2; k > 3 - count && written < size; --k) out[written++] = static_cast<unsigned char>(bits >> (8 * k));
    }
    return written;
}
