// The system dialog host: SDL message boxes for messages and questions, "zenity" or "kdialog" for the
// input form and the file choosers SDL has not got. Modeless forms run the helper beside the game and
// are polled each frame.
#include <SDL2/SDL.h>

#include <memory>

#include "platform/window/dialog_host.h"
#include "platform/window/helper_process.h"
#include "platform/log/log_sink.h"

namespace {

// The search runs once, on the first call, and its result is kept for the life of the process; a
// helper installed later is not noticed. An empty string means neither program was found.
const std::string& Helper() {
    static const std::string helper = Platform_FindProgram({"zenity", "kdialog"});
    return helper;
}
bool Zenity() { return Helper() == "zenity"; }

// The window whose GL context is current becomes the parent of the box; with none it is null,
// which SDL takes as no parent.
SDL_Window* Owner() { return SDL_GL_GetCurrentWindow(); }

// The helper's command line for a form; empty when the helper cannot show that kind (a login form:
// the window host draws that one itself).
std::vector<std::string> FormCommand(const DialogForm& f) {
    const std::string& h = Helper();
    if (h.empty()) return {};
    // zenity takes each option and its value joined in one argument. --no-markup makes it show
    // characters such as < and & literally instead of reading them as markup.
    if (Zenity()) {
        switch (f.kind) {
            case DialogKind::Input:
                return {h, "--entry", "--title=" + f.caption, "--text=" + f.text, "--entry-text=" + f.defaultText};
            case DialogKind::Question: return {h, "--question", "--no-markup", "--title=" + f.caption, "--text=" + f.text};
            case DialogKind::Message: return {h, "--info", "--no-markup", "--title=" + f.caption, "--text=" + f.text};
            case DialogKind::Login: return {};
        }
    }
    // kdialog takes an option and its values as separate arguments, and their order matters: the
    // input box expects its text first and its initial value second.
    switch (f.kind) {
        case DialogKind::Input: return {h, "--title", f.caption, "--inputbox", f.text, f.defaultText};
        case DialogKind::Question: return {h, "--title", f.caption, "--yesno", f.text};
        case DialogKind::Message: return {h, "--title", f.caption, "--msgbox", f.text};
        case DialogKind::Login: return {};
    }
    return {};
}

// The helpers end the printed answer with a newline, which is not part of what the user entered or
// chose.
std::string StripNewline(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    return s;
}

// Needs a process that has ended. Exit code 0 means OK or Yes; any other code, such as Cancel,
// leaves the default answer with ok false. Only an input form fills the text, since for the other
// kinds ok is the whole answer.
DialogAnswer AnswerOf(const DialogForm& form, const HelperProcess& p) {
    DialogAnswer a;
    a.ok = p.ExitCode() == 0;
    if (!a.ok) return a;
    const std::string out = StripNewline(p.Output());
    if (form.kind == DialogKind::Input) a.text = out;
    return a;
}

void NoHelper(const DialogForm& form) {
    Platform_Log("No dialog program (zenity or kdialog) to show \"%s\": answered as cancelled\n",
                 form.text.c_str());
}

// "Text|*.txt|All|*" as the helper's filters.
std::vector<std::string> FilterArgs(const std::string& filter) {
    std::vector<std::string> pieces;
    size_t start = 0;
    // The <= lets a final empty piece through, so "All|" still makes the pair "All" and "". An
    // empty filter gives one empty piece, which forms no pair and so no argument.
    while (start <= filter.size()) {
        size_t end = filter.find('|', start);
        if (end == std::string::npos) end = filter.size();
        pieces.push_back(filter.substr(start, end - start));
        start = end + 1;
    }
    std::vector<std::string> out;
    if (Zenity()) {
        // Pieces are taken as name and pattern pairs; an odd last piece is dropped.
        // "Text|*.txt;*.md" becomes "--file-filter=Text | *.txt *.md", one argument for each pair.
        for (size_t i = 0; i + 1 < pieces.size(); i += 2) {
            std::string patterns = pieces[i + 1];
            for (char& c : patterns)
                if (c == ';') c = ' ';
            out.push_back("--file-filter=" + pieces[i] + " | " + patterns);
        }
    } else {
        // kdialog wants all filters in a single argument, one to a line with the patterns first:
        // "Text|*.txt|All|*" becomes "*.txt|Text", a newline, then "*|All".
        std::string joined;
        for (size_t i = 0; i + 1 < pieces.size(); i += 2) {
            std::string patterns = pieces[i + 1];
            for (char& c : patterns)
                if (c == ';') c = ' ';
            joined += (joined.empty() ? "" : "\n") + patterns + "|" + pieces[i];
        }
        if (!joined.empty()) out.push_back(joined);
    }
    return out;
}

// Messages, questions, RunInput and ChooseFile block until the user answers. Open and Poll split
// the same work in two for a modeless form: Open starts the helper and Poll hands over the answer
// once it has ended. The members hold one modeless form at a time.
class SystemDialogHost final : public DialogHost {
public:
    void ShowMessage(const DialogForm& form) override {
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, form.caption.c_str(), form.text.c_str(), Owner());
    }
    bool AskQuestion(const DialogForm& form) override {
        const SDL_MessageBoxButtonData buttons[] = {
            {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Yes"},
            {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "No"},
        };
        SDL_MessageBoxData data{};
        data.flags = SDL_MESSAGEBOX_INFORMATION;
        data.window = Owner();
        data.title = form.caption.c_str();
        data.message = form.text.c_str();
        data.numbuttons = 2;
        data.buttons = buttons;
        // Only button 1 counts as Yes. A failed call, the Escape key, or a box closed without a
        // button all come out as No.
        int chosen = 0;
        return SDL_ShowMessageBox(&data, &chosen) == 0 && chosen == 1;
    }
    DialogAnswer RunInput(const DialogForm& form) override {
        HelperProcess p;
        const std::vector<std::string> command = FormCommand(form);
        if (command.empty() || !p.Start(command)) {
            NoHelper(form);
            return {};
        }
        p.Wait();
        return AnswerOf(form, p);
    }
    void Open(const DialogForm& form) override {
        // The form is copied because Poll needs its kind later, when the caller's object may be
        // gone.
        m_form = form;
        m_process = std::make_unique<HelperProcess>();
        const std::vector<std::string> command = FormCommand(form);
        if (command.empty() || !m_process->Start(command)) {
            NoHelper(form);
            m_process.reset();
            // Open returns nothing, so a helper that could not start is remembered here and
            // reported by the next Poll as a cancelled answer.
            m_cancelled = true;
        }
    }
    // Returns true once for an opened form, when its answer is ready; while it returns false, the
    // answer is not written.
    bool Poll(DialogAnswer* answer) override {
        if (m_cancelled) {
            m_cancelled = false;
            *answer = {};
            return true;
        }
        if (!m_process || !m_process->Poll()) return false;
        *answer = AnswerOf(m_form, *m_process);
        // Dropping the finished process makes further polls return false until the next Open.
        m_process.reset();
        return true;
    }
    std::string ChooseFile(const FileDialogRequest& r) override {
        const std::string& h = Helper();
        if (h.empty()) {
            Platform_Log("No file chooser (zenity or kdialog) is installed: no file chosen\n");
            return "";
        }
        std::vector<std::string> command{h};
        // Folder "/tmp" and name "a.txt" give "/tmp/a.txt". A folder without a name keeps its
        // trailing slash and so names the folder itself.
        const std::string start = r.folder.empty() ? r.fileName : r.folder + "/" + r.fileName;
        const std::vector<std::string> filters = FilterArgs(r.filter);
        if (Zenity()) {
            command.push_back("--file-selection");
            if (r.save) command.push_back("--save");
            if (!start.empty()) command.push_back("--filename=" + start);
            if (!r.title.empty()) command.push_back("--title=" + r.title);
            command.insert(command.end(), filters.begin(), filters.end());
        } else {
            if (!r.title.empty()) command.insert(command.end(), {"--title", r.title});
            command.push_back(r.save ? "--getsavefilename" : "--getopenfilename");
            // The start path is positional and comes before the filter, so it is filled with "."
            // when empty; otherwise kdialog would take the filter for the path.
            command.push_back(start.empty() ? "." : start);
            command.insert(command.end(), filters.begin(), filters.end());
        }
        HelperProcess p;
        if (!p.Start(command)) return "";
        p.Wait();
        // Cancelling gives an empty string, the same result as a missing helper or one that fails
        // to start.
        return p.ExitCode() == 0 ? StripNewline(p.Output()) : "";
    }

private:
    DialogForm m_form;
    std::unique_ptr<HelperProcess> m_process;
    // Set by Open when no helper runs, cleared by the Poll that reports it.
    bool m_cancelled = false;
};

}  // namespace

DialogHost& Platform_SystemDialogHost() {
    // Built on the first call and shared by all callers, together with its one modeless form.
    static SystemDialogHost host;
    return host;
}
