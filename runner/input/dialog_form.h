#pragma once
// The modeless form drawn in the game window: one at a time, it takes the keys (and the clicks inside
// it) while the game runs on. The drawing area draws it over each frame and tells it where its
// buttons are; the window host answers from it.
#include <string>

#include "platform/window/dialog_host.h"

struct ScreenRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool Contains(int px, int py) const { return px >= x && py >= y && px < x + w && py < y + h; }
};

struct WindowFormState {
    DialogForm form;
    std::string fields[2];  // the input or user name, the password
    int focus = 0;          // the field the keys go to
    // The focused field's text is selected, as a form opens with its default: typing replaces it.
    bool selected = true;
    // Where the last frame drew the form and its buttons (window pixels).
    ScreenRect frame, ok, cancel;
};

// The open form, or null.
const WindowFormState* WindowForm_Current();
void WindowForm_Open(const DialogForm& form);
// The answer once given (the form is then closed).
bool WindowForm_TakeAnswer(DialogAnswer* answer);
void WindowForm_SetLayout(const ScreenRect& frame, const ScreenRect& ok, const ScreenRect& cancel);
// The window's key, character and button messages; true when the form took them.
bool WindowForm_KeyDown(int key);
bool WindowForm_Char(uint32_t code);
bool WindowForm_Click(int x, int y);
// Closes any open form without an answer.
void WindowForm_Close();

// One frame of a modal form's own loop: draws the open form alone and presents it; false when the
// loop must give up (the window is closing or cannot draw). Installed by the drawing area; without it
// modal forms go to the system's host.
using ModalFormFrame = bool (*)();
bool WindowForm_InstallModalFrame(ModalFormFrame frame);

// The host of a run with a window: message and question boxes and file choosers as the system's host
// shows them, the input forms in the window (the modal ones in a loop of their own).
DialogHost& Dialog_WindowHost();
