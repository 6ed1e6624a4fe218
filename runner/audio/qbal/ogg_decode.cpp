#include "runner/audio/qbal/ogg_decode.h"

#include <algorithm>
#include <cstring>

#include "runner/audio/qbal/ogg_memory.h"
#include "runner/audio/qbal/sound_asset.h"

using namespace qbal;

const char* Ogg_ErrorText(int code) {
    switch (code) {
        case -1: return "The call returned a 'false' status.";
        case -3:
            return "There was an interruption in the data (one of: garbage between pages, loss of sync followed by "
                   "recapture, or a corrupt page)";
        case -128: return "A read from media returned an error.";
        case -129: return "Internal logic fault; indicates a bug or heap/stack corruption.";
        case -130: return "The bitstream makes use of a feature not implemented in this library version.";
        case -131: return "Invalid argument value.";
        case -132: return "Bitstream/page/packet is not Vorbis data.";
        case -133: return "Invalid Vorbis bitstream header.";
        case -134: return "Vorbis version mismatch.";
        case -135: return "Packet data submitted to vorbis_synthesis is not audio data.";
        case -136: return "Invalid packet submitted to vorbis_synthesis.";
        case -137:
            return "Invalid stream section supplied to libvorbis/libvorbisfile, or the requested link is corrupt.";
        case -138: return "Bitstream is not seekable.";
        default: return "Unknown return/error code.";
    }
}

namespace {
void ReadInfo(OggVorbis_File* f, CSoundAsset* asset) {
    vorbis_info* info = ov_info(f, -1);
    if (!info) return;
    asset->sampleRate = static_cast<int>(info->rate);
    asset->channels = info->channels;
    ogg_int64_t total = ov_pcm_total(f, -1);
    asset->duration = total == -131 ? -1.0f : static_cast<float>(static_cast<double>(total) / info->rate);
}
}  // namespace

ALuint DecompressOgg(CSoundAsset* asset) {
    if (!asset->compressedData || asset->compressedSize == 0) return 0;
    QBAL_LOG(4, "Decoding ogg %s ...\n", asset->name.c_str());
    OggMemoryReader reader{asset->compressedData, asset->compressedSize};
    OggVorbis_File file;
    std::memset(&file, 0, sizeof file);
    if (int r = Ogg_OpenMemory(&file, &reader); r != 0) {
        QBAL_LOG(2, "Error %d opening ogg stream for %s\n", r, asset->name.c_str());
        return 0;
    }
    vorbis_info* info = ov_info(&file, -1);
    ogg_int64_t frames = ov_pcm_total(&file, -1);
    if (!info || frames < 0 || info->channels < 1 || info->channels > 2) {
        ov_clear(&file);
        QBAL_LOG(2, "Error %d opening ogg stream for %s\n", -131, asset->name.c_str());
        return 0;
    }
    int frameBytes = info->channels == 1 ? 2 : 4;
    long long expected = static_cast<long long>(frames) * frameBytes;
    char* pcm = static_cast<char*>(g_alloc.allocate(static_cast<size_t>(expected > 0 ? expected : 1)));
    if (!pcm) {
        QBAL_LOG(2, "Error: failed to allocate buffer of %lld bytes for sound %s\n", expected, asset->name.c_str());
        ov_clear(&file);
        return 0;
    }
    long long got = 0;
    int section = 0;
    while (got < expected) {
        long n = ov_read(&file, pcm + got, static_cast<int>(std::min<long long>(expected - got, 1 << 20)), &section);
        if (n < 0) QBAL_LOG(2, "ov_read error: %d\n", static_cast<int>(n));
        if (n <= 0) break;
        got += n;
    }
    if (got != expected)
        QBAL_LOG(3, "Ogg unexpected decompressed size: %d (expected: %lld)\n", static_cast<int>(got), expected);
    int rate = static_cast<int>(info->rate);
    int channels = info->channels;
    ReadInfo(&file, asset);
    ov_clear(&file);
    ALuint name = 0;
    qbalGenBuffers(1, &name);
    QBAL_CHECK("Generating buffer");
    if (!name) {
        Free(pcm);
        return 0;
    }
    qbalBufferData(name, channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, pcm, static_cast<int>(got), rate);
    QBAL_CHECK("Buffering data");
    return name;
}

namespace {
int ProbeOpened(void* file, void* asset) {
    OggVorbis_File decoder;
    std::memset(&decoder, 0, sizeof decoder);
    if (Ogg_OpenFile(&decoder, file) != 0) {
        g_files.close(file);
        return 0;
    }
    ReadInfo(&decoder, static_cast<CSoundAsset*>(asset));
    ov_clear(&decoder);  // closes the file
    return 0;
}
int ProbeFailed(void* asset) {
    QBAL_LOG(2, "Failed to open %s\n", static_cast<CSoundAsset*>(asset)->path.c_str());
    return 0;
}
}  // namespace

void Ogg_ReadStreamInfo(CSoundAsset* asset) {
    if (asset->streamed) {
        if (asset->path.empty())
            QBAL_LOG(2, "Error: No path found for asset '%s'\n", asset->name.c_str());
        else
            g_files.open(asset->path.c_str(), asset, ProbeOpened, ProbeFailed);
        return;
    }
    if (!asset->compressedData || asset->compressedSize == 0) return;
    OggMemoryReader reader{asset->compressedData, asset->compressedSize};
    OggVorbis_File file;
    std::memset(&file, 0, sizeof file);
    if (Ogg_OpenMemory(&file, &reader) != 0) return;
    ReadInfo(&file, asset);
    ov_clear(&file);
}
