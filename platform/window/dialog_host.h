#pragma once
// What carries the dialogs game code opens. The runner picks a host: one that draws the forms in the
// game window (over the system's message boxes and file choosers), one that answers on the console,
// or a scripted one in tests, so that no dialog ever blocks a run that nobody watches.
#include <string>

enum class DialogKind { Input = 0, Question = 1, Message = 2, Login = 3 };

struct DialogForm {
    DialogKind kind = DialogKind::Message;
    std::string caption;
    std::string text;         // the prompt or message
    std::string defaultText;  // the input's default; the login's user name
    std::string password;     // the login's default password
};

struct DialogAnswer {
    bool ok = false;       // OK or Yes
    std::string text;      // the input; the login's user name
    std::string password;  // the login's password
};

struct FileDialogRequest {
    bool save = false;
    std::string filter;    // "description|pattern|description|pattern..."
    std::string fileName;  // the initial name
    std::string folder;    // "" for none
    std::string title;     // "" for the default
};

class DialogHost {
public:
    virtual ~DialogHost() = default;
    virtual void ShowMessage(const DialogForm& form) = 0;
    // Yes true.
    virtual bool AskQuestion(const DialogForm& form) = 0;
    // A modal input query: returns when answered.
    virtual DialogAnswer RunInput(const DialogForm& form) = 0;
    // A modeless form (one at a time): Open shows it, Poll gives its answer once there is one, after
    // which the form is gone.
    virtual void Open(const DialogForm& form) = 0;
    virtual bool Poll(DialogAnswer* answer) = 0;
    // The chosen path, "" when cancelled.
    virtual std::string ChooseFile(const FileDialogRequest& request) = 0;
};

// The system's host: message and question boxes over SDL; input forms and file choosers through
// "zenity", else "kdialog", when one is on the PATH. Without either, and for a login form, the form
// is answered as cancelled (a file dialog with no file) with a log line.
DialogHost& Platform_SystemDialogHost();
