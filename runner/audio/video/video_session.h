#pragma once
// One opened video and the thread that decodes and presents it, over libavformat and libavcodec:
// the thread loads FFmpeg and probes the source first (the caller never waits on either), then
// pictures go to the listener as YUYV 4:2:2 rows of Video_YuyvStride(width) bytes when their time
// comes on the presentation clock, the sound goes to a VideoAudioSink opened while the session
// prerolls, and the session's events reach the listener on that thread. The presentation ends once
// the clock has passed the last picture and the sound's output has taken every sample.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// OpenFailed is the only event of a session whose source could not be opened (its thread then ends).
enum class VideoEvent { Started, Paused, Closed, EndOfPresentation, Error, OpenFailed };

struct VideoStreamInfo;

class VideoSessionListener {
public:
    virtual ~VideoSessionListener() = default;
    // The source is open: before any other event or picture.
    virtual void OnOpened(const VideoStreamInfo& info) = 0;
    virtual void OnSessionEvent(VideoEvent event) = 0;
    virtual void OnPicture(const uint8_t* yuyv, size_t length) = 0;
};

struct VideoStreamInfo {
    bool hasVideo = false;      // a video stream with a decoder
    bool hasAudio = false;      // an audio stream with a decoder
    int width = 0, height = 0;  // the pictures', in pixels; 0 without video
    int64_t duration = 0;  // 100-ns units, 0 when unknown
    bool canSeek = false;  // the source's input says it can seek
};

class VideoSession {
public:
    // Starts the session's thread, which opens the file or URL and its decoders and reports OnOpened,
    // or OpenFailed when FFmpeg cannot be loaded, the source cannot be opened, it has neither a
    // video nor an audio stream or its pictures are larger than 8K (8192 pixels a side, 8192 x 4352
    // in all). Only "file", "http", "https", "tcp" and "tls" may be reached, also
    // by references inside the source.
    static std::unique_ptr<VideoSession> Open(const std::string& url, VideoSessionListener* listener);
    // Closes if needed and joins the thread.
    ~VideoSession();
    VideoSession(const VideoSession&) = delete;
    VideoSession& operator=(const VideoSession&) = delete;

    // Plays from `positionMs`, or from where it is when negative; reported as Started. False once
    // closing.
    bool Start(double positionMs);
    // Reported as Paused. False once closing.
    bool Pause();
    // Stops the thread; reported as Closed, its last event.
    void Close();
    double PositionMs() const;
    // The stream volume exists once the sound's output is open.
    bool HasVolumeService() const;
    void SetVolume(float volume);
    float Volume() const;
    int PauseRequests() const;

    struct Impl;

private:
    explicit VideoSession(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};
