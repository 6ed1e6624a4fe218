/*
 * Decodes images of four bytes a pixel from either a plain operation stream or a bzip2 stream that
 * unpacks to a complete plain image. QIOF_Read chooses by the leading tag, for direct calls and
 * worker jobs alike. ReadCompressed unpacks into a temporary buffer and hands it to ReadPlain,
 * which checks the size, allocates the output and has DecodeOps fill it. No state survives from
 * one call to the next.
 */
#include "runner/gfx/image/qiof.h"

#include <bzlib.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "runner/core/memory_manager.h"
#include "runner/gfx/image/image_job.h"

namespace {

// Four tag bytes, 16-bit width and height at offsets 4 and 6, then a 32-bit value at 8, which
// ReadCompressed takes as the unpacked size.
constexpr size_t kHeaderSize = 12;

// Assembled bytewise, so neither alignment nor the host's byte order matters: 2C 01 gives 300.
uint16_t ReadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t ReadU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Sign-extends the low `bits` bits.
int Signed(unsigned value, int bits) {
    // Moves the field's top bit into the sign bit and back: for value 3 in 2 bits the shift is 30
    // and the result -1.
    int shift = 32 - bits;
    return static_cast<int>(value << shift) >> shift;
}

struct Pixel {
    uint8_t c[4];
    // Index operations name a slot directly, so this hash is part of the format; changing it would
    // break existing images.
    int Slot() const { return (c[0] ^ c[1] ^ c[2] ^ c[3]) & 63; }
    // Wraps modulo 256: 250 plus 10 gives 4.
    void Add(int index, int delta) { c[index] = static_cast<uint8_t>(c[index] + delta); }
};

// Runs the operation stream into a zero-filled width x height output. Stops at the end of the image
// or of the input, whichever comes first.
void DecodeOps(const uint8_t* in, size_t size, uint8_t* out, size_t pixelCount) {
    // The starting state is part of the format: opaque black as the current pixel, and a cache of
    // all-zero pixels.
    Pixel px = {{0, 0, 0, 255}};
    Pixel cache[64] = {};
    size_t pos = 0, emitted = 0;
    auto emit = [&](size_t times) {
        // Cuts a run at the end of the image, so `emitted` never exceeds pixelCount: a run of 33
        // with 3 pixels left writes 3.
        if (times > pixelCount - emitted) times = pixelCount - emitted;
        for (size_t i = 0; i < times; ++i) std::memcpy(out + (emitted + i) * 4, px.c, 4);
        emitted += times;
    };
    auto emitAndCache = [&]() {
        cache[px.Slot()] = px;
        emit(1);
    };
    // The top bits of the first byte select the operation, and each branch advances `pos` by its
    // full length.
    while (emitted < pixelCount && pos < size) {
        unsigned b = in[pos];
        if ((b & 0xC0) == 0x00) {
            px = cache[b & 63];
            pos += 1;
            emit(1);
        } else if ((b & 0xE0) == 0x40) {
            pos += 1;
            // Repeats the current pixel 1 to 32 times.
            emit((b & 31) + 1);
        } else if ((b & 0xE0) == 0x60) {
            // An operation cut off by the end of input stops decoding; the pixels not reached keep
            // their zero fill.
            if (size - pos < 2) break;
            // Continues where the short run stops, covering 33 to 8224 pixels: bytes 60 00 give
            // 33.
            size_t n = ((static_cast<size_t>(b & 31) << 8) + in[pos + 1] + 32) + 1;
            pos += 2;
            emit(n);
        } else if ((b & 0xC0) == 0x80) {
            // Three 2-bit deltas from -2 to 1, the fourth channel unchanged: 9B is 10 01 10 11, so
            // +1, -2, -1.
            px.Add(0, Signed((b >> 4) & 3, 2));
            px.Add(1, Signed((b >> 2) & 3, 2));
            px.Add(2, Signed(b & 3, 2));
            pos += 1;
            emitAndCache();
        } else if ((b & 0xE0) == 0xC0) {
            if (size - pos < 2) break;
            unsigned b1 = in[pos + 1];
            px.Add(0, Signed(b & 31, 5));
            px.Add(1, Signed(b1 >> 4, 4));
            px.Add(2, Signed(b1 & 15, 4));
            pos += 2;
            emitAndCache();
        } else if ((b & 0xF0) == 0xE0) {
            if (size - pos < 3) break;
            unsigned b1 = in[pos + 1], b2 = in[pos + 2];
            // Four 5-bit deltas from -16 to 15 packed across byte borders: the first takes the low
            // four bits of `b` and the top bit of `b1`.
            px.Add(0, Signed(((b & 15) << 1) | (b1 >> 7), 5));
            px.Add(1, Signed((b1 >> 2) & 31, 5));
            px.Add(2, Signed(((b1 & 3) << 3) | (b2 >> 5), 5));
            px.Add(3, Signed(b2 & 31, 5));
            pos += 3;
            emitAndCache();
        } else {
            // The low four bits flag which channels are replaced by a following byte, channel 0
            // highest: F5 has bits 0101, so it takes 3 bytes and sets channels 1 and 3.
            size_t need = 1 + ((b >> 3) & 1) + ((b >> 2) & 1) + ((b >> 1) & 1) + (b & 1);
            if (size - pos < need) break;
            size_t at = pos + 1;
            for (int ch = 0; ch < 4; ++ch)
                if (b & (8 >> ch)) px.c[ch] = in[at++];
            pos += need;
            emitAndCache();
        }
    }
}

uint8_t* ReadPlain(const uint8_t* in, size_t size, int* width, int* height) {
    if (size < kHeaderSize || std::memcmp(in, "fioq", 4) != 0) return nullptr;
    int w = ReadU16(in + 4), h = ReadU16(in + 6);
    if (!Image_CheckData(w, h, size - kHeaderSize, kQiofPixelsPerByte, "QIOF_Read")) return nullptr;
    size_t count = static_cast<size_t>(w) * static_cast<size_t>(h);
    auto* out = static_cast<uint8_t*>(VH_ALLOC(count * 4));
    DecodeOps(in + kHeaderSize, size - kHeaderSize, out, count);
    *width = w;
    *height = h;
    return out;
}

// Decompresses up to n more bytes into out; the bzip2 result (BZ_OK while the stream goes on and the
// output is full) and the bytes produced.
int Inflate(bz_stream& bz, char* out, unsigned n, unsigned* produced) {
    bz.next_out = out;
    bz.avail_out = n;
    int rc = BZ_OK;
    while (rc == BZ_OK && bz.avail_out > 0) {
        const unsigned before = bz.avail_out, inBefore = bz.avail_in;
        rc = BZ2_bzDecompress(&bz);
        // No progress on either side means the input ran out before the stream's end; without this
        // the loop would never finish.
        if (rc == BZ_OK && bz.avail_out == before && bz.avail_in == inBefore) rc = BZ_UNEXPECTED_EOF;
    }
    *produced = n - bz.avail_out;
    return rc;
}

uint8_t* ReadCompressed(const uint8_t* in, size_t size, int* width, int* height) {
    const uint32_t declared = ReadU32(in + 8);
    // bzip2 counts input in 32 bits. QIOF_Read has already checked the minimum size, so the
    // subtraction cannot wrap.
    if (declared < kHeaderSize || size - kHeaderSize > 0xFFFFFFFFu) return nullptr;
    bz_stream bz{};
    // The last argument selects bzip2's slower decompression that needs less memory.
    if (BZ2_bzDecompressInit(&bz, 0, 1) != BZ_OK) return nullptr;
    bz.next_in = const_cast<char*>(reinterpret_cast<const char*>(in + kHeaderSize));
    bz.avail_in = static_cast<unsigned int>(size - kHeaderSize);
    // The payload's own header comes out first and sizes the rest: the declared size alone must not
    // decide an allocation, and a plain image never needs more than 5 bytes a pixel. The buffer grows
    // with what the stream really gives, so a forged size costs no more than the data holds.
    std::vector<uint8_t> payload(kHeaderSize);
    unsigned got = 0;
    int rc = Inflate(bz, reinterpret_cast<char*>(payload.data()), kHeaderSize, &got);
    uint8_t* pixels = nullptr;
    if ((rc == BZ_OK || rc == BZ_STREAM_END) && got == kHeaderSize && std::memcmp(payload.data(), "fioq", 4) == 0 &&
        Image_CheckSize(ReadU16(payload.data() + 4), ReadU16(payload.data() + 6), "QIOF_Read")) {
        // Five bytes is the longest operation, a literal with all four channels. The 5ull keeps
        // the product in 64 bits; 100 x 50 gives 12 + 25000 = 25012.
        const uint64_t most = kHeaderSize + 5ull * ReadU16(payload.data() + 4) * ReadU16(payload.data() + 6);
        const size_t capacity = static_cast<size_t>(declared < most ? declared : most);
        size_t used = kHeaderSize;
        while (rc == BZ_OK && used < capacity) {
            // Starts with 64 KiB and then doubles, within capacity: 12 bytes used become 65548,
            // then 131096.
            const size_t step = std::min(capacity - used, std::max<size_t>(used, 65536));
            payload.resize(used + step);
            unsigned produced = 0;
            rc = Inflate(bz, reinterpret_cast<char*>(payload.data() + used), unsigned(step), &produced);
            used += produced;
        }
        // As with a one-call decompression, the whole stream must fit the buffer.
        if (rc == BZ_STREAM_END) pixels = ReadPlain(payload.data(), used, width, height);
    }
    // Every path after a successful init comes through here, so the bzip2 state is always
    // released.
    BZ2_bzDecompressEnd(&bz);
    return pixels;
}

uint8_t* DecodeJob(const ImageJob& job, int* width, int* height, char*) {
    return QIOF_Read(job.data, job.size, width, height);
}

}  // namespace

