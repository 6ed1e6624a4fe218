/*
 * Keeps decoded streams in memory within a byte budget shared by the whole process. OggPcm_For
 * finds or makes an asset's store under storeLock; the store is then filled through Append and
 * read back through Read without that lock. An asset stands in keptOrder exactly while it holds a
 * store, least recently played first, and MakeRoom relies on this when it follows decoded
 * unchecked.
 */
#include "runner/audio/qbal/ogg_pcm.h"

#include <algorithm>
#include <cstring>

#include "runner/audio/qbal/qbal_state.h"
#include "runner/audio/qbal/sound_asset.h"

OggPcm::OggPcm(int64_t frames, int frameBytes)
    : m_frames(frames), m_frameBytes(frameBytes), m_data(new char[size_t(frames) * size_t(frameBytes)]) {
    Qbal_State().ogg.keptBytes.fetch_add(frames * frameBytes);
}

// The bytes leave the total only when the last holder lets go, so a dropped store that a voice
// still reads goes on counting.
OggPcm::~OggPcm() { Qbal_State().ogg.keptBytes.fetch_sub(m_frames * m_frameBytes); }

int64_t OggPcm::Read(int64_t at, char* out, int64_t frames) const {
    // With 1000 frames filled, a read of 256 at 900 copies 100; at 1000 or beyond it copies none.
    const int64_t n = std::min(frames, Filled() - at);
    if (at < 0 || n <= 0) return 0;
    std::memcpy(out, m_data.get() + at * m_frameBytes, size_t(n * m_frameBytes));
    return n;
}

void OggPcm::Append(int64_t at, const char* in, int64_t frames) {
    std::lock_guard<std::mutex> hold(m_append);
    const int64_t filled = m_filled.load(std::memory_order_relaxed);
    // A second pass over frames already kept, or one that starts past a gap, is ignored whole, so
    // filled frames are never rewritten.
    if (at != filled || frames <= 0 || at + frames > m_frames) return;
    std::memcpy(m_data.get() + at * m_frameBytes, in, size_t(frames * m_frameBytes));
    // Stored after the copy with release order, paired with the acquire in Filled(): a reader that
    // sees the new count also sees its bytes.
    m_filled.store(at + frames, std::memory_order_release);
}

namespace {

// Only the asset holds it: no voice reads it now (voices take theirs under the lock, and only let go
// outside it).
bool Unread(const CSoundAsset* a) { return a->decoded.use_count() == 1; }

// Needs storeLock held by the caller.
void Forget(QbalOggState& ogg, CSoundAsset* asset) {
    asset->decoded.reset();
    auto& order = ogg.keptOrder;
    if (auto it = std::find(order.begin(), order.end(), asset); it != order.end()) order.erase(it);
}

// Lets the least recently played stores that no voice reads go until `bytes` more fit; none goes
// when all of them would not make room enough.
bool MakeRoom(QbalOggState& ogg, int64_t bytes) {
    // With 15 MiB kept and 2 MiB wanted, 1 MiB is over the 16 MiB total.
    int64_t over = ogg.keptBytes.load() + bytes - kOggPcmMaxTotalBytes;
    if (over <= 0) return true;
    int64_t freeable = 0;
    for (const CSoundAsset* a : ogg.keptOrder)
        if (Unread(a)) freeable += a->decoded->Frames() * a->decoded->FrameBytes();
    if (freeable < over) return false;
    // The index moves only past stores in use, since erasing brings the next asset to the same
    // place.
    for (size_t i = 0; i < ogg.keptOrder.size() && over > 0;) {
        CSoundAsset* a = ogg.keptOrder[i];
        if (!Unread(a)) {
            ++i;
            continue;
        }
        over -= a->decoded->Frames() * a->decoded->FrameBytes();
        a->decoded.reset();
        ogg.keptOrder.erase(ogg.keptOrder.begin() + long(i));
    }
    return true;
}

}  // namespace

std::shared_ptr<OggPcm> OggPcm_For(CSoundAsset* asset, int64_t frames, int frameBytes) {
    if (!asset || frames <= 0 || frameBytes <= 0) return nullptr;
    QbalOggState& ogg = Qbal_State().ogg;
    std::lock_guard<std::mutex> hold(ogg.storeLock);
    // A reference, so assigning it below puts the new store in the asset itself.
    std::shared_ptr<OggPcm>& kept = asset->decoded;
    auto& order = ogg.keptOrder;
    if (kept && kept->Frames() == frames && kept->FrameBytes() == frameBytes) {
        // Played again: the most recent now.
        if (auto it = std::find(order.begin(), order.end(), asset); it != order.end()) std::rotate(it, it + 1, order.end());
        return kept;
    }
    // A store of another shape goes before room is sought, so its bytes can count as free; if the
    // new one is then refused, the asset is left with none.
    Forget(ogg, asset);
    const int64_t bytes = frames * frameBytes;
    if (bytes > kOggPcmMaxStreamBytes || !MakeRoom(ogg, bytes)) return nullptr;
    kept = std::make_shared<OggPcm>(frames, frameBytes);
    order.push_back(asset);
    return kept;
}

void OggPcm_Drop(CSoundAsset* asset) {
    QbalOggState& ogg = Qbal_State().ogg;
    std::lock_guard<std::mutex> hold(ogg.storeLock);
    Forget(ogg, asset);
}
