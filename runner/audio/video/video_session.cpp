#include "runner/audio/video/video_session.h"

extern "C" {
#include <libavutil/opt.h>
}

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "runner/audio/video/ffmpeg_library.h"
#include "runner/audio/video/video_audio_sink.h"
#include "runner/audio/video/video_picture.h"
#include "runner/core/base/console.h"

namespace {
using Clock = std::chrono::steady_clock;

// Used only once the session's thread has loaded the libraries (Impl::Probe checks first).
const FfmpegLibrary& Av() { return *Ffmpeg_Library(); }

// Sound is decoded ahead of the picture by at most this much.
constexpr double kAudioAheadSeconds = 0.5;
constexpr auto kIdleWait = std::chrono::milliseconds(20);
// An output that stops taking samples (its device lost) holds the end back no longer than this past
// the time its queued sound would have taken.
constexpr double kSoundDrainSlackMs = 2000;

// Pictures up to 8K. Each picture is held three times over on its way to the game (scaled, as RGBA,
// and video_draw's copy): a few hundred bytes of run-length video of 16000 x 16000 pixels asked for
// 1.5 GB and seconds of scaling a frame, longer than a close may wait.
constexpr int kMaxPictureSide = 8192;
constexpr int64_t kMaxPicturePixels = int64_t(8192) * 4352;
bool PictureFits(int width, int height) {
    return width <= kMaxPictureSide && height <= kMaxPictureSide && int64_t(width) * height <= kMaxPicturePixels;
}

struct CodecDeleter {
    void operator()(AVCodecContext* c) const { Av().avcodec_free_context(&c); }
};
using CodecPtr = std::unique_ptr<AVCodecContext, CodecDeleter>;

struct FrameDeleter {
    void operator()(AVFrame* f) const { Av().av_frame_free(&f); }
};
using FramePtr = std::unique_ptr<AVFrame, FrameDeleter>;

CodecPtr OpenDecoder(AVFormatContext* format, int stream) {
    const AVCodecParameters* par = format->streams[stream]->codecpar;
    const AVCodec* codec = Av().avcodec_find_decoder(par->codec_id);
    if (!codec) return nullptr;
    CodecPtr c(Av().avcodec_alloc_context3(codec));
    if (!c || Av().avcodec_parameters_to_context(c.get(), par) < 0) return nullptr;
    c->thread_count = 1;
    if (Av().avcodec_open2(c.get(), codec, nullptr) < 0) return nullptr;
    return c;
}
}  // namespace

struct VideoSession::Impl {
    // Set up by the session's thread when it opens the source; read by it only afterwards.
    VideoSessionListener* listener = nullptr;  // not owned; outlives the session
    std::string url;                           // the file or URL as the game gave it
    VideoStreamInfo info;                      // what OnOpened reported
    AVFormatContext* format = nullptr;         // the opened source (demuxer)
    int videoStream = -1, audioStream = -1;    // stream indices in `format`; -1: none
    CodecPtr video, audio;                     // the opened decoders, null where there is no stream
    SwsContext* scaler = nullptr;              // decoded pictures to YUYV rows
    SwrContext* resampler = nullptr;           // decoded sound to 16-bit interleaved at the sink's rate
    // The decoded sound the resampler was made for: it reads every frame as that.
    int resamplerFormat = -1, resamplerRate = 0;
    AVChannelLayout resamplerLayout{};
    int outChannels = 0, outRate = 0;          // the sink's format once it is open
    std::vector<uint8_t> picture;              // one YUYV picture, Video_YuyvStride(width) * height bytes
    std::vector<int16_t> samples;              // the resampler's output, reused between blocks
    double startOffsetMs = 0;                  // the container's start time, taken off every timestamp

