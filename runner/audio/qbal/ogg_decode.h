#pragma once
// Decoding Ogg Vorbis images held in memory through Tremor.
#include <cstdint>

#include <tremor/ivorbisfile.h>

#include "runner/audio/qbal/al.h"

class CSoundAsset;

// Decodes the whole compressed image into a new 16-bit buffer; 0 on failure (logged).
ALuint DecompressOgg(CSoundAsset* asset);
// Fills the asset's rate, channels and duration from its image (streams from files: logged only).
void Ogg_ReadStreamInfo(CSoundAsset* asset);
// The asset's rate and channels as it plays (the first link's, mixed down to at most two) and its
// duration (every link's, in time).
void Ogg_ReadInfo(OggVorbis_File* file, CSoundAsset* asset);
// The decoder's text for a vorbisfile result code.
const char* Ogg_ErrorText(int code);
