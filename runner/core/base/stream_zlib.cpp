// CStream's zlib side: Inflate and ZDecompressStream.
#include <zlib.h>

#include <cstring>

#include "runner/core/base/console.h"
#include "runner/core/base/stream.h"

namespace {
constexpr uInt kChunk = 16384;

// zlib's own working memory comes from the memory manager too, through these two callbacks.
voidpf ZAlloc(voidpf, uInt items, uInt size) { return MemoryManager::CallocLike(items, size); }
void ZFree(voidpf, voidpf p) { MemoryManager::FreeLike(p); }
}  // namespace

// Feeds zlib up to 16384 bytes at a time, so 20000 bytes go in as 16384 and then 3616. The
// position moves by whole pieces, so bytes that follow the end of the zlib data in the last piece
// are skipped as well.
int CStream::Inflate(CStream* destination) {
    z_stream zs;
    std::memset(&zs, 0, sizeof zs);
    zs.zalloc = ZAlloc;
    zs.zfree = ZFree;
    int ret = inflateInit(&zs);
    if (ret != Z_OK) return ret;
    uint8_t out[kChunk];
    do {
        const uint64_t left = m_position < m_size ? m_size - m_position : 0;
        // Running out of input before Z_STREAM_END leaves ret at another code, which becomes
        // Z_DATA_ERROR at the end.
        if (left == 0) break;
        const uInt take = left < kChunk ? static_cast<uInt>(left) : kChunk;
        zs.next_in = m_data + m_position;
        zs.avail_in = take;
        m_position += take;
        // A completely filled output buffer may mean more is pending, so the current input is
        // drained before the next piece replaces it.
        do {
            zs.next_out = out;
            zs.avail_out = kChunk;
            ret = inflate(&zs, Z_NO_FLUSH);
            // Z_NEED_DICT is a positive code that the test below would let through, and no
            // dictionary is supplied here.
            if (ret == Z_NEED_DICT) ret = Z_DATA_ERROR;
            if (ret == Z_DATA_ERROR || ret == Z_MEM_ERROR || ret == Z_STREAM_ERROR) {
                inflateEnd(&zs);
                return ret;
            }
            const int64_t produced = kChunk - zs.avail_out;
            if (produced > 0 && destination->Write(out, produced) != produced) {
                inflateEnd(&zs);
                return -1;
            }
        } while (zs.avail_out == 0);
    } while (ret != Z_STREAM_END);
    inflateEnd(&zs);
    return ret == Z_STREAM_END ? 0 : Z_DATA_ERROR;
}

CStream* CStream::ZDecompressStream(CStream* source) {
    const auto n = static_cast<uint32_t>(source->ReadInteger());
    CStream* packed;
    if (n > 0) {
        const uint64_t left = source->m_position < source->m_size ? source->m_size - source->m_position : 0;
        const uint64_t take = n < left ? n : left;
        // Borrows the source's block rather than copying it, so deleting packed leaves the data
        // alone.
        packed = new CStream(source->m_data + source->m_position, take, true);
        source->m_position += take;
    } else {
        packed = new CStream(source->m_size);
        if (packed->m_data) std::memcpy(packed->m_data, source->m_data, source->m_size);
        source->m_position = source->m_size;
    }
    Console_PrintfDebug("ZDecompressStream %d\n", static_cast<int>(n));
    auto* inflated = new CStream(0);
    if (packed->Inflate(inflated) != 0) {
        delete packed;
        delete inflated;
        return nullptr;
    }
    Console_PrintfDebug("Done ZDecompressStream\n");
    delete packed;
    // The block grew by doubling; only the inflated bytes are data.
    inflated->m_size = inflated->m_position;
    inflated->m_position = 0;
    return inflated;
}
