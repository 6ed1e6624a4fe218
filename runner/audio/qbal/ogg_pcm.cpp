#include "runner/audio/qbal/ogg_pcm.h"

#include <algorithm>
#include <cstring>

#include "runner/audio/qbal/qbal_state.h"
#include "runner/audio/qbal/sound_asset.h"

namespace {

// Sound effects and short loops are kept (2 MiB is 12 s of stereo at 44.1 kHz); music is decoded as
// it plays. Every track played kept whole (a minute of stereo is 11 MB) grew the process for the
// rest of the game, well past the pictures its rooms draw.
constexpr int64_t kMaxStreamBytes = 2ll << 20;
constexpr int64_t kMaxTotalBytes = 16ll << 20;

}  // namespace

OggPcm::OggPcm(int64_t frames, int frameBytes)
    : m_frames(frames), m_frameBytes(frameBytes), m_data(new char[size_t(frames) * size_t(frameBytes)]) {
    Qbal_State().ogg.keptBytes.fetch_add(frames * frameBytes);
}

OggPcm::~OggPcm() { Qbal_State().ogg.keptBytes.fetch_sub(m_frames * m_frameBytes); }

int64_t OggPcm::Read(int64_t at, char* out, int64_t frames) const {
    const int64_t n = std::min(frames, Filled() - at);
    if (at < 0 || n <= 0) return 0;
    std::memcpy(out, m_data.get() + at * m_frameBytes, size_t(n * m_frameBytes));
    return n;
}

void OggPcm::Append(int64_t at, const char* in, int64_t frames) {
    std::lock_guard<std::mutex> hold(m_append);
    const int64_t filled = m_filled.load(std::memory_order_relaxed);
    if (at != filled || frames <= 0 || at + frames > m_frames) return;
    std::memcpy(m_data.get() + at * m_frameBytes, in, size_t(frames * m_frameBytes));
    m_filled.store(at + frames, std::memory_order_release);
}

std::shared_ptr<OggPcm> OggPcm_For(CSoundAsset* asset, int64_t frames, int frameBytes) {
    if (!asset || frames <= 0 || frameBytes <= 0) return nullptr;
    QbalOggState& ogg = Qbal_State().ogg;
    std::lock_guard<std::mutex> hold(ogg.storeLock);
    std::shared_ptr<OggPcm>& kept = asset->decoded;
    if (kept && kept->Frames() == frames && kept->FrameBytes() == frameBytes) return kept;
    const int64_t bytes = frames * frameBytes;
    if (bytes > kMaxStreamBytes || ogg.keptBytes.load() + bytes > kMaxTotalBytes) return nullptr;
    kept = std::make_shared<OggPcm>(frames, frameBytes);
    return kept;
}

void OggPcm_Drop(CSoundAsset* asset) {
    std::lock_guard<std::mutex> hold(Qbal_State().ogg.storeLock);
    asset->decoded.reset();
}