    // Commands, under `lock`.
    std::mutex lock;
    std::condition_variable wake;  // rouses the thread from its idle wait when a command comes
    std::optional<double> start;  // a Start waiting for the thread, ms; negative: from the current position
    bool pause = false;            // a Pause waiting for the thread
    std::atomic<bool> closing{false};   // set once by Close; every loop of the thread looks at it
    std::atomic<int> pauseRequests{0};  // Pauses asked for, for PauseRequests

    // The presentation clock, under `clockLock`.
    mutable std::mutex clockLock;
    double clockBase = 0;          // the position, ms, at clockSince
    Clock::time_point clockSince;  // when clockBase was taken
    bool clockRunning = false;     // false: the position stays at clockBase (paused, prerolling)

    // Thread-only state.
    std::thread thread;
    bool playing = false;           // started and not paused
    bool ended = false;             // EndOfPresentation has been reported
    bool endOfFile = false;         // the demuxer has no more packets; the decoders are being drained
    bool prerolled = false;         // the sound output has been opened (once, before the first start)
    double skipBeforeMs = 0;        // after a seek: decoded frames before this are dropped, not shown
    double lastPictureEndMs = 0;    // where the last decoded picture ends on the clock
    double soundEndMs = 0;          // where the sound queued since the last seek ends on the clock
    std::deque<std::pair<double, FramePtr>> pictures;  // decoded pictures waiting for their time, ms
    std::unique_ptr<VideoAudioSink> sink;  // the sound output, opened while prerolling
    std::atomic<bool> sinkOpen{false};     // read by HasVolumeService from the game's thread
    std::atomic<float> volume{1.0f};       // the game's volume, applied by the sink

    ~Impl() {
        if (!Ffmpeg_Library()) return;  // nothing was made
        Av().sws_freeContext(scaler);
        Av().swr_free(&resampler);
        Av().av_channel_layout_uninit(&resamplerLayout);
        video.reset();
        audio.reset();
        Av().avformat_close_input(&format);
    }

    double Position() const {
        std::lock_guard hold(clockLock);
        if (!clockRunning) return clockBase;
        return clockBase + std::chrono::duration<double, std::milli>(Clock::now() - clockSince).count();
    }
    void SetClock(double ms, bool running) {
        std::lock_guard hold(clockLock);
        clockBase = ms;
        clockSince = Clock::now();
        clockRunning = running;
    }
    void RunClock(bool running) { SetClock(Position(), running); }

    double ToMs(int64_t ts, AVRational base) const {
        if (ts == AV_NOPTS_VALUE) return 0;
        return double(ts) * av_q2d(base) * 1000.0 - startOffsetMs;
    }

    void Emit(VideoEvent e) { listener->OnSessionEvent(e); }

    void Run();
    bool Probe();
    bool TakeCommands(std::vector<VideoEvent>& events);
    void Seek(double ms);
    void Preroll();
    void Step();
    void ReadPacket();
    void Decode(AVCodecContext* c, const AVPacket* packet);
    void Present(const AVFrame* frame);
    void PlaySound(const AVFrame* frame);
    void QueueSound(const AVFrame* frame);
};

void VideoSession::Impl::Run() {
    if (!Probe()) {
        Emit(VideoEvent::OpenFailed);
        return;
    }
    listener->OnOpened(info);
    for (;;) {
        std::vector<VideoEvent> events;
        if (!TakeCommands(events)) break;
        for (VideoEvent e : events) Emit(e);
        if (!playing || ended) {
            std::unique_lock hold(lock);
            wake.wait(hold, [&] { return closing || start || pause; });
            continue;
        }
        Step();
    }
    if (sink) sink->Pause(true);
    Emit(VideoEvent::Closed);
}

