#pragma once
// The "Code Error" dialog of runtime errors and the text it shows.
#include <string>

// The dialog text: "\r\n", a rule of 43 '_' and "\r\n", then text line by line: a tab becomes
// seven blanks, CR, LF, CR LF and LF CR each end a line with "\r\n".
std::string Error_DialogText(const char* text);
// Lays out text and shows it, or hands it to a connected debugger (then false). True on Abort.
bool Error_ShowDialog(const char* text, bool allowIgnore);

struct ErrorDialogParams {
    const char* text;
    bool allowIgnore;
};
// The modal dialog (Abort, Ignore when allowed, Copy, Clear): 1 for Abort, 0 for Ignore. Copy puts
// the text on the clipboard; Clear drops it (the dialog then shows a blank and Copy does nothing).
// With break-on-error on, stops in a native debugger first when one traces the process. With message
// boxes switched off, or no display to show one on, the text goes to the main console and the result
// is 0.
int ErrorDialog_Show(const ErrorDialogParams& params);
// Break-on-error (debug_event "BreakOnError"); off at start.
void ErrorDialog_SetBreakOnError(bool on);
bool ErrorDialog_BreakOnError();

// The dialog's buttons, as a round of the box reports the one chosen.
enum ErrorDialogButton { kErrorDialogAbort = 3, kErrorDialogIgnore = 4, kErrorDialogCopy = 1063, kErrorDialogClear = 1064 };
// One round of the box: shows `shown.text` with Ignore offered when `shown.allowIgnore`, and returns
// the button chosen, another number when closed without a choice, or -1 when no box can be shown.
// Tests replace the SDL box with their own; null restores it.
using ErrorDialogHandler = int (*)(const ErrorDialogParams& shown);
void ErrorDialog_SetHandler(ErrorDialogHandler handler);

// A native debugger traces the process (TracerPid in /proc/self/status).
bool Debugger_IsAttached();
// The TracerPid line of a /proc status text is non-zero.
bool Debugger_TracerInStatus(const char* statusText);
