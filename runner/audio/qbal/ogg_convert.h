#pragma once
// One sample format for a whole Ogg Vorbis file: a chained file's links may differ in rate and
// channels, and a link may carry up to eight channels, while a sound plays as mono or stereo at one
// rate. Links of more than two channels are mixed down to stereo by the Vorbis channel order
// (ITU-R BS.775 weights: centre and surrounds at -3 dB, the LFE channel left out, each side's
// weights summing to 1 so nothing clips); mono and stereo links are matched to the target's
// channels; other rates are resampled linearly to the target's.
#include <tremor/ivorbisfile.h>

#include <cstdint>
#include <vector>

// The output format of a file: its first link's rate, and its channels (at most two).
struct OggTarget {
    int rate = 0;      // frames per second; 0 until read
    int channels = 0;  // 1 or 2; 0 until read
};
// False when the file has no readable first link.
bool Ogg_TargetOf(OggVorbis_File* file, OggTarget* target);
// A link whose rate is more than this many times the target's, or less than its share of it, is
// neither resampled nor mapped: a chained file of a 2 GHz link and a 1 Hz link would make
// two billion frames of each frame of the second.
constexpr long kOggRateRatioMost = 64;
bool Ogg_RateNear(long rate, long targetRate);

// Where each link's samples fall in the output, to map positions both ways (seekable files).
class OggLinkMap {
public:
    void Build(OggVorbis_File* file, const OggTarget& target);
    int64_t OutputFrames() const { return m_total; }
    // The output frame of a decoder position and the decoder position of an output frame.
    int64_t ToOutput(int64_t source) const;
    int64_t ToSource(int64_t output) const;
    // Seconds of sound in the whole file.
    double Seconds() const { return m_seconds; }

private:
    struct Link {
        // Where the link starts and how long it is in decoder frames, and where it starts in output frames.
        int64_t sourceStart, sourceFrames, outputStart;
        long rate;  // the link's own frames per second
    };
    std::vector<Link> m_links;  // in file order
    int64_t m_total = 0;        // output frames of the whole file
    int m_targetRate = 0;       // the output's frames per second
    double m_seconds = 0;       // the whole file's duration
};

class OggConverter {
public:
    explicit OggConverter(OggTarget target = {}) : m_target(target) {}
    void SetTarget(OggTarget target);
    // Forgets the carried sample: the next input does not continue the last (after a seek).
    void Reset();
    // Appends `frames` frames of `channels` channels at `rate` to `out` in the target format (none at
    // a rate not near the target's).
    void Convert(const int16_t* in, int64_t frames, int channels, long rate, std::vector<int16_t>& out);

private:
    OggTarget m_target;          // the format converted to
    std::vector<float> m_mixed;  // the input in the target's channels
    float m_last[2] = {0, 0};    // the input frame before the current input
    bool m_haveLast = false;     // m_last holds a frame (false after Reset)
    double m_phase = 0;          // where the next output falls, in input frames after m_last
};
