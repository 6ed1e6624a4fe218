/*
 * Prints a line for each dialog and answers at once without waiting for anyone. Only Open and Poll
 * share state: a flag that turns an opened form into a single answer.
 */
#include "runner/input/dialog_console_host.h"

#include "runner/core/base/console.h"

namespace {

class ConsoleHost final : public DialogHost {
public:
    void ShowMessage(const DialogForm& form) override { Console_Printf("Message box: %s\n", form.text.c_str()); }
    bool AskQuestion(const DialogForm& form) override {
        Say(form);
        return false;
    }
    DialogAnswer RunInput(const DialogForm& form) override {
        Say(form);
        return {};
    }
    void Open(const DialogForm& form) override {
        Say(form);
        m_open = true;
    }
    bool Poll(DialogAnswer* answer) override {
        if (!m_open) return false;
        // Cleared before answering, so a form is answered once and later polls return false until
        // the next Open.
        m_open = false;
        *answer = {};
        return true;
    }
    std::string ChooseFile(const FileDialogRequest& request) override {
        Console_Printf("File dialog (%s): no dialogs in this run, no file chosen\n", request.title.c_str());
        return "";
    }

private:
    static void Say(const DialogForm& form) {
        Console_Printf("Dialog: %s (no dialogs in this run: cancelled)\n", form.text.c_str());
    }
    bool m_open = false;
};

}  // namespace

DialogHost& Dialog_ConsoleHost() {
    // Built on the first call and shared by all callers.
    static ConsoleHost host;
    return host;
}
