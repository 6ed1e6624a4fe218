#include "runner/audio/video/video_player.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>

#include "runner/audio/video/video_convert.h"
#include "runner/audio/video/video_session.h"
#include "runner/core/async/async_events.h"
#include "runner/core/base/console.h"
#include "runner/core/event_codes.h"
#include "runner/core/memory_manager.h"
#include "runner/core/ds/ds_map_engine.h"

namespace {

// "VIDEOMutex": the frame buffer between the session's thread and Video_CopyFrame.
std::mutex& VideoMutex() {
    static std::mutex lock;
    return lock;
}

void Post(const char* type) { AsyncEvent_Post(DsMap_CreateFromList({{"type", 0, type}}), kAsyncSocial); }

// The one player. Its state, written by both threads: 1 preparing, 2 playing,
// 5 paused, 6 ending (ended or asked to close), 7 closing (Close sent), 8 closed (the session said
// so), 9 done (session and frame freed: a new video may open). The main thread takes 6 to 7 and 8 to
// 9 by compare-exchange, so a late event of the session cannot undo a close.
class VideoPlayer final : public VideoSessionListener {
public:
    std::atomic<int32_t> state{0};
    // Known once the session's thread has opened the source.
    std::atomic<int64_t> duration{0};           // 100-ns units, 0 when unknown
    std::atomic<int> width{1280}, height{720};  // the picture's; kept at 1280 x 720 for sound alone
    std::atomic<uint32_t> capabilities{0};  // bit 1: can seek
    // The source could not be opened: the main thread discards the player.
    std::atomic<bool> failed{false};
    bool loop = false;  // at the end of the presentation, start again from 0 (main thread's setter)
    // The volume game code asked for, and the one the session has: the session's volume only exists
    // once its sound output is open, so the request waits for the update after that.
    double appliedVolume = -1.0, requestedVolume = 1.0;
    std::unique_ptr<VideoSession> session;  // null once done
    uint8_t* frame = nullptr;  // RGBA, width x height x 4, under VideoMutex
    size_t frameSize = 0;      // bytes in frame; 0 before the first picture

    ~VideoPlayer() override {
        session.reset();
        FreeFrame();
    }

    void Open(const char* url) {
        // Preparing before the start is asked for: the started event may come at once.
        state = 1;
        session = VideoSession::Open(url ? url : "", this);
        session->Start(-1);
    }

    // Before any picture, on the session's thread.
    void OnOpened(const VideoStreamInfo& info) override {
        if (info.hasVideo) {
            width = info.width;
            height = info.height;
        }
        duration = info.duration;
        capabilities = info.canSeek ? 2u : 0u;
    }

    void FreeFrame() {
        std::lock_guard hold(VideoMutex());
        VH_FREE(frame);
        frame = nullptr;
        frameSize = 0;
    }

    void OnSessionEvent(VideoEvent event) override {
        switch (event) {
        case VideoEvent::Started:
            state = 2;
            Post("video_start");
            break;
        case VideoEvent::Paused: state = 5; break;
        case VideoEvent::Closed: state = 8; break;
        case VideoEvent::EndOfPresentation:
            if (loop) session->Start(0);
            else state = 6;
            break;
        case VideoEvent::Error: state = 6; break;
        case VideoEvent::OpenFailed: failed = true; break;
        }
    }

    void OnPicture(const uint8_t* yuyv, size_t length) override {
        std::lock_guard hold(VideoMutex());
        const size_t size = size_t(width) * size_t(height) * 4;
        if (size != frameSize) {
            VH_FREE(frame);
            frame = static_cast<uint8_t*>(VH_ALLOC(size));
            frameSize = frame ? size : 0;
            if (frame) std::memset(frame, 0, size);
        }
        if (frame) Video_ConvertYuyv(yuyv, length, width, height, Video_YuyvStride(width), frame);
    }
};

VideoPlayer* g_player = nullptr;

void Discard() {
    Console_Printf("Video player being freed\n");
    delete g_player;
    g_player = nullptr;
}

VideoSession* Session() { return g_player ? g_player->session.get() : nullptr; }
}  // namespace

