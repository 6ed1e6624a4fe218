/*
 * Draws the state of the sync group under debug through the caller's text and rectangle functions.
 * It sizes a track array from the library's count, has the library fill it together with the
 * group's figures, then draws downwards: a summary line, a row of queued buffers and a line for
 * each track.
 */
#include "runner/audio/audio_sync_debug.h"

#include <cstdio>
#include <vector>

#include "runner/audio/audio_interface.h"

namespace {
constexpr uint32_t kWhite = 0xFFFFFFFF, kOutline = 0xFF000000;

// A track line's colour by the group's source state (0 initial, 2 paused, 3 stopped; else playing).
uint32_t TrackColour(int sourceState, bool muted) {
    // Muting changes the colour only of a playing track; the other states look the same either
    // way.
    switch (sourceState) {
        case 0: return 0xFF00FFFF;
        case 2: return 0xFFFF0000;
        case 3: return 0xFFFF00FF;
        default: return muted ? 0xFF00FF00 : 0xFF0000FF;
    }
}
}  // namespace

void Audio_DrawSyncGroupDebug(const SyncDebugCanvas& c) {
    if (Audio_IsOff()) return;
    int count = 0;
    Audio_ReportError(QBAL_SyncGroupGetDebugTrackCount(&count));
    // A negative count is treated as no tracks, since a cast to size_t would make it huge.
    std::vector<QBAL_SyncGroupDebugTrack> tracks(static_cast<size_t>(count > 0 ? count : 0));
    QBAL_SyncGroupDebugInfo info{};
    info.trackCount = static_cast<int32_t>(tracks.size());
    info.tracks = tracks.empty() ? nullptr : tracks.data();
    char line[512];
    // A failure here is not passed to Audio_ReportError, since the overlay draws each frame; the
    // short line stands in for the full display.
    if (QBAL_SyncGroupGetDebugInfo(&info) != QBAL_OK) {
        std::snprintf(line, sizeof line, "Audio Sync Count %d", info.slotCount);
        c.text(c.user, 10, 100, line, kWhite, kOutline);
        return;
    }
    std::snprintf(line, sizeof line, "Audio Sync Count %d Debug %d, %d channels, %d fails", info.slotCount, info.group,
                  info.trackCount, info.underruns);
    c.text(c.user, 10, 100, line, kWhite, kOutline);
    const float h = c.lineHeight;
    float y = 2 * h + 100, x = 10;
    for (int i = 0; i < info.buffersQueued; ++i) {
        c.rect(c.user, x, y, 100, h, kWhite);
        // The marker lies on the first buffer only: a fraction of 0.25 puts it at x = 10 + 25 =
        // 35. Later boxes start at 115, 220 and so on.
        if (i == 0) c.rect(c.user, x + info.playFraction * 100, y, 1, h, 0xFF0000FF);
        x += 105;
    }
    std::snprintf(line, sizeof line, "%d buffers queued", info.buffersQueued);
    c.text(c.user, 10, y, line, kWhite, kOutline);
    y += 2 * h;
    for (int i = 0; i < info.trackCount; ++i) {
        const QBAL_SyncGroupDebugTrack& t = tracks[static_cast<size_t>(i)];
        std::snprintf(line, sizeof line, "Channel %d : %s : %lld bytes %d channels %d hz synclen %lld (%lld)", t.track,
                      t.name, static_cast<long long>(t.length), t.channels, t.rate, static_cast<long long>(t.position),
                      static_cast<long long>(info.position));
        c.text(c.user, 10, y, line, TrackColour(info.sourceState, t.muted != 0), kOutline);
        y += h;
    }
}
