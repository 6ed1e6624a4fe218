#pragma once
// Gesture recognisers: small objects, one per finger or pair of fingers, that live in one list in
// creation order and are advanced once per frame by Gesture_Update. Each owns the instances its
// events go to. Main thread only.
#include <cstdint>
#include <memory>
#include <vector>

constexpr int kGestureDevices = 10;

enum class GestureKind { Unknown = 0, Tap, DoubleTap, Drag, Pinch, Rotate };

// Recogniser states; 1 and 2 are kind-specific.
constexpr int32_t kGestureMade = -2;
constexpr int32_t kGestureStarted = 0;
constexpr int32_t kGestureFinished = -1;

class CGesture {
public:
    explicit CGesture(GestureKind kind);
    virtual ~CGesture() = default;
    CGesture(const CGesture&) = delete;
    CGesture& operator=(const CGesture&) = delete;

    virtual void Process(int64_t now) = 0;
    virtual bool UsesDevice(int device) const = 0;
    virtual bool UsesTouch(int32_t touchId) const = 0;
    virtual int GetFingerCount() const = 0;

    // Started by its creator: state 0, start and last update time now.
    void Start(int64_t now);
    void Finish() { state = kGestureFinished; }

    const int32_t id;  // the events' "gesture" value: game code tells simultaneous gestures apart by it
    const GestureKind kind;
    // The ids of the instances its events go to, found once under the start point, so a drag keeps
    // its instances however far the finger moves.
    std::vector<int32_t> instances;
    int32_t state = kGestureMade;  // kGesture* or a kind's own 1 and 2
    int64_t startTime = 0;         // microseconds; recognisers move it on when a new phase starts
    int64_t lastUpdateTime = 0;    // microseconds, of the update before this one while Process runs
};

// Appends to the list; one appended while the list is walked is processed in the same walk.
CGesture* Gesture_Append(std::unique_ptr<CGesture> gesture);
// The recognisers in creation order.
const std::vector<std::unique_ptr<CGesture>>& Gesture_List();
// Whether any recogniser uses the device.
bool Gesture_DeviceInUse(int device);
