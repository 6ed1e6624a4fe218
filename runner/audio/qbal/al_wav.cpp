// Reading a RIFF/WAVE image of integer PCM into a buffer that refers to the image's samples.
#include <cstring>

#include "runner/audio/qbal/al.h"

namespace {

// A cursor over a byte range, with p at the next byte and left counting those that remain. A
// failed read moves neither.
struct Reader {
    const unsigned char* p;
    size_t left;
    bool Take(size_t n, const unsigned char** out) {
        // Compared before subtracting, as left is unsigned and would wrap.
        if (left < n) return false;
        *out = p;
        p += n, left -= n;
        return true;
    }
    // Builds the value from little-endian bytes whatever the host's order: 0x44, 0xAC gives 44100.
    bool U16(uint32_t* v) {
        const unsigned char* b;
        if (!Take(2, &b)) return false;
        *v = b[0] | (b[1] << 8);
        return true;
    }
    bool U32(uint32_t* v) {
        const unsigned char* b;
        if (!Take(4, &b)) return false;
        *v = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24);
        return true;
    }
    bool Tag(char tag[4]) {
        const unsigned char* b;
        if (!Take(4, &b)) return false;
        std::memcpy(tag, b, 4);
        return true;
    }
};

}  // namespace

ALuint qbalBufferFromWav(const void* image, int size) {
    if (!image || size < 4) return 0;
    Reader r{static_cast<const unsigned char*>(image), static_cast<size_t>(size)};
    char tag[4];
    // Read only to move past it; the bounds come from size.
    uint32_t riffSize;
    if (!r.Tag(tag) || std::memcmp(tag, "RIFF", 4) != 0 || !r.U32(&riffSize)) return 0;
    if (!r.Tag(tag) || std::memcmp(tag, "WAVE", 4) != 0) return 0;
    bool haveFormat = false;
    uint32_t channels = 0, rate = 0, bits = 0;
    for (;;) {
        uint32_t chunkSize;
        const unsigned char* body;
        // Running out of data ends the loop, so an image without a usable data chunk returns 0.
        if (!r.Tag(tag) || !r.U32(&chunkSize) || !r.Take(chunkSize, &body)) return 0;
        // Confines the format reads to this chunk.
        Reader chunk{body, chunkSize};
        // Chunks start at even offsets, so an odd size is followed by one pad byte.
        if (chunkSize & 1) {
            const unsigned char* pad;
            // The pad byte of the last chunk may be missing.
            r.Take(1, &pad);
        }
        if (std::memcmp(tag, "fmt ", 4) == 0) {
            uint32_t formatTag = 0, skip = 0;
            // The fields below take 16 bytes in total, so their reads need no checks.
            if (chunkSize < 16) return 0;
            chunk.U16(&formatTag), chunk.U16(&channels), chunk.U32(&rate);
            chunk.U32(&skip), chunk.U16(&skip), chunk.U16(&bits);
            // Tag 1 is integer PCM.
            if (formatTag != 1) return 0;
            haveFormat = true;
        } else if (std::memcmp(tag, "data", 4) == 0 && haveFormat) {
            return qbalBufferFromPcm(body, static_cast<int>(chunkSize), static_cast<int>(channels),
                                     static_cast<int>(bits), static_cast<int>(rate));
        }
    }
}
