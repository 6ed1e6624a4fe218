// zlib compression of buffer ranges and inflation of whole buffers.
#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include "runner/core/base/console.h"
#include "runner/core/buffers/ibuffer.h"

// Returns a new block that the caller frees with VH_FREE, or null with *outSize at 0. A range of
// zero bytes is valid and still yields a zlib stream.
uint8_t* IBuffer::Compress(int offset, int size, int* outSize) {
    if (outSize) *outSize = 0;
    // The sum is made in 64 bits, since offset + size could overflow an int and pass the test.
    if (offset < 0 || size < 0 || int64_t(offset) + size > m_Size) return nullptr;
    // The classic room of size + 1% + 12 is below zlib's bound for tiny inputs: take the larger.
    uLong room = std::max<uLong>(uLong(size) + uLong(size) / 100 + 12, compressBound(uLong(size)));
    if (room > uLong(INT32_MAX)) return nullptr;
    auto* out = static_cast<uint8_t*>(VH_ALLOC_NOCLEAR(room));
    // Goes in as the room available and comes back as the compressed length.
    uLongf produced = room;
    static const Bytef empty = 0;
    const Bytef* source = size > 0 ? m_pData + offset : &empty;
    if (compress2(out, &produced, source, uLong(size), Z_DEFAULT_COMPRESSION) != Z_OK) {
        VH_FREE(out);
        return nullptr;
    }
    if (outSize) *outSize = int(produced);
    return out;
}

uint8_t* IBuffer::Decompress(int* outSize) {
    if (outSize) *outSize = 0;
    z_stream stream;
    std::memset(&stream, 0, sizeof stream);
    int status = inflateInit(&stream);
    if (status != Z_OK) {
        Console_Printf("inflateInit failed with error:%d\n", status);
        return nullptr;
    }
    static Bytef empty = 0;
    stream.next_in = m_UsedSize > 0 ? m_pData : &empty;
    stream.avail_in = uInt(std::max(m_UsedSize, 0));
    // Output grows by twice the input, at least 8192: 1000 used bytes give steps of 8192, 10000
    // give 20000.
    const int64_t step = std::max<int64_t>(int64_t(m_UsedSize) * 2, 8192);
    int64_t capacity = 0;
    uint8_t* out = nullptr;
    do {
        // Grows only when the output is full. The block may move, so next_out is worked out again
        // from total_out on each pass.
        if (int64_t(stream.total_out) == capacity) {
            if (capacity + step > INT32_MAX) {
                status = Z_MEM_ERROR;
                break;
            }
            capacity += step;
            out = static_cast<uint8_t*>(VH_REALLOC(out, uint64_t(capacity)));
        }
        stream.next_out = out + stream.total_out;
        stream.avail_out = uInt(capacity - int64_t(stream.total_out));
        status = inflate(&stream, Z_NO_FLUSH);
        // Input used up before the stream's end: the data is cut short.
        if (status == Z_BUF_ERROR || (status == Z_OK && stream.avail_in == 0 && stream.avail_out > 0))
            status = Z_DATA_ERROR;
    } while (status == Z_OK);
    // Anything but a complete stream discards the partial output; bytes after the stream's end are
    // ignored.
    if (status != Z_STREAM_END) {
        Console_Printf("inflate failed with error:%d %s\n", status, stream.msg ? stream.msg : zError(status));
        inflateEnd(&stream);
        VH_FREE(out);
        return nullptr;
    }
    if (outSize) *outSize = int(stream.total_out);
    inflateEnd(&stream);
    return out;
}
