#pragma once
// Xbox pads at four user indices (0 to 3), read through SDL's game-controller API. A pad keeps its
// user index until it is unplugged; a newly attached one takes the lowest free index at the next
// rescan. Main thread only.
#include <cstdint>

constexpr int kXboxUsers = 4;

// One reading in the button-word layout: bit 0 d-pad up, 1 down, 2 left, 3 right, 4 start, 5 back,
// 6 left stick, 7 right stick, 8 left shoulder, 9 right shoulder, 12 A, 13 B, 14 X, 15 Y. The sticks
// have up positive; the triggers are 0..255.
struct XboxPadState {
    uint16_t buttons = 0;                       // bits as above; 10 and 11 are always clear
    uint8_t leftTrigger = 0, rightTrigger = 0;  // 0 released .. 255 fully pressed
    int16_t leftX = 0, leftY = 0, rightX = 0, rightY = 0;  // -32768 .. 32767, right and up positive
};

// Lets go of the pads that were unplugged and gives newly attached Xbox pads the free indices.
void XboxPads_Rescan();
// The state of the pad at a user index; false when none is there (an unplugged pad's index is freed).
bool XboxPads_Read(int user, XboxPadState* out);
// Motor speeds of the pad at a user index; they stay until the next call.
void XboxPads_Rumble(int user, uint16_t low, uint16_t high);
// Closes every pad.
void XboxPads_CloseAll();
