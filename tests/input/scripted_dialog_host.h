#pragma once
// A dialog host that answers from a script and records what it was shown, installed for the life of
// the object; a modeless form stays open until the test answers it.
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "runner/input/dialogs.h"

namespace dialogtest {

class ScriptedHost final : public DialogHost {
public:
    ScriptedHost() { Dialog_SetHost(this); }
    ~ScriptedHost() override { Dialog_SetHost(nullptr); }

    void ShowMessage(const DialogForm& form) override { shown.push_back(form); }
    bool AskQuestion(const DialogForm& form) override {
        shown.push_back(form);
        return Next().ok;
    }
    DialogAnswer RunInput(const DialogForm& form) override {
        shown.push_back(form);
        return Next();
    }
    void Open(const DialogForm& form) override {
        shown.push_back(form);
        open = form;
    }
    bool Poll(DialogAnswer* answer) override {
        if (!open || !pending) return false;
        *answer = *pending;
        pending.reset();
        open.reset();
        return true;
    }
    std::string ChooseFile(const FileDialogRequest& request) override {
        files.push_back(request);
        return Next().text;
    }

    // Answers for the modal forms and file choosers, in order; none left answers Cancel.
    void Script(std::vector<DialogAnswer> answers) { script.assign(answers.begin(), answers.end()); }
    // Answers the open modeless form at its next poll.
    void Answer(DialogAnswer answer) { pending = std::move(answer); }

    std::vector<DialogForm> shown;
    std::vector<FileDialogRequest> files;
    std::optional<DialogForm> open;

private:
    DialogAnswer Next() {
        if (script.empty()) return {};
        DialogAnswer a = script.front();
        script.pop_front();
        return a;
    }
    std::deque<DialogAnswer> script;
    std::optional<DialogAnswer> pending;
};

inline DialogAnswer Ok(std::string text = "", std::string password = "") { return {true, std::move(text), std::move(password)}; }
inline DialogAnswer Cancel() { return {}; }

}  // namespace dialogtest
