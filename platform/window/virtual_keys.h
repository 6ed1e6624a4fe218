#pragma once
// The key codes game code sees are the classic desktop virtual-key numbers (Escape 27, A 65, F1 112,
// ...). SDL reports physical scancodes; this table is our own mapping between the two.
#include <cstdint>

constexpr int kVkBackspace = 8, kVkTab = 9, kVkReturn = 13, kVkShift = 16, kVkControl = 17, kVkAlt = 18;
constexpr int kVkEscape = 27, kVkF4 = 115;
constexpr int kVkLeftShift = 160, kVkRightShift = 161, kVkLeftControl = 162, kVkRightControl = 163;
constexpr int kVkLeftAlt = 164, kVkRightAlt = 165;
constexpr int kVkProcessKey = 229;

struct PlatformVirtualKey {
    int code = 0;           // 0: no virtual key for this scancode
    bool extended = false;  // the right-hand Control/Alt, keypad Enter and the navigation block
};

// scancode is an SDL_Scancode value. Both Shift keys give 16, both Control keys 17 and both Alt keys
// 18; `extended` tells the sides apart as the desktop's extended-key bit does.
PlatformVirtualKey Platform_VirtualKeyFromScancode(int scancode);
