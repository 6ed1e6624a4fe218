#include "runner/audio/qbal/ogg_memory.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

size_t Read(void* out, size_t size, size_t count, void* source) {
    auto* r = static_cast<OggMemoryReader*>(source);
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
    if (target < 0 || target > static_cast<ogg_int64_t>(r->size)) {
        r->position = r->size;
        return -1;
    }
    r->position = static_cast<size_t>(target);
    return 0;
}

int Close(void*) { return 0; }
long Tell(void* source) { return static_cast<long>(static_cast<OggMemoryReader*>(source)->position); }

}  // namespace

int Ogg_OpenMemory(OggVorbis_File* file, OggMemoryReader* reader) {
    reader->position = 0;
    ov_callbacks callbacks = {Read, Seek, Close, Tell};
    return ov_open_callbacks(reader, file, nullptr, 0, callbacks);
}
