#pragma once
// The overlay's windows: each is opened by one bit of the debug-flags word and writes its open and
// collapsed state back to the flags and collapsed words every frame. Windows live for the whole run.
#include <cstdint>

class VHDebugWindowBase {
public:
    VHDebugWindowBase(const char* name, uint32_t bit) : name(name), bit(bit) {}
    VHDebugWindowBase(const VHDebugWindowBase&) = delete;
    VHDebugWindowBase& operator=(const VHDebugWindowBase&) = delete;

    // open = the window's bit in the flags word.
    virtual void SyncOpenFlag();
    // The next window's collapsed state and background alpha, applied every frame.
    virtual void PrepareWindow();
    virtual void Draw() = 0;
    virtual void AfterDraw() {}
    // Called at the end of Draw while the window is current.
    virtual void StoreCollapsed();
    virtual void StoreOpenFlag();

    VHDebugWindowBase* next = nullptr;  // the windows form one list in menu order
    const char* name;                   // title, menu entry and the UI's id
    bool open = false;                  // mirrors the bit: set from it before drawing, written back after
    uint32_t bit;                       // in the debug-flags and collapsed words

protected:
    ~VHDebugWindowBase() = default;
};

// The built-in windows in menu and draw order (made on the first overlay frame).
VHDebugWindowBase* DebugWindows_First();
