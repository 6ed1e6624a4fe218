#pragma once
// The views game code builds (dbg_view, dbg_section and the control builders): each view is an
// overlay window of collapsing sections that hold controls. The last view is the current view and
// its last section the current section; a control goes there, the view "Default" and the section
// "Default" made first when missing. The "DebugView" window (bit 0x100) draws them all.
#include "runner/debug/overlay/debug_controls.h"
#include "runner/debug/overlay/debug_window.h"

class DBGSection final : public DBGControl {
public:
    DBGSection(const char* label, bool open);
    ~DBGSection() override;
    void Draw() override;
    // Every control's value into one JSON object, pretty-printed onto the clipboard.
    void Copy();
    // The clipboard's JSON object, key by key, offered to every control; anything else changes nothing.
    void Paste();

    bool openAtStart;          // expanded the first time it is drawn; the user's choice holds after
    DBGControlList controls;   // owned
    class DBGView* view = nullptr;
    ImVec4 copyRect{0, 0, 0, 0}, pasteRect{0, 0, 0, 0};  // as last drawn
};

class DBGView final : public DBGControl {
public:
    DBGView(const char* name, bool visible, int32_t x, int32_t y, int32_t width, int32_t height);
    ~DBGView() override;
    void Draw() override;
    DBGSection* CurrentSection() const { return static_cast<DBGSection*>(sections.last); }

    bool visible;  // the window is drawn; its close button clears it
    bool collapsed = false;  // kept here rather than by the UI, so the "Views" menu can restore it
    int32_t x, y, width, height;  // the first placement, UI pixels; x = y = -1 lets the UI place it
    DBGControlList sections;      // owned
};

class VHDebugViewControl final : public VHDebugWindowBase {
public:
    VHDebugViewControl() : VHDebugWindowBase("DebugView", 0x100) {}
    // Views keep their own place and collapsed state.
    void PrepareWindow() override {}
    void Draw() override;
    void AddControl(DBGControl* control);

    DBGControlList views;  // owned, in creation order
    DBGView* CurrentView() const { return static_cast<DBGView*>(views.last); }
};

// The one view window (made with the overlay's windows).
VHDebugViewControl& DebugViews_Window();
// The views in order, for the "Views" menu.
int DebugViews_Count();
DBGView* DebugViews_At(int index);
