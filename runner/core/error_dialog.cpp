/*
 * Lays out an error text, shows it in a modal box and reports whether the choice was to abort.
 * Error_ShowDialog gives the text to a connected debugger, or else to ErrorDialog_Show, which runs
 * single box rounds through RunBox until one ends the dialog. The replacement handler and the
 * break-on-error switch live in Core_State().hooks, so they are shared by all callers. A separate
 * check reads the process's own status to find a native debugger.
 */
#include "runner/core/error_dialog.h"

#include <SDL2/SDL.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "runner/core/base/host_window.h"
#include "runner/core/core_state.h"
#include "runner/core/standins/error_context.h"
#include "runner/core/standins/runner_shell.h"
#include "runner/core/base/console.h"
#include "runner/core/files/special_folders.h"

namespace {
CoreHooks& DialogHooks() { return Core_State().hooks; }

// One round of the SDL box; -1 when it could not be shown.
int ShowBox(const ErrorDialogParams& shown) {
    SDL_MessageBoxButtonData buttons[4];
    int n = 0;
    buttons[n++] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, kErrorDialogAbort, "Abort"};
    // Ignore is the one optional button, so n ends at 3 or 4 and fits the array. Without it no
    // button answers to Escape.
    if (shown.allowIgnore) buttons[n++] = {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, kErrorDialogIgnore, "Ignore"};
    buttons[n++] = {0, kErrorDialogCopy, "Copy"};
    buttons[n++] = {0, kErrorDialogClear, "Clear"};
    SDL_MessageBoxData data{};
    data.flags = SDL_MESSAGEBOX_ERROR;
    data.title = "Code Error";
    data.message = shown.text;
    data.numbuttons = n;
    data.buttons = buttons;
    int chosen = -1;
    if (SDL_ShowMessageBox(&data, &chosen) != 0) return -1;
    return chosen;
}

// The box until Abort or Ignore; -1 when it cannot be shown. Copy and Clear keep it open.
int RunBox(const char* text, bool allowIgnore) {
    // Clear is remembered only here, for this call; the caller's text is not changed.
    bool hasText = true;
    for (;;) {
        const ErrorDialogParams shown{hasText ? text : " ", allowIgnore};
        const int chosen = DialogHooks().errorDialog ? DialogHooks().errorDialog(shown) : ShowBox(shown);
        switch (chosen) {
            case kErrorDialogAbort: return 1;
            // Ignore counts as Abort when it was not offered, so a replacement handler cannot
            // continue past such an error.
            case kErrorDialogIgnore: return allowIgnore ? 0 : 1;
            case kErrorDialogCopy:
                // After Clear there is nothing to copy: the clipboard keeps what it holds.
                if (hasText) SDL_SetClipboardText(text);
                break;
            case kErrorDialogClear: hasText = false; break;
            case -1: return -1;
            default: return allowIgnore ? 0 : 1;  // closed without a choice
        }
    }
}
}  // namespace

std::string Error_DialogText(const char* text) {
    std::string out = "\r\n" + std::string(43, '_') + "\r\n";
    if (!text) return out;
    for (const char* p = text; *p; ++p) {
        char c = *p;
        if (c == '\t') {
            out.append(7, ' ');
        } else if (c == '\r' || c == '\n') {
            out += "\r\n";
            char pair = c == '\r' ? '\n' : '\r';
            // Skipping the partner makes CR LF one line end, while LF LF stays two. Reading p[1]
            // is within the string, as it is at worst the terminator.
            if (p[1] == pair) ++p;
        } else {
            out += c;
        }
    }
    return out;
}

bool Error_ShowDialog(const char* text, bool allowIgnore) {
    std::string laidOut = Error_DialogText(text);
    if (Debug_IsConnected()) {
        Debug_PausedLoopWithError(laidOut.c_str());
        return false;
    }
    // A box that could not be shown yields 0, so the caller sees false, the same as for Ignore.
    return ErrorDialog_Show({laidOut.c_str(), allowIgnore}) == 1;
}

void ErrorDialog_SetHandler(ErrorDialogHandler handler) { DialogHooks().errorDialog = handler; }
void ErrorDialog_SetBreakOnError(bool on) { DialogHooks().breakOnError = on; }
bool ErrorDialog_BreakOnError() { return DialogHooks().breakOnError; }

int ErrorDialog_Show(const ErrorDialogParams& params) {
    const char* text = params.text ? params.text : "";
    int result = -1;
    // A replacement handler bypasses the debugger break, the message-box switch and the delay
    // below.
    if (DialogHooks().errorDialog) {
        result = RunBox(text, params.allowIgnore);
    } else {
        // SIGTRAP ends a process by default when nothing handles it, so the tracer check must come
        // first.
        if (DialogHooks().breakOnError && Debugger_IsAttached()) std::raise(SIGTRAP);
        if (Win32_MessageBoxesShown()) {
            // Window messages are processed twice, 100 ms apart, before the modal box blocks this
            // thread.
            for (int round = 0; round < 2; ++round) {
                SDL_Delay(100);
                HostWindow_ProcessMessages();
            }
            result = RunBox(text, params.allowIgnore);
        }
    }
    // No box (switched off, or no display to show one on): the caller's error line carries the text,
    // so it is not printed a second time here.
    return result >= 0 ? result : 0;
}

bool Debugger_TracerInStatus(const char* statusText) {
    const char* line = statusText ? std::strstr(statusText, "TracerPid:") : nullptr;
    // atoi skips the blank space after the label: "TracerPid:\t0" gives false and
    // "TracerPid:\t812" gives true. A missing label gives false.
    return line && std::atoi(line + std::strlen("TracerPid:")) != 0;
}

bool Debugger_IsAttached() {
    // If the file cannot be opened the text stays empty, which reads as no debugger.
    std::ifstream in("/proc/self/status");
    std::stringstream text;
    text << in.rdbuf();
    return Debugger_TracerInStatus(text.str().c_str());
}
