/*
 * Keeps one form in a single shared object and turns key, character and click events into its
 * answer. Opening fills the fields, the events edit them, and finishing stores the answer and
 * drops the form, after which the answer can be taken once. The window host builds on this:
 * asynchronous forms are opened and polled, while modal input runs its own loop of messages and
 * frames. Without an installed frame function or a window, modal input goes to the system's host.
 */
#include "runner/input/dialog_form.h"

#include <optional>

#include "platform/window/virtual_keys.h"
#include "runner/core/base/host_window.h"
#include "runner/core/base/timing.h"

namespace {

// The pause between two modal frames, which holds the loop to at most about 62 frames a second.
constexpr int64_t kModalFrameMicroseconds = 16000;

// A form is either open or answered, not both: opening drops an old answer, and finishing closes
// the form.
struct Form {
    std::optional<WindowFormState> open;
    std::optional<DialogAnswer> answer;
    ModalFormFrame modalFrame = nullptr;
};

Form& Current() {
    static Form form;
    return form;
}

// A count of 0 is what makes typing and Backspace do nothing in message and question forms.
int FieldCount(const DialogForm& f) {
    if (f.kind == DialogKind::Login) return 2;
    return f.kind == DialogKind::Input ? 1 : 0;
}

// Needs an open form. After it returns, references into the form's state are dangling, so callers
// must not touch them again.
void Finish(bool ok) {
    Form& c = Current();
    DialogAnswer a;
    a.ok = ok;
    if (ok) {
        a.text = c.open->fields[0];
        a.password = c.open->fields[1];
    }
    c.answer = std::move(a);
    // Overwrites the text, password included, with zeros of the same length before the strings are
    // freed.
    for (std::string& field : c.open->fields) field.assign(field.size(), '\0');
    c.open.reset();
}

// Encodes one code point in one to four bytes: 0xE9 becomes C3 A9, and 0x20AC becomes E2 82 AC.
void AppendUtf8(std::string& s, uint32_t code) {
    if (code < 0x80) {
        s += char(code);
    } else if (code < 0x800) {
        s += char(0xC0 | (code >> 6));
        s += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        s += char(0xE0 | (code >> 12));
        s += char(0x80 | ((code >> 6) & 0x3F));
        s += char(0x80 | (code & 0x3F));
    } else {
        s += char(0xF0 | (code >> 18));
        s += char(0x80 | ((code >> 12) & 0x3F));
        s += char(0x80 | ((code >> 6) & 0x3F));
        s += char(0x80 | (code & 0x3F));
    }
}

// Removes the last code point, not the last byte.
void EraseLast(std::string& s) {
    while (!s.empty() && (static_cast<unsigned char>(s.back()) & 0xC0) == 0x80) s.pop_back();
    // The loop has removed the continuation bytes; this removes the lead byte, or the single byte
    // of an ASCII character.
    if (!s.empty()) s.pop_back();
}

class WindowHost final : public DialogHost {
public:
    void ShowMessage(const DialogForm& form) override { Platform_SystemDialogHost().ShowMessage(form); }
    bool AskQuestion(const DialogForm& form) override { return Platform_SystemDialogHost().AskQuestion(form); }
    // The game waits: only the window's messages are handled, and they go to the form.
    DialogAnswer RunInput(const DialogForm& form) override {
        const ModalFormFrame frame = Current().modalFrame;
        if (!frame || !HostWindow_Handle()) return Platform_SystemDialogHost().RunInput(form);
        WindowForm_Open(form);
        DialogAnswer answer;
        while (!WindowForm_TakeAnswer(&answer)) {
            HostWindow_ProcessMessages();
            // Handling messages may have finished the form, so this check comes before frame(),
            // which would otherwise run with no form open.
            if (WindowForm_TakeAnswer(&answer)) break;
            // Giving up closes the form and returns a default answer, so nothing stays open for a
            // later poll.
            if (!frame()) {
                WindowForm_Close();
                return {};
            }
            Timing_Sleep(kModalFrameMicroseconds);
        }
        return answer;
    }
    void Open(const DialogForm& form) override { WindowForm_Open(form); }
    bool Poll(DialogAnswer* answer) override { return WindowForm_TakeAnswer(answer); }
    std::string ChooseFile(const FileDialogRequest& request) override {
        return Platform_SystemDialogHost().ChooseFile(request);
    }
};

}  // namespace

const WindowFormState* WindowForm_Current() { return Current().open ? &*Current().open : nullptr; }

void WindowForm_Open(const DialogForm& form) {
    Form& c = Current();
    // Opening replaces a form that is still open and discards an answer nobody has taken.
    c.answer.reset();
    // Builds fresh state, so focus returns to the first field and the default text counts as
    // selected.
    c.open.emplace();
    c.open->form = form;
    c.open->fields[0] = form.defaultText;
    c.open->fields[1] = form.password;
}

bool WindowForm_TakeAnswer(DialogAnswer* answer) {
    Form& c = Current();
    if (!c.answer) return false;
    *answer = std::move(*c.answer);
    // Moving out of the answer leaves the optional engaged; without this reset the next call would
    // deliver an emptied answer again.
    c.answer.reset();
    return true;
}

void WindowForm_SetLayout(const ScreenRect& frame, const ScreenRect& ok, const ScreenRect& cancel) {
    if (!Current().open) return;
    Current().open->frame = frame;
    Current().open->ok = ok;
    Current().open->cancel = cancel;
}

// While a form is open every key counts as taken, including those it has no use for.
bool WindowForm_KeyDown(int key) {
    Form& c = Current();
    if (!c.open) return false;
    WindowFormState& s = *c.open;
    const int fields = FieldCount(s.form);
    switch (key) {
        case kVkReturn: Finish(true); break;
        // A message has only OK, so Escape answers it as OK would.
        case kVkEscape: Finish(s.form.kind == DialogKind::Message); break;
        case kVkTab:
            // With two fields the focus goes 0, 1, 0; with one it stays, but the text is selected
            // again either way.
            if (fields > 1) s.focus = (s.focus + 1) % fields;
            s.selected = true;
            break;
        case kVkBackspace:
            if (fields == 0) break;
            if (s.selected) s.fields[s.focus].clear();
            else EraseLast(s.fields[s.focus]);
            s.selected = false;
            break;
        default: break;
    }
    return true;
}

bool WindowForm_Char(uint32_t code) {
    Form& c = Current();
    if (!c.open) return false;
    WindowFormState& s = *c.open;
    // Control characters and characters for a form without fields are swallowed: reported as taken
    // but not added.
    if (code < 32 || code == 127 || FieldCount(s.form) == 0) return true;
    if (s.selected) s.fields[s.focus].clear();
    s.selected = false;
    AppendUtf8(s.fields[s.focus], code);
    return true;
}

bool WindowForm_Click(int x, int y) {
    Form& c = Current();
    // A click outside the frame is not taken, unlike a key press.
    if (!c.open || !c.open->frame.Contains(x, y)) return false;
    const bool hasCancel = c.open->form.kind != DialogKind::Message;
    if (c.open->ok.Contains(x, y)) Finish(true);
    else if (hasCancel && c.open->cancel.Contains(x, y)) Finish(false);
    // A click inside the frame that misses both buttons is still taken.
    return true;
}

void WindowForm_Close() {
    Current().open.reset();
    Current().answer.reset();
}

bool WindowForm_InstallModalFrame(ModalFormFrame frame) {
    Current().modalFrame = frame;
    return true;
}

DialogHost& Dialog_WindowHost() {
    static WindowHost host;
    return host;
}
