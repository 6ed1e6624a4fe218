/*
 * Carries each window's open and collapsed state between two shared words and the UI. SyncOpenFlag
 * and PrepareWindow read a window's bit before drawing; StoreCollapsed and StoreOpenFlag write it
 * back. kDebugOverlayShown is masked out throughout, so no window here can switch the overlay
 * itself.
 */
#include "runner/debug/overlay/debug_window.h"

#include <imgui.h>

#include "runner/core/debug/debug_overlay.h"
#include "runner/core/game_options_state.h"
#include "runner/core/core_state.h"

void VHDebugWindowBase::SyncOpenFlag() { open = (bit & Core_State().options.debugFlags & ~kDebugOverlayShown) != 0; }

void VHDebugWindowBase::PrepareWindow() {
    const DebugOverlaySettings& s = DebugOverlay_Settings();
    ImGui::SetNextWindowCollapsed((bit & s.collapsed & ~kDebugOverlayShown) != 0, ImGuiCond_Always);
    ImGui::SetNextWindowBgAlpha(s.alpha);
}

// Asks about the current window, so it must run between Begin and End.
void VHDebugWindowBase::StoreCollapsed() {
    uint32_t& collapsed = DebugOverlay_Settings().collapsed;
    const uint32_t mine = bit & ~kDebugOverlayShown;
    if (ImGui::IsWindowCollapsed()) collapsed |= mine;
    else collapsed &= ~mine;
}

void VHDebugWindowBase::StoreOpenFlag() {
    const uint32_t mine = bit & ~kDebugOverlayShown;
    if (open) Core_State().options.debugFlags |= mine;
    else Core_State().options.debugFlags &= ~mine;
}
