#pragma once
// Virtual keys: rectangles in GUI coordinates that act as keyboard keys (or device 0's mouse
// buttons) for touch points and the mouse. The table lives from IO_Init to IO_End, loses its keys at
// the end of every room and travels in saved games.
#include <cstdint>

struct IBuffer;
struct InputFrameState;

constexpr int kVirtualKeys = 128;
constexpr int32_t kVirtualKeyBlockMarker = 852;
constexpr int16_t kVirtualKeyInUse = 1, kVirtualKeyShown = 2;

struct VirtualKey {
    int16_t flags = 0;  // kVirtualKeyInUse, kVirtualKeyShown; 0 free
    int16_t id = 0;     // the entry's index; its handle is id + 1
    int32_t left = 0, top = 0, right = 0, bottom = 0;  // GUI coordinates, right and bottom exclusive
    int32_t width = 0, height = 0;
    int32_t reserved[2] = {0, 0};
    int32_t keyCode = 0;  // 1-255; 0 reports the mouse button below
    int32_t button = 0;   // device 0's button 1-5 when the key code is 0
};

// Window pixels to GUI coordinates (X = x*m00 + y*m10 + m30, Y = x*m01 + y*m11 + m31). The drawing
// area installs its GUI inverse; the identity holds until it does.
struct WindowToGui {
    float m00 = 1, m10 = 0, m30 = 0, m01 = 0, m11 = 1, m31 = 0;
};
// Returns true so that it can run from a static initialiser.
bool IO_InstallWindowToGui(WindowToGui (*source)());

// The 128 entries, ids 0-127, all free; the previous hits forgotten.
void IO_AllocVirtualKeys();
void IO_FreeVirtualKeys();
const VirtualKey* IO_VirtualKeys();  // null outside IO_Init..IO_End
int IO_VirtualKeyBound();            // the entries from this index on are free

// The handle (id + 1) of a new key, or -1 when the table is full or the key code is outside 1-255.
int IO_AddVirtualKey(int left, int top, int width, int height, int keyCode);
// False when the handle names no key in use.
bool IO_RemoveVirtualKeyHandle(int handle);
bool IO_ShowVirtualKey(int handle, bool shown);
// Every key gone (the end of a room).
void IO_ClearVirtualKeys();

// The per-frame hit test of the pointer slots, ORed into the frame copy.
void IO_UpdateVirtualKeys(InputFrameState& frame);

// The saved-game block; Load is false for a wrong marker or a count the table cannot hold, and then
// leaves the table as it was.
void IO_SaveVirtualKeys(IBuffer* buffer);
bool IO_LoadVirtualKeys(IBuffer* buffer);