// False once closing. Events are handed back so the listener runs without the lock (it may start the
// session again from its handler).
bool VideoSession::Impl::TakeCommands(std::vector<VideoEvent>& events) {
    std::optional<double> startAt;
    bool pauseNow = false;
    {
        std::lock_guard hold(lock);
        if (closing) return false;
        startAt = start;
        start.reset();
        pauseNow = pause;
        pause = false;
    }
    if (startAt) {
        if (!prerolled) Preroll();
        if (*startAt >= 0) Seek(*startAt);
        playing = true;
        if (*startAt >= 0) ended = false;
        RunClock(true);
        if (sink) sink->Pause(false);
        events.push_back(VideoEvent::Started);
    }
    if (pauseNow && playing) {
        playing = false;
        RunClock(false);
        if (sink) sink->Pause(true);
        events.push_back(VideoEvent::Paused);
    }
    return true;
}

// The sound's output opens before the first start, as a renderer joins the topology.
void VideoSession::Impl::Preroll() {
    prerolled = true;
    if (!audio) return;
    const int channels = std::clamp(audio->ch_layout.nb_channels, 1, 2);
    std::unique_ptr<VideoAudioSink> s = VideoAudio_MakeSink();
    if (!s || !s->Open(audio->sample_rate, channels)) return;
    s->Pause(true);
    outChannels = channels;
    outRate = audio->sample_rate;
    sink = std::move(s);
    sinkOpen = true;
}

void VideoSession::Impl::Seek(double ms) {
    const int64_t target = int64_t(ms * 1000.0) + (format->start_time != AV_NOPTS_VALUE ? format->start_time : 0);
    Av().avformat_seek_file(format, -1, INT64_MIN, target, target, 0);
    if (video) Av().avcodec_flush_buffers(video.get());
    if (audio) Av().avcodec_flush_buffers(audio.get());
    pictures.clear();
    if (sink) sink->Clear();
    endOfFile = false;
    skipBeforeMs = ms;
    lastPictureEndMs = ms;
    soundEndMs = ms;
    SetClock(ms, playing);
}

void VideoSession::Impl::Step() {
    const double now = Position();
    if (!pictures.empty()) {
        const double due = pictures.front().first;
        if (due <= now) {
            Present(pictures.front().second.get());
            pictures.pop_front();
            return;
        }
    }
    const bool soundAhead =
        sink && outRate > 0 && double(sink->Pending()) / (double(outRate) * outChannels) > kAudioAheadSeconds;
    if (!endOfFile && pictures.size() < 2 && !soundAhead) {
        ReadPacket();
        return;
    }
    if (endOfFile && pictures.empty()) {
        const double endMs = std::max(lastPictureEndMs, double(info.duration) / 10000.0);
        // Closing the output drops what it still holds: the end waits for the sound to be taken.
        const bool soundTaken = !sink || sink->Pending() == 0 || now >= soundEndMs + kSoundDrainSlackMs;
        if (now >= endMs && soundTaken) {
            ended = true;
            Emit(VideoEvent::EndOfPresentation);
            return;
        }
    }
    double waitMs = std::chrono::duration<double, std::milli>(kIdleWait).count();
    if (!pictures.empty()) waitMs = std::min(waitMs, pictures.front().first - now);
    std::unique_lock hold(lock);
    wake.wait_for(hold, std::chrono::duration<double, std::milli>(std::max(waitMs, 0.5)),
                  [&] { return closing || start || pause; });
}

void VideoSession::Impl::ReadPacket() {
    AVPacket* packet = Av().av_packet_alloc();
    const int r = Av().av_read_frame(format, packet);
    if (r == AVERROR_EOF) {
        endOfFile = true;
        if (video) Decode(video.get(), nullptr);
        if (audio) Decode(audio.get(), nullptr);
        if (sink && resampler) QueueSound(nullptr);  // what the resampler still holds
    } else if (r < 0) {
        if (!closing) {
            ended = true;
            Emit(VideoEvent::Error);
        }
    } else if (packet->stream_index == videoStream && video) {
        Decode(video.get(), packet);
    } else if (packet->stream_index == audioStream && audio) {
        Decode(audio.get(), packet);
    }
    Av().av_packet_free(&packet);
}

