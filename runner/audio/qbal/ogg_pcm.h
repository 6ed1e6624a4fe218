#pragma once
// A stream's decoded samples, kept with its sound asset: what one pass decoded from the start is read
// back by the next (a loop's return, another voice of the same sound) instead of being decoded again.
// Filled in order from frame 0 by one channel at a time; the frames below `Filled()` never change
// again, so readers on other stream threads copy them without a lock.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

class CSoundAsset;

class OggPcm {
public:
    OggPcm(int64_t frames, int frameBytes);
    ~OggPcm();
    OggPcm(const OggPcm&) = delete;
    OggPcm& operator=(const OggPcm&) = delete;

    int64_t Frames() const { return m_frames; }
    int FrameBytes() const { return m_frameBytes; }
    int64_t Filled() const { return m_filled.load(std::memory_order_acquire); }
    // Copies up to `frames` frames from `at` (below Filled()); the count copied.
    int64_t Read(int64_t at, char* out, int64_t frames) const;
    // Keeps frames decoded at `at` when they continue the filled part; others are left out.
    void Append(int64_t at, const char* in, int64_t frames);

private:
    const int64_t m_frames;   // the stream's length
    const int m_frameBytes;   // bytes per frame: channels x 2 (16-bit)
    std::unique_ptr<char[]> m_data;  // m_frames frames; counted against the process's budget
    std::atomic<int64_t> m_filled{0};  // frames kept from 0; published after their bytes
    std::mutex m_append;  // one appender at a time
};

// Sound effects and short loops are kept (2 MiB is 12 s of stereo at 44.1 kHz); music is decoded as
// it plays. Every track played kept whole (a minute of stereo is 11 MB) grew the process for the
// rest of the game, well past the pictures its rooms draw.
constexpr int64_t kOggPcmMaxStreamBytes = 2ll << 20;
constexpr int64_t kOggPcmMaxTotalBytes = 16ll << 20;

// The asset's store for a stream of `frames` frames of `frameBytes` bytes (made on first use), each
// call a play; null when the stream is too large to keep. When the stores kept would pass the total,
// those of the least recently played assets that no voice reads go first; null when that is not
// room enough.
std::shared_ptr<OggPcm> OggPcm_For(CSoundAsset* asset, int64_t frames, int frameBytes);
// Lets go of the asset's store (its compressed image is going away); voices reading it keep theirs.
void OggPcm_Drop(CSoundAsset* asset);
