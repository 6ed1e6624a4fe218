#pragma once
// One controller opened raw through SDL's joystick API: its counts and its values as SDL reports
// them. Main thread only.
#include <cstdint>
#include <vector>

struct RawJoystickState {
    std::vector<uint8_t> buttons;  // 1 down, 0 up
    std::vector<int16_t> axes;     // -32768 .. 32767
    std::vector<uint8_t> hats;     // bit 1 up, 2 right, 4 down, 8 left; 0 centred
};

class RawJoystick {
public:
    // Opens the attachment with SDL's instance id; Opened() is false when it cannot be opened.
    explicit RawJoystick(int32_t id);
    ~RawJoystick();
    RawJoystick(const RawJoystick&) = delete;
    RawJoystick& operator=(const RawJoystick&) = delete;

    bool Opened() const { return handle_ != nullptr; }
    bool Attached() const;
    int ButtonCount() const;
    int AxisCount() const;
    int HatCount() const;
    // The current values, sized by the counts; false when the controller is gone.
    bool Read(RawJoystickState* out) const;

private:
    void* handle_ = nullptr;  // SDL_Joystick, kept opaque so callers need no SDL header
};
