#pragma once
// One opened video and the thread that decodes and presents it, over libavformat and libavcodec:
// pictures go to the listener as YUYV 4:2:2 rows of 2 x width bytes when their time comes on the
// presentation clock, the sound goes to a VideoAudioSink opened while the session prerolls, and the
// session's events reach the listener on that thread.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

enum class VideoEvent { Started, Paused, Closed, EndOfPresentation, Error };

class VideoSessionListener {
public:
    virtual ~VideoSessionListener() = default;
    virtual void OnSessionEvent(VideoEvent event) = 0;
    virtual void OnPicture(const uint8_t* yuyv, size_t length) = 0;
};

struct VideoStreamInfo {
    bool hasVideo = false;
    bool hasAudio = false;
    int width = 0, height = 0;
    int64_t duration = 0;  // 100-ns units, 0 when unknown
    bool canSeek = false;
};

class VideoSession {
public:
    // Opens the file or URL and its decoders on the calling thread; null with `error` set when the
    // source cannot be opened or has neither a video nor an audio stream. Only "file", "http",
    // "https", "tcp" and "tls" may be reached, also by references inside the source.
    static std::unique_ptr<VideoSession> Open(const std::string& url, VideoSessionListener* listener,
                                              std::string* error);
    // Closes if needed and joins the thread.
    ~VideoSession();
    VideoSession(const VideoSession&) = delete;
    VideoSession& operator=(const VideoSession&) = delete;

    const VideoStreamInfo& Info() const;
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
