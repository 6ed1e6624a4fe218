/*
 * Builds the debug windows as function-local statics, links them through next, and finds one by
 * walking that list.
 */
#include "runner/debug/overlay/overlay_windows.h"

#include "runner/debug/overlay/audio_window.h"
#include "runner/debug/overlay/debug_view_window.h"

VHDebugWindowBase* DebugWindows_Create() {
    // Made once for the whole run.
    static VHFPSWindow fps;
    static VHLogWindow log;
    static VHAudioWindow audio;
    static VHMemoryView memory;
    static VHTextureView texture;
    static VHFlexPanelView flexPanel;
    VHDebugWindowBase* const order[] = {&fps, &log, &audio, &memory, &texture, &flexPanel, &DebugViews_Window()};
    // Seven entries give six links, fps to log up to flexPanel to the debug view window; the last
    // one's next is not written here.
    for (size_t i = 0; i + 1 < sizeof order / sizeof order[0]; ++i) order[i]->next = order[i + 1];
    return order[0];
}

VHDebugWindowBase* DebugWindows_Find(uint32_t bit) {
    for (VHDebugWindowBase* w = DebugWindows_First(); w; w = w->next)
        if (w->bit == bit) return w;
    return nullptr;
}
