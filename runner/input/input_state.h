#pragma once
// The keyboard and mouse state game code sees. The window procedure's handlers write a pending copy
// at any moment; once per game step IO_Update merges it into the frame copy, which then stays put
// while the step's event passes and built-ins read it. Main thread only.
#include <cstdint>

constexpr int kInputKeys = 256;
constexpr int kInputDevices = 10;
constexpr int kInputButtons = 5;  // 1 left, 2 right, 3 middle, 4 and 5 the side buttons
constexpr int kInputTextCapacity = 1025;  // code points, zero-terminated: at most 1024 in use
constexpr int kInputSettleFrames = 10;

// The frame copy; its per-button tables are indexed device * 5 + button - 1.
struct InputFrameState {
    uint8_t keyHeld[kInputKeys];
    uint8_t keyPressed[kInputKeys];
    uint8_t keyReleased[kInputKeys];
    uint32_t currentKey;  // keyboard_key: most recently pressed and still down, 0 when none
    uint32_t lastKey;
    uint32_t lastChar;
    uint32_t text[kInputTextCapacity];
    uint8_t mouseHeld[kInputDevices * kInputButtons];
    uint8_t mousePressed[kInputDevices * kInputButtons];
    uint8_t mouseReleased[kInputDevices * kInputButtons];
    uint32_t mouseButton[kInputDevices];
    uint32_t mouseLastButton[kInputDevices];
    uint8_t wheelUp[kInputDevices], wheelDown[kInputDevices];
    float wheelDeltaX[kInputDevices], wheelDeltaY[kInputDevices];  // notches; only device 0 written
    int32_t deviceX[kInputDevices], deviceY[kInputDevices];        // client pixels
    int32_t mouseX, mouseY;                                        // the system mouse, client pixels
    int32_t cursorScreenX, cursorScreenY;
    // Only input playback sets these; the keyboard pass ORs them into the any-key events.
    uint8_t anyKeyHeld, anyKeyPressed, anyKeyReleased;
    uint8_t mouseLocked;        // held at the client centre (window_mouse_set_locked)
    int32_t lockSettleFrames;   // frames the locked delta stays 0 after the lock changes
    int32_t mouseDeltaX, mouseDeltaY;
    int32_t previousMouseX, previousMouseY;
};

// The pending copy, written by the handlers; the system mouse only for buttons and the wheel.
struct InputPendingState {
    uint8_t keyHeld[kInputKeys];
    uint8_t keyPressed[kInputKeys];
    uint8_t keyReleased[kInputKeys];
    uint32_t currentKey, lastKey;
    uint32_t previousKey;  // the current key before the latest key-down; key-up falls back to it
    uint32_t lastChar;
    uint32_t text[kInputTextCapacity];
    uint8_t mouseHeld[kInputButtons], mousePressed[kInputButtons], mouseReleased[kInputButtons];
    uint32_t mouseButton, mouseLastButton;
    uint8_t wheelUp, wheelDown;
    float wheelDeltaX, wheelDeltaY;
    int32_t mouseX, mouseY;
    uint32_t deviceDown[kInputDevices];          // bit (button - 1) per held button; touches 1 or 0
    uint32_t previousDeviceDown[kInputDevices];  // as at the previous latch
    uint8_t deviceWentDown[kInputDevices];       // touched since the previous latch, even if let go
    // A button let go before the latch saw its press: the release waits for the next latch, so a
    // quick tap still reports its press. Per button: 1 when waiting, with the release's position.
    uint8_t upDeferred[kInputButtons];
    int32_t upDeferredX[kInputButtons], upDeferredY[kInputButtons];
    bool resync;  // the first latch after start-up drops what came before it
};

struct InputState {
    InputFrameState frame;
    InputPendingState pending;
    int32_t textLength;  // code points in use, shared by both copies
    // Leading code points of the pending text that may differ from the frame's: the latch copies
    // only these (typing writes at most one past the length; playback writes the frame's whole).
    int32_t textChanged;
    int32_t keyMap[kInputKeys];
};

// The one input state.
InputState& IO_State();
inline InputFrameState& IO_Frame() { return IO_State().frame; }
inline InputPendingState& IO_Pending() { return IO_State().pending; }

inline bool IO_ValidKey(int64_t key) { return key >= 0 && key < kInputKeys; }
inline bool IO_ValidDevice(int64_t device) { return device >= 0 && device < kInputDevices; }
inline bool IO_ValidButton(int64_t button) { return button >= 1 && button <= kInputButtons; }
inline int IO_ButtonSlot(int button, int device) { return device * kInputButtons + button - 1; }