void Video_Open(const char* path) {
    if (g_player && g_player->failed) Discard();
    if (!g_player) {
        g_player = new VideoPlayer();
    } else if (g_player->state != 9) {
        Console_Printf("Please close video player before attempting to play a new one\n");
        return;
    }
    g_player->appliedVolume = -1.0;
    g_player->requestedVolume = 1.0;
    g_player->Open(path);
}

void Video_Close() {
    if (!Session()) return;
    int32_t s = g_player->state.load();
    while ((s == 2 || s == 5) && !g_player->state.compare_exchange_weak(s, 6)) {
    }
}

void Video_Pause() {
    VideoSession* s = Session();
    if (!s || g_player->state == 5) return;
    if (!s->Pause()) Console_Printf("Error pausing video %d\n", -1);
}

void Video_Resume() {
    VideoSession* s = Session();
    if (s && !s->Start(-1)) Console_Printf("Error resuming video %d\n", -1);
}

void Video_SeekTo(double milliseconds) {
    VideoSession* s = Session();
    if (!s) return;
    if (!(g_player->capabilities & 2)) {
        Console_Printf("Error seeking video (No capability)\n");
        return;
    }
    if (!s->Start(std::max(0.0, milliseconds))) Console_Printf("Error seeking video 0x%x\n", 0xFFFFFFFFu);
}

void Video_SetVolume(double volume) {
    if (!g_player || volume == g_player->appliedVolume) return;
    g_player->requestedVolume = volume;
    VideoSession* s = Session();
    if (s && s->HasVolumeService()) {
        g_player->appliedVolume = volume;
        s->SetVolume(float(volume));
    }
}

double Video_GetVolume() {
    VideoSession* s = Session();
    return s && s->HasVolumeService() ? double(s->Volume()) : 1.0;
}

void Video_SetLoop(double value) {
    if (g_player) g_player->loop = value > 0.5;
}
double Video_IsLooping() { return g_player && g_player->loop ? 1.0 : 0.0; }
double Video_GetDuration() { return g_player ? double(g_player->duration.load()) / 10000.0 : 0.0; }
double Video_GetPosition() {
    VideoSession* s = Session();
    return s ? s->PositionMs() : 0.0;
}

double Video_GetStatus() {
    // A player whose source failed is as good as gone.
    switch (g_player && !g_player->failed ? g_player->state.load() : 0) {
    case 1: return 1;
    case 2: return 2;
    case 5: return 3;
    default: return 0;
    }
}

double Video_GetFormat() { return 0; }
double Video_GetWidth() { return g_player ? g_player->width.load() : 0; }
double Video_GetHeight() { return g_player ? g_player->height.load() : 0; }
double Video_IsClosed() { return !g_player || g_player->failed || g_player->state == 9 ? -1.0 : 0.0; }

bool Video_CopyFrame(void* destination, int width, int height) {
    if (!g_player || !destination || width <= 0 || height <= 0) return false;
    std::lock_guard hold(VideoMutex());
    const size_t want = size_t(width) * size_t(height) * 4;
    if (g_player->frame) std::memcpy(destination, g_player->frame, std::min(want, g_player->frameSize));
    return true;
}

void Video_Update() {
    if (!g_player) return;
    // A source that could not be opened: the next video starts afresh.
    if (g_player->failed) {
        Discard();
        return;
    }
    VideoPlayer& p = *g_player;
    VideoSession* s = Session();
    if (s && p.requestedVolume != p.appliedVolume && s->HasVolumeService()) {
        p.appliedVolume = p.requestedVolume;
        s->SetVolume(float(p.requestedVolume));
    }
    int32_t ending = 6;
    if (s && p.state.compare_exchange_strong(ending, 7)) s->Close();
    int32_t closed = 8;
    if (p.state.compare_exchange_strong(closed, 9)) {
        p.session.reset();
        p.FreeFrame();
        Post("video_end");
    }
}

void Video_Free() {
    delete g_player;
    g_player = nullptr;
}

int32_t Video_State() { return g_player ? g_player->state.load() : -1; }
int Video_SessionPauseRequests() {
    VideoSession* s = Session();
    return s ? s->PauseRequests() : 0;
}
