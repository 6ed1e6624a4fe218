#pragma once
// The dialogs game code opens: the host that carries them, the modal forms, and the queue of
// asynchronous forms whose answers arrive as Dialog events (63) through the request list.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/window/dialog_host.h"
#include "runner/core/event_codes.h"

constexpr size_t kDialogTextCapacity = 8194;  // bytes kept of an answer, with its terminator

// The host every form goes to: the installed one (tests), else, headless or with message boxes off,
// one that prints the prompt and answers Cancel (a question No), else the window's (dialog_form.h).
DialogHost& Dialog_Host();
// Null goes back to choosing by the run's settings.
void Dialog_SetHost(DialogHost* host);
// While a modal form blocks the main thread and a debugger is connected, the debugger link serves
// its requests from a thread of its own; the link installs these from above (none: no debugger).
struct DialogDebuggerHooks {
    bool (*connected)() = nullptr;
    void (*start)() = nullptr;
    void (*stop)() = nullptr;
};
void Dialog_InstallDebuggerHooks(const DialogDebuggerHooks& hooks);

// The caption forms carry: the window's caption.
std::string Dialog_Caption();

// Queues an asynchronous form and shows it when no other is open; returns its request id.
int32_t Dialog_Queue(DialogKind kind, const std::string& text, const std::string& defaultText,
                     const std::string& password);
// Finishes the open asynchronous form's request with a status and the answer bytes (under
// "HttpMutex"); the next asynchronous pass delivers it.
void InputQuery_Complete(int32_t status, const char* answer, size_t length);
// Forgets every queued form (game end); their requests stay with the request list.
void Dialog_ResetQueue();

// The save dialog's default extension: the text after the first "." after the first "|".
std::string Dialog_DefaultExtension(const std::string& filter);
