#pragma once
// A Tremor decoder opened over bytes in memory, or over a file of the installed file hooks.
#include <tremor/ivorbisfile.h>

#include <cstddef>
#include <cstdint>

// A read cursor over an Ogg image in memory (a sound's compressed data, not owned).
struct OggMemoryReader {
    const unsigned char* data = nullptr;  // the image's first byte
    size_t size = 0;                      // bytes in the image
    size_t position = 0;                  // the next byte read, 0..size
};

// ov_open_callbacks over reader (which must outlive the decoder); returns its result.
int Ogg_OpenMemory(OggVorbis_File* file, OggMemoryReader* reader);

// ov_open_callbacks over a file opened by the file hook; returns its result. On success ov_clear
// closes the file through the hook; on failure the caller still owns it.
int Ogg_OpenFile(OggVorbis_File* decoder, void* file);