void VideoSession::Impl::Decode(AVCodecContext* c, const AVPacket* packet) {
    if (Av().avcodec_send_packet(c, packet) < 0 && packet) return;
    for (;;) {
        FramePtr frame(Av().av_frame_alloc());
        if (Av().avcodec_receive_frame(c, frame.get()) < 0) return;
        if (c == video.get()) {
            if (!PictureFits(frame->width, frame->height)) continue;  // grown past the limit mid-stream
            const AVRational base = format->streams[videoStream]->time_base;
            const double at = ToMs(frame->best_effort_timestamp, base);
            double length = 0;
            const AVRational rate = format->streams[videoStream]->avg_frame_rate;
            if (rate.num > 0 && rate.den > 0) length = 1000.0 / av_q2d(rate);
            lastPictureEndMs = std::max(lastPictureEndMs, at + length);
            pictures.emplace_back(at, std::move(frame));
        } else {
            PlaySound(frame.get());
        }
    }
}

void VideoSession::Impl::Present(const AVFrame* frame) {
    picture.resize(VideoPicture_YuyvSize(info.width, info.height));
    if (VideoPicture_ToYuyv(&scaler, frame, info.width, info.height, picture.data()))
        listener->OnPicture(picture.data(), picture.size());
}

void VideoSession::Impl::PlaySound(const AVFrame* frame) {
    if (!sink) return;
    const AVRational base = format->streams[audioStream]->time_base;
    const double at = ToMs(frame->best_effort_timestamp, base);
    if (frame->sample_rate > 0 && at + 1000.0 * frame->nb_samples / frame->sample_rate < skipBeforeMs) return;
    // A decoder may change the sound's channels, sample format or rate between frames (MP3 and ADTS
    // streams do): a resampler made for other input would read planes the frame does not have, so
    // it hands on what it holds and is made again.
    if (resampler && (frame->format != resamplerFormat || frame->sample_rate != resamplerRate ||
                      Av().av_channel_layout_compare(&frame->ch_layout, &resamplerLayout) != 0)) {
        QueueSound(nullptr);
        Av().swr_free(&resampler);
    }
    if (!resampler) {
        AVChannelLayout out{};
        Av().av_channel_layout_default(&out, outChannels);
        if (Av().swr_alloc_set_opts2(&resampler, &out, AV_SAMPLE_FMT_S16, outRate, const_cast<AVChannelLayout*>(&frame->ch_layout),
                                AVSampleFormat(frame->format), frame->sample_rate, 0, nullptr) < 0 ||
            Av().swr_init(resampler) < 0) {
            Av().swr_free(&resampler);
            sink.reset();
            sinkOpen = false;
            return;
        }
        resamplerFormat = frame->format;
        resamplerRate = frame->sample_rate;
        Av().av_channel_layout_uninit(&resamplerLayout);
        Av().av_channel_layout_copy(&resamplerLayout, &frame->ch_layout);
    }
    QueueSound(frame);
}

// Converts the frame's sound, or without a frame drains the resampler, and queues the result.
void VideoSession::Impl::QueueSound(const AVFrame* frame) {
    const int frames = frame ? frame->nb_samples : 0;
    const int capacity = Av().swr_get_out_samples(resampler, frames);
    if (capacity <= 0) return;
    samples.resize(size_t(capacity) * outChannels);
    uint8_t* out[1] = {reinterpret_cast<uint8_t*>(samples.data())};
    const uint8_t** in = frame ? const_cast<const uint8_t**>(frame->extended_data) : nullptr;
    const int made = Av().swr_convert(resampler, out, capacity, in, frames);
    if (made <= 0) return;
    const size_t count = size_t(made) * outChannels;
    const float gain = volume.load();
    if (gain != 1.0f)
        for (size_t i = 0; i < count; ++i)
            samples[i] = int16_t(std::clamp(float(samples[i]) * gain, -32768.0f, 32767.0f));
    sink->Queue(samples.data(), count);
    soundEndMs = std::max(soundEndMs, Position()) + 1000.0 * made / outRate;
}

