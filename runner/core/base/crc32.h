#pragma once
// Table-driven CRC-32 (reflected polynomial 0xEDB88320) used for string hashes, keyed containers and
// network checksums. The result is NOT inverted at the end: hashes and files depend on that form.
#include <cstddef>
#include <cstdint>

void CRC32_InitTable();
uint32_t CRC32_Calc(const void* bytes, size_t length);
// 0xFFFFFFFF for a null text.
uint32_t CRC32_String(const char* text);
