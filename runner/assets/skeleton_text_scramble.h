#pragma once
// The byte scrambling of the skeleton and atlas texts in skeleton sprite records. The game data tool
// scrambles with the same seed the reader restores with; both include this header.
#include <cstddef>
#include <cstdint>

constexpr uint8_t kSkeletonTextSeed = 0x5B;

// The running key: starts at the seed, then becomes key * (key + 1) modulo 256 after every byte.
inline uint8_t SkeletonText_NextKey(uint8_t key) { return uint8_t(unsigned(key) * (unsigned(key) + 1u)); }

inline void SkeletonText_Scramble(uint8_t* bytes, size_t length) {
    uint8_t key = kSkeletonTextSeed;
    for (size_t i = 0; i < length; ++i, key = SkeletonText_NextKey(key)) bytes[i] = uint8_t(bytes[i] + key);
}

inline void SkeletonText_Descramble(uint8_t* bytes, size_t length) {
    uint8_t key = kSkeletonTextSeed;
    for (size_t i = 0; i < length; ++i, key = SkeletonText_NextKey(key)) bytes[i] = uint8_t(bytes[i] - key);
}
