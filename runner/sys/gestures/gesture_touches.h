#pragma once
// Every finger (pointer device 0 to 9 while down) as a touch record with a short history of samples,
// from which the two-finger gestures are detected and followed. A record outlives its release by
// exactly one update.
#include <cstdint>
#include <vector>

struct TouchSample {
    int64_t time;          // microseconds
    int32_t x, y;          // window pixels
    float inchX, inchY;    // window pixels over the display's dots per inch
};

class TouchRecord {
public:
    static constexpr int kSamples = 64;
    TouchRecord(int device, int32_t id) : device(device), id(id) {}

    // The oldest sample is dropped when the ring is full.
    void AddSample(int64_t now, int32_t x, int32_t y);
    // The newest sample, or null.
    const TouchSample* LatestSample() const;
    // The sample `back` steps older than the newest, or null once the history runs out.
    const TouchSample* SampleBack(int back) const;
    int SampleCount() const { return count; }

    int device;                 // the pointer device (finger)
    int32_t id;                 // unique for the game: a finger lifted and put down again is a new touch
    TouchSample startSample{};  // where and when the finger went down
    bool released = false;      // lifted at the last update; dropped at the next
    int64_t releaseTime = -1;   // microseconds; -1 while down

private:
    // A fixed ring: the rotate detector looks back a fraction of a second, and a ring costs nothing
    // per sample once made.
    TouchSample ring[kSamples]{};
    int head = 0;   // where the next sample goes
    int count = 0;  // samples held, at most kSamples
};

// Drops the records released at the last update, samples the live ones (or marks them released) and
// makes records for newly pressed devices.
void Gesture_UpdateTouches(int64_t now);
// The record with the id, or null.
TouchRecord* Gesture_FindTouch(int32_t id);
const std::vector<TouchRecord>& Gesture_Touches();