VideoSession::VideoSession(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}

VideoSession::~VideoSession() {
    Close();
    if (m_impl->thread.joinable()) m_impl->thread.join();
}

// On the session's thread: FFmpeg's libraries are loaded by the first video of a run, and opening a
// source reads from it (a network source may take seconds).
bool VideoSession::Impl::Probe() {
    if (!Ffmpeg_Library()) return false;
    format = Av().avformat_alloc_context();
    if (!format) return false;
    // A read blocked on the network gives up when the session closes.
    format->interrupt_callback.callback = [](void* p) { return static_cast<Impl*>(p)->closing.load() ? 1 : 0; };
    format->interrupt_callback.opaque = this;
    AVDictionary* options = nullptr;
    Av().av_dict_set(&options, "protocol_whitelist", "file,http,https,tcp,tls", 0);
    Av().av_dict_set(&options, "rw_timeout", "10000000", 0);
    const int opened = Av().avformat_open_input(&format, url.c_str(), nullptr, &options);
    Av().av_dict_free(&options);
    if (opened < 0) {
        format = nullptr;  // freed by the failed open
        return false;
    }
    if (Av().avformat_find_stream_info(format, nullptr) < 0) return false;
    if (format->start_time != AV_NOPTS_VALUE) startOffsetMs = double(format->start_time) / 1000.0;
    videoStream = Av().av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    audioStream = Av().av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, videoStream, nullptr, 0);
    if (videoStream >= 0) video = OpenDecoder(format, videoStream);
    if (audioStream >= 0) audio = OpenDecoder(format, audioStream);
    if (!video && !audio) return false;
    if (video && !PictureFits(video->width, video->height)) {
        Console_Printf("Video: pictures of %d x %d pixels are larger than 8K, the source is not played\n",
                       video->width, video->height);
        return false;
    }
    info.hasVideo = video != nullptr;
    info.hasAudio = audio != nullptr;
    if (video) {
        info.width = video->width;
        info.height = video->height;
    }
    info.duration = format->duration != AV_NOPTS_VALUE ? format->duration * 10 : 0;
    info.canSeek = format->pb && (format->pb->seekable & AVIO_SEEKABLE_NORMAL);
    return true;
}

std::unique_ptr<VideoSession> VideoSession::Open(const std::string& url, VideoSessionListener* listener) {
    auto impl = std::make_unique<Impl>();
    impl->listener = listener;
    impl->url = url;
    Impl* self = impl.get();
    std::unique_ptr<VideoSession> session(new VideoSession(std::move(impl)));
    session->m_impl->thread = std::thread([self] { self->Run(); });
    return session;
}

bool VideoSession::Start(double positionMs) {
    {
        std::lock_guard hold(m_impl->lock);
        if (m_impl->closing) return false;
        m_impl->start = positionMs;
    }
    m_impl->wake.notify_all();
    return true;
}

bool VideoSession::Pause() {
    {
        std::lock_guard hold(m_impl->lock);
        if (m_impl->closing) return false;
        m_impl->pause = true;
        ++m_impl->pauseRequests;
    }
    m_impl->wake.notify_all();
    return true;
}

void VideoSession::Close() {
    {
        std::lock_guard hold(m_impl->lock);
        m_impl->closing = true;
    }
    m_impl->wake.notify_all();
}

double VideoSession::PositionMs() const { return m_impl->Position(); }
bool VideoSession::HasVolumeService() const { return m_impl->sinkOpen.load(); }
void VideoSession::SetVolume(float volume) { m_impl->volume = volume; }
float VideoSession::Volume() const { return m_impl->volume.load(); }
int VideoSession::PauseRequests() const { return m_impl->pauseRequests.load(); }
