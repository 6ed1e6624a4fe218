/*
 * Collects input bytes in a 64-byte block and folds each full block into five chaining words; the
 * result step adds the padding and the bit length, then folds the last block or two. A context
 * must be reset first, then fed in pieces of any size, then finished once. After that it takes no
 * more input until the next reset.
 */
#include "runner/core/base/sha1.h"

#include <cstring>

namespace {

// n must be 1 to 31, since 0 would shift by 32, which is undefined.
uint32_t Rotl(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

// Needs a full block; it empties the block by resetting blockIndex, which lets the callers go on
// filling from 0.
void ProcessBlock(SHA1Context* c) {
    static const uint32_t K[4] = {0x5A827999u, 0x6ED9EBA1u, 0x8F1BBCDCu, 0xCA62C1D6u};
    uint32_t w[80];
    for (int t = 0; t < 16; ++t)
        w[t] = uint32_t(c->block[4 * t]) << 24 | uint32_t(c->block[4 * t + 1]) << 16 |
               uint32_t(c->block[4 * t + 2]) << 8 | uint32_t(c->block[4 * t + 3]);
    for (int t = 16; t < 80; ++t) w[t] = Rotl(w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16], 1);
    uint32_t a = c->H[0], b = c->H[1], cc = c->H[2], d = c->H[3], e = c->H[4];
    for (int t = 0; t < 80; ++t) {
        uint32_t f;
        if (t < 20)
            f = (b & cc) | (~b & d);
        else if (t < 40 || t >= 60)
            f = b ^ cc ^ d;
        else
            f = (b & cc) | (b & d) | (cc & d);
        uint32_t temp = Rotl(a, 5) + f + e + w[t] + K[t / 20];
        e = d;
        d = cc;
        cc = Rotl(b, 30);
        b = a;
        a = temp;
    }
    c->H[0] += a;
    c->H[1] += b;
    c->H[2] += cc;
    c->H[3] += d;
    c->H[4] += e;
    c->blockIndex = 0;
}

}  // namespace

void SHA1_Reset(SHA1Context* c) {
    std::memset(c, 0, sizeof(*c));
    c->H[0] = 0x67452301u;
    c->H[1] = 0xEFCDAB89u;
    c->H[2] = 0x98BADCFEu;
    c->H[3] = 0x10325476u;
    c->H[4] = 0xC3D2E1F0u;
}

bool SHA1_Input(SHA1Context* c, const uint8_t* bytes, size_t length) {
    // Even a call with length 0 after the result corrupts the context.
    if (c->computed) c->corrupted = true;
    if (c->corrupted) return false;
    for (size_t i = 0; i < length; ++i) {
        c->block[c->blockIndex++] = bytes[i];
        c->lengthBits += 8;
        // The bit count has wrapped past 2^64, so the length field could no longer hold it.
        if (c->lengthBits == 0) {
            c->corrupted = true;
            return false;
        }
        if (c->blockIndex == 64) ProcessBlock(c);
    }
    return true;
}

bool SHA1_Result(SHA1Context* c) {
    if (c->corrupted) return false;
    // A second call keeps the finished digest instead of padding again.
    if (c->computed) return true;
    // There is room for this byte, because SHA1_Input empties the block as soon as it reaches 64.
    c->block[c->blockIndex++] = 0x80;
    // The length needs the last 8 bytes. A 55-byte message reaches index 56 and fits in one block;
    // a 56-byte one reaches 57, so this block is zero-filled and processed and the length goes
    // into another.
    if (c->blockIndex > 56) {
        while (c->blockIndex < 64) c->block[c->blockIndex++] = 0;
        ProcessBlock(c);
    }
    while (c->blockIndex < 56) c->block[c->blockIndex++] = 0;
    // Big-endian: a 3-byte message has 24 bits, so block[63] is 24 and the seven bytes before it
    // are 0.
    for (int i = 0; i < 8; ++i) c->block[56 + i] = uint8_t(c->lengthBits >> (56 - 8 * i));
    ProcessBlock(c);
    std::memset(c->block, 0, sizeof(c->block));
    c->computed = true;
    return true;
}
