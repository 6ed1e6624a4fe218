#pragma once
// A Tremor decoder opened over bytes in memory.
#include <tremor/ivorbisfile.h>

#include <cstddef>
#include <cstdint>

struct OggMemoryReader {
    const unsigned char* data = nullptr;
    size_t size = 0;
    size_t position = 0;
};

// ov_open_callbacks over reader (which must outlive the decoder); returns its result.
int Ogg_OpenMemory(OggVorbis_File* file, OggMemoryReader* reader);
