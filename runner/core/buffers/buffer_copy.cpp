/*
 * Copies runs of bytes between two blocks, where either side may wrap round its end. The
 * buffer-level function grows a grow destination when needed, hands both blocks to the raw range
 * copy and then raises the destination's used mark from the offset that comes back. The range copy
 * settles offsets and count first, then moves contiguous pieces.
 */
#include "runner/core/buffers/buffer_copy.h"

#include <algorithm>
#include <cstring>

#include "runner/core/buffers/ibuffer.h"

namespace {
// Adding the size turns a negative remainder positive: offset -3 in 10 bytes gives 7.
int64_t Wrap(int64_t offset, int64_t size) { return ((offset % size) + size) % size; }
}  // namespace

int64_t Buffer_CopyRange(uint8_t* destination, int64_t destinationSize, const uint8_t* source, int64_t sourceSize,
                         int64_t sourceOffset, int64_t count, int64_t destinationOffset, bool destinationWraps,
                         bool sourceWraps) {
    if (!destination || destinationSize <= 0 || !source || sourceSize <= 0) return -1;
    if (count < 0) count = sourceSize;
    int64_t s = sourceOffset;
    if (sourceWraps) {
        s = Wrap(s, sourceSize);
    } else {
        s = std::clamp<int64_t>(s, 0, sourceSize - 1);
        count = std::min(count, sourceSize - s);
    }
    int64_t d = destinationOffset;
    if (destinationWraps) {
        d = Wrap(d, destinationSize);
    } else {
        if (d < 0 || d >= destinationSize) return -1;
        count = std::min(count, destinationSize - d);
    }
    while (count > 0) {
        // A piece stops at the nearer block end: with the source run unbroken, 5 bytes to offset 8
        // of a wrapping 10-byte destination go as 2 and then 3, giving 3.
        int64_t piece = std::min({count, sourceSize - s, destinationSize - d});
        std::memmove(destination + d, source + s, size_t(piece));
        count -= piece;
        s += piece;
        d += piece;
        if (s >= sourceSize) s = 0;
        if (d >= destinationSize && destinationWraps) d = 0;
    }
    return d;
}

int64_t Buffer_CopyMemory(IBuffer* destination, int64_t destinationOffset, IBuffer* source, int64_t sourceOffset,
                          int64_t size) {
    if (!destination || !source) return -1;
    if (size < 0) size = source->m_Size;
    if (destination->m_Kind == eBuffer_Grow && destinationOffset >= 0) {
        int64_t end = destinationOffset + std::min<int64_t>(size, source->m_Size);
        if (end > destination->m_Size && !destination->EnsureRoom(end)) return -1;
    }
    // Block pointers and sizes are read only after the growth above, which can replace both.
    int64_t end = Buffer_CopyRange(destination->m_pData, destination->m_Size, source->m_pData, source->m_Size,
                                   sourceOffset, size, destinationOffset, destination->m_Kind == eBuffer_Wrap,
                                   source->m_Kind == eBuffer_Wrap);
    if (end >= 0) destination->NoteUsed(end == 0 && destination->m_Kind == eBuffer_Wrap ? destination->m_Size : end);
    return end;
}
