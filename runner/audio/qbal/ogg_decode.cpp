/*
 * Opens Ogg data to learn its format or to decode it whole into one buffer, apart from the
 * streaming channels. DecompressOgg opens the asset's image, sizes the output from the link map,
 * lets DecodeAll convert it and hands the samples to a new buffer. Ogg_ReadStreamInfo only fills
 * in the asset's format and duration, at once from memory or from the file hook's callback. Each
 * decoder opened here is local and is cleared before its function returns.
 */
#include "runner/audio/qbal/ogg_decode.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "runner/audio/qbal/ogg_convert.h"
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

void Ogg_ReadInfo(OggVorbis_File* f, CSoundAsset* asset) {
    OggTarget target;
    if (!Ogg_TargetOf(f, &target)) return;
    asset->sampleRate = target.rate;
    asset->channels = target.channels;
    OggLinkMap links;
    links.Build(f, target);
    // A file without seeking has no total, and -1 marks its duration as unknown. The target check
    // above leaves the asset untouched when the first link is unusable.
    asset->duration = ov_pcm_total(f, -1) < 0 ? -1.0f : static_cast<float>(links.Seconds());
}

namespace {

// The whole file in the target format, up to `most` samples; false on a decoder error (what came
// before it is kept).
bool DecodeAll(OggVorbis_File* file, const OggTarget& target, size_t most, std::vector<int16_t>& out) {
    OggConverter converter(target);
    std::vector<int16_t> block(32768);
    while (out.size() < most) {
        int section = 0;
        const long n = ov_read(file, reinterpret_cast<char*>(block.data()), static_cast<int>(block.size() * 2), &section);
        if (n < 0) QBAL_LOG(2, "ov_read error: %d\n", static_cast<int>(n));
        if (n <= 0) return n == 0;
        // The link is looked up by the section just read, because rate and channels can change
        // between reads.
        vorbis_info* link = ov_info(file, section);
        if (!link || link->channels < 1 || link->channels > 8) return false;
        converter.Convert(block.data(), n / (2 * link->channels), link->channels, link->rate, out);
    }
    // The last conversion can run past most. DecompressOgg passes a whole number of frames, so the
    // cut falls between frames.
    if (out.size() > most) out.resize(most);
    return true;
}
}  // namespace

// Returns the name of a buffer holding the whole sound, or 0 when there is no sound to play.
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
    OggTarget target;
    OggLinkMap links;
    // An unseekable file is refused, since its length, needed for the sizes below, is unknown.
    const bool known = Ogg_TargetOf(&file, &target) && ov_pcm_total(&file, -1) >= 0;
    if (known) links.Build(&file, target);
    if (!known) {
        ov_clear(&file);
        QBAL_LOG(2, "Error %d opening ogg stream for %s\n", -131, asset->name.c_str());
        return 0;
    }
    // Ten seconds of 44100 Hz stereo are 441000 * 2 * 2 = 1764000 bytes, and decoding then stops
    // at 882000 + 16384 = 898384 samples.
    const long long expected = links.OutputFrames() * target.channels * 2;
    // A buffer's size is an int.
    if (expected > INT_MAX) {
        ov_clear(&file);
        QBAL_LOG(2, "Error: ogg stream of %s is too long to decode whole (%lld bytes)\n", asset->name.c_str(), expected);
        return 0;
    }
    // The pages say how long the file is; what the packets hold may differ a little either way.
    const size_t most = static_cast<size_t>(expected / 2) + 8192u * static_cast<size_t>(target.channels);
    std::vector<int16_t> samples;
    samples.reserve(static_cast<size_t>(expected / 2));
    // The result is not checked: after a decoder error the samples before it still make a sound,
    // and only an empty result fails below.
    DecodeAll(&file, target, most, samples);
    const long long got = static_cast<long long>(samples.size()) * 2;
    // A resampled link may end a frame either side of its share.
    if (std::llabs(got - expected) > 2LL * target.channels)
        QBAL_LOG(3, "Ogg unexpected decompressed size: %d (expected: %lld)\n", static_cast<int>(got), expected);
    // Reads through the decoder, so it comes before ov_clear.
    Ogg_ReadInfo(&file, asset);
    ov_clear(&file);
    // Headers that open over audio pages that all fail their checks: no sound, as for a bad header.
    if (got <= 0) {
        QBAL_LOG(2, "Error: no samples decoded from the ogg stream of %s\n", asset->name.c_str());
        return 0;
    }
    char* pcm = static_cast<char*>(Services().alloc.allocate(static_cast<size_t>(got)));
    if (!pcm) {
        QBAL_LOG(2, "Error: failed to allocate buffer of %lld bytes for sound %s\n", got, asset->name.c_str());
        return 0;
    }
    std::memcpy(pcm, samples.data(), static_cast<size_t>(got));
    ALuint name = 0;
    qbalGenBuffers(1, &name);
    QBAL_CHECK("Generating buffer");
    // Without a buffer name nothing will take the samples, so they are freed here.
    if (!name) {
        Free(pcm);
        return 0;
    }
    qbalBufferData(name, target.channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, pcm, static_cast<int>(got),
                   target.rate);
    QBAL_CHECK("Buffering data");
    return name;
}

namespace {
// The file belongs to the decoder only once it has opened, so a failed open closes it here and a
// good one leaves that to ov_clear.
int ProbeOpened(void* file, void* asset) {
    OggVorbis_File decoder;
    std::memset(&decoder, 0, sizeof decoder);
    if (Ogg_OpenFile(&decoder, file) != 0) {
        Services().files.close(file);
        return 0;
    }
    Ogg_ReadInfo(&decoder, static_cast<CSoundAsset*>(asset));
    ov_clear(&decoder);  // closes the file
    return 0;
}
int ProbeFailed(void* asset) {
    QBAL_LOG(2, "Failed to open %s\n", static_cast<CSoundAsset*>(asset)->path.c_str());
    return 0;
}
}  // namespace

// For a streamed asset the fields are filled by ProbeOpened, so they may still be unset when this
// returns. An asset with no path, no image or an unreadable one keeps the values it had.
void Ogg_ReadStreamInfo(CSoundAsset* asset) {
    if (asset->streamed) {
        if (asset->path.empty())
            QBAL_LOG(2, "Error: No path found for asset '%s'\n", asset->name.c_str());
        else
            Services().files.open(asset->path.c_str(), asset, ProbeOpened, ProbeFailed);
        return;
    }
    if (!asset->compressedData || asset->compressedSize == 0) return;
    OggMemoryReader reader{asset->compressedData, asset->compressedSize};
    OggVorbis_File file;
    std::memset(&file, 0, sizeof file);
    if (Ogg_OpenMemory(&file, &reader) != 0) return;
    Ogg_ReadInfo(&file, asset);
    ov_clear(&file);
}
