/*
 * Supplies the read, seek, close and tell callbacks through which Tremor pulls an Ogg stream, one
 * set over a byte image and one over the file hooks. Each open call hands its source to
 * ov_open_callbacks, and Opened then puts a chained stream back at its start.
 */
#include "runner/audio/qbal/ogg_memory.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "runner/audio/qbal/qbal_internal.h"

namespace {

size_t Read(void* out, size_t size, size_t count, void* source) {
    auto* r = static_cast<OggMemoryReader*>(source);
    // The request is cut to what is left: with 100 bytes, position 90 and 64 asked for, 10 are
    // copied. The subtraction cannot wrap because Seek keeps position within 0..size. At the end
    // this gives 0, which Tremor takes as end of data.
    size_t n = std::min(r->size - r->position, size * count);
    std::memcpy(out, r->data + r->position, n);
    r->position += n;
    return size ? n / size : 0;
}

int Seek(void* source, ogg_int64_t offset, int whence) {
    auto* r = static_cast<OggMemoryReader*>(source);
    ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<ogg_int64_t>(r->position)
                                                                    : static_cast<ogg_int64_t>(r->size);
    ogg_int64_t target = whence == SEEK_END ? base - offset : base + offset;
    // A target equal to size is valid, as seeking to the end is how the stream's length is found.
    // A refused seek parks the cursor at the end, so a following Read returns nothing.
    if (target < 0 || target > static_cast<ogg_int64_t>(r->size)) {
        r->position = r->size;
        return -1;
    }
    r->position = static_cast<size_t>(target);
    return 0;
}

// The reader does not own its bytes, so there is nothing to release.
int Close(void*) { return 0; }
long Tell(void* source) { return static_cast<long>(static_cast<OggMemoryReader*>(source)->position); }

size_t FileRead(void* out, size_t size, size_t count, void* file) {
    return qbal::Services().files.read(out, size, count, file);
}
int FileSeek(void* file, ogg_int64_t offset, int whence) {
    // The hook takes 32-bit offsets; a stream that needs more cannot be seeked.
    if (offset < INT32_MIN || offset > INT32_MAX) return -1;
    return qbal::Services().files.seek(file, static_cast<int32_t>(offset), whence) == 0 ? 0 : -1;
}
int FileClose(void* file) {
    qbal::Services().files.close(file);
    return 0;
}
long FileTell(void* file) { return qbal::Services().files.tell(file); }

// Tremor leaves a chained file at the start of its last link once it has found the links: reading
// starts at the first.
int Opened(OggVorbis_File* file, int result) {
    if (result == 0 && ov_seekable(file) && ov_streams(file) > 1) ov_pcm_seek(file, 0);
    return result;
}

}  // namespace

int Ogg_OpenMemory(OggVorbis_File* file, OggMemoryReader* reader) {
    // Rewinds the cursor, so a reader used before can be opened again.
    reader->position = 0;
    ov_callbacks callbacks = {Read, Seek, Close, Tell};
    return Opened(file, ov_open_callbacks(reader, file, nullptr, 0, callbacks));
}

int Ogg_OpenFile(OggVorbis_File* decoder, void* file) {
    ov_callbacks callbacks = {FileRead, FileSeek, FileClose, FileTell};
    return Opened(decoder, ov_open_callbacks(file, decoder, nullptr, 0, callbacks));
}
