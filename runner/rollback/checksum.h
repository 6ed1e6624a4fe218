#pragma once
// Fletcher-32 over signed little-endian 16-bit words in blocks of 360 words: it tells two saved
// frames apart, nothing more.
#include <cstdint>

uint32_t Checksum_Fletcher32(const uint8_t* bytes, int32_t size);
