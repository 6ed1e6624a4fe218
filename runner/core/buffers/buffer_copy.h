#pragma once
// Copies between byte blocks with the buffer kinds' rules for offsets past the end.
#include <cstdint>

struct IBuffer;

// Copies count bytes (negative: the source size) from source + source offset to destination +
// destination offset and gives the destination offset after the copy, or -1 for nothing copied
// from a missing or empty block or a refused destination offset. A wrapping side has its offset
// wrapped into [0, size) and continues at its start; a non-wrapping source clamps its offset into
// [0, size - 1] and cuts the count to what remains; a non-wrapping destination refuses an offset
// outside [0, size) and cuts the count to what fits.
int64_t Buffer_CopyRange(uint8_t* destination, int64_t destinationSize, const uint8_t* source, int64_t sourceSize,
                         int64_t sourceOffset, int64_t count, int64_t destinationOffset, bool destinationWraps,
                         bool sourceWraps);
// Buffer to buffer: size bytes (negative: the source's size) with each buffer's kind deciding
// wrapping; a grow destination first grows to hold them. Gives Buffer_CopyRange's result.
int64_t Buffer_CopyMemory(IBuffer* destination, int64_t destinationOffset, IBuffer* source, int64_t sourceOffset,
                          int64_t size);
