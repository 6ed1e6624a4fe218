#pragma once
// Capture devices: a ring buffer of 16 kHz mono 16-bit samples that a capture thread fills and the
// library reads, with silence written while the device is not capturing. Back ends list their
// devices by name and open one; the SDL back end is the real one, tests install a scripted one.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "runner/audio/qbal/device.h"

// A byte ring: available = (C + write - read) mod C, free = (C + read - write - 1) mod C.
class CaptureRing {
public:
    explicit CaptureRing(size_t capacity) : m_bytes(capacity) {}
    size_t Write(const void* data, size_t n);
    size_t Read(void* out, size_t n);
    size_t Available() const;

private:
    mutable std::mutex m_lock;
    std::vector<uint8_t> m_bytes;
    size_t m_read = 0, m_write = 0;
};

class ALCdevice_capture : public ALCdevice_struct {
public:
    static constexpr int kRate = 16000;
    static constexpr int kBufferSamples = 32000;

    void OpenCapture(int rate, int bufferSamples) override;
    void StartCapture() override { m_capturing = true; }
    void StopCapture() override { m_capturing = false; }
    void CaptureSamples(void* out, int count) override;
    int AvailableSamples() override;
    // From the capture thread: a packet of samples, stored as silence while not capturing.
    void Deliver(const int16_t* samples, size_t count);
    bool Capturing() const { return m_capturing; }

private:
    std::unique_ptr<CaptureRing> m_ring;
    std::atomic<bool> m_capturing{false};
};

class CaptureBackend {
public:
    virtual ~CaptureBackend() = default;
    virtual std::vector<std::string> Names() = 0;
    // A device opened for the name, or null.
    virtual ALCdevice_capture* Open(const std::string& name) = 0;
};

// Null restores the SDL back end.
void AudioCapture_SetBackend(std::unique_ptr<CaptureBackend> backend);
