#pragma once
// Key hashes and equalities of the engine's hash maps (32-bit wrapping arithmetic).
#include <cstdint>
#include <cstring>

// key x 0x9E3779B1 + 1.
inline uint32_t Hash_IntKey(int32_t key) { return static_cast<uint32_t>(key) * 0x9E3779B1u + 1u; }
inline bool Hash_IntKeyEquals(int32_t a, int32_t b) { return a == b; }
// (key >> 8) + 1, arithmetic shift of the 64-bit key, low 32 bits.
inline uint32_t Hash_PointerKey(const void* key) {
    return static_cast<uint32_t>((reinterpret_cast<intptr_t>(key) >> 8) + 1);
}
inline bool Hash_PointerKeyEquals(const void* a, const void* b) { return a == b; }
// (key >> 6) x 7 + 1, arithmetic shift, low 32 bits.
inline uint32_t Hash_PointerKeyScaled(const void* key) {
    return static_cast<uint32_t>((reinterpret_cast<intptr_t>(key) >> 6) * 7 + 1);
}
inline bool Hash_PointerKeyScaledEquals(const void* a, const void* b) { return a == b; }
// MurmurHash3 x86 32-bit of the bytes, seed 0.
uint32_t Hash_Murmur3(const void* data, int length, uint32_t seed);
// MurmurHash3 x86 32-bit of the text without its terminator, seed 0.
inline uint32_t Hash_CString(const char* text) {
    return Hash_Murmur3(text, text ? static_cast<int>(std::strlen(text)) : 0, 0);
}
// Byte by byte up to the first difference or the end of a; equal when the last bytes compared are.
inline bool CString_Equals(const char* a, const char* b) {
    while (*a && *a == *b) ++a, ++b;
    return *a == *b;
}
