#pragma once
// SHA-1 (RFC 3174). The secure map files digest machine identity texts with it; it is not used
// for anything that needs collision resistance.
#include <cstddef>
#include <cstdint>

struct SHA1Context {
    uint32_t H[5];  // the digest words after SHA1_Result
    uint64_t lengthBits;
    uint8_t block[64];
    int blockIndex;
    bool computed;
    bool corrupted;  // input after the result, or a message longer than 2^64 - 1 bits
};

void SHA1_Reset(SHA1Context* context);
// Appends length bytes; false once the context is corrupted.
bool SHA1_Input(SHA1Context* context, const uint8_t* bytes, size_t length);
// Pads and finishes; the digest is in context->H. False when the context is corrupted.
bool SHA1_Result(SHA1Context* context);