uint8_t* QIOF_Read(const void* data, size_t size, int* width, int* height) {
    const auto* in = static_cast<const uint8_t*>(data);
    *width = *height = -1;
    if (!in || size < kHeaderSize) return nullptr;
    uint8_t* pixels = nullptr;
    // Local copies keep the caller's size at -1, -1 unless pixels are returned.
    int w = -1, h = -1;
    if (std::memcmp(in, "fioq", 4) == 0)
        pixels = ReadPlain(in, size, &w, &h);
    else if (std::memcmp(in, "2zoq", 4) == 0)
        pixels = ReadCompressed(in, size, &w, &h);
    if (pixels) {
        *width = w;
        *height = h;
    }
    return pixels;
}

bool QIOF_GetSize(const void* data, int* width, int* height) {
    const auto* in = static_cast<const uint8_t*>(data);
    *width = ReadU16(in + 4);
    *height = ReadU16(in + 6);
    return true;
}

bool QIOF_ReadAsync(const void* data, size_t size, ImageCallbackExtra callback, void* user,
                    int32_t token, uint8_t extra) {
    // The callback travels as a plain pointer, so the delivery function must be the one for
    // ImageCallbackExtra.
    return ImageJob_Submit(data, size, reinterpret_cast<void*>(callback), user, token, extra,
                           DecodeJob, ImageJob_DeliverExtra);
}
