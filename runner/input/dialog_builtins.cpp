// The dialog built-ins: modal message, question and input forms, the asynchronous forms and the
// file choosers. All but the three asynchronous input forms clear the input before returning, so that
// keys and clicks meant for the dialog do not reach the game.
#include <cstdlib>
#include <cstring>
#include <string>

#include "runner/core/debug/event_messages.h"
#include "runner/core/debug/profiler.h"
#include "runner/core/base/console.h"
#include "runner/core/builtin_args.h"
#include "runner/core/files/file_allow_list.h"
#include "runner/core/files/special_folders.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/rvalue.h"
#include "runner/core/rvalue_text.h"
#include "runner/input/dialog_form.h"
#include "runner/input/dialogs.h"
#include "runner/input/input.h"
#include "runner/input/interaction_rows.h"
#include "runner/core/core_state.h"

namespace {

constexpr size_t kFileNameCapacity = 260;

// The printable form of any value, as the forms show it.
std::string TextForm(const RValue* args, int argc, int i) {
    if (i >= argc) return "";
    ValueText text;
    text.Append(&args[i]);
    return text.Text();
}

DialogForm Form(DialogKind kind, std::string text, std::string defaultText = "") {
    DialogForm form;
    form.kind = kind;
    form.caption = Dialog_Caption();
    form.text = std::move(text);
    form.defaultText = defaultText.substr(0, kDialogTextCapacity - 1);
    return form;
}

DialogDebuggerHooks g_debugger;

// A connected debugger is served by its own thread for as long as the modal form blocks this one.
class ModalDebuggerService {
public:
    ModalDebuggerService() : m_on(g_debugger.connected && g_debugger.connected()) {
        if (m_on && g_debugger.start) g_debugger.start();
    }
    ModalDebuggerService(const ModalDebuggerService&) = delete;
    ModalDebuggerService& operator=(const ModalDebuggerService&) = delete;
    ~ModalDebuggerService() {
        if (m_on && g_debugger.stop) g_debugger.stop();
    }

private:
    bool m_on;
};

// The answer as the buffer keeps it; "" and false after Cancel.
bool RunInput(const RValue* args, int argc, std::string* answer) {
    ModalDebuggerService served;
    const DialogAnswer a = Dialog_Host().RunInput(Form(DialogKind::Input, TextForm(args, argc, 0), TextForm(args, argc, 1)));
    *answer = a.ok ? a.text.substr(0, kDialogTextCapacity - 1) : "";
    return a.ok;
}

bool HasExtension(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    return dot != std::string::npos && (slash == std::string::npos || dot > slash);
}

// Which of the four file dialog built-ins is called.
struct FileDialogCall {
    bool save = false;  // a save dialog rather than an open one
    bool ext = false;   // the _ext form, with a directory and a caption
};

void FileDialog(RValue* result, int argc, RValue* args, FileDialogCall call) {
    FileDialogRequest r;
    r.save = call.save;
    r.filter = Arg_GetString(args, argc, 0);
    r.fileName = Arg_GetString(args, argc, 1);
    if (r.fileName.size() > kFileNameCapacity - 1) r.fileName.resize(kFileNameCapacity - 1);
    if (call.ext) {
        r.folder = Arg_GetString(args, argc, 2);
        r.title = Arg_GetString(args, argc, 3);
    }
    std::string path = Dialog_Host().ChooseFile(r);
    if (!path.empty()) {
        const std::string extension = call.save ? Dialog_DefaultExtension(r.filter) : "";
        if (!extension.empty() && !HasExtension(path)) path += "." + extension;
        FileAllowList_Add(call.save ? FileAllowList_Write() : FileAllowList_Read(), path.c_str(), false);
    }
    RValue_AssignString(result, path.c_str());
    IO_Clear();
}

// The profiler does not count the time a modal dialog waits for the player; counting resumes
// with the next frame.
class ModalProfilerPause {
public:
    ModalProfilerPause() : m_wasPaused(Profiler::IsPaused()) { Profiler::SetPaused(true); }
    ModalProfilerPause(const ModalProfilerPause&) = delete;
    ModalProfilerPause& operator=(const ModalProfilerPause&) = delete;
    ~ModalProfilerPause() { Profiler::SetPaused(m_wasPaused); }

private:
    bool m_wasPaused;
};

}  // namespace

void Dialog_InstallDebuggerHooks(const DialogDebuggerHooks& hooks) { g_debugger = hooks; }

HANDLER(F_ShowMessage) {
    Debug_AddEventMessage(kEventMessageText, "Show modal dialog");
    ModalProfilerPause pause;
    ModalDebuggerService served;
    const std::string text = TextForm(args, argc, 0);
    if (DialogHost* host = &Dialog_Host(); host == &Dialog_WindowHost())
        Win32_MessageBox(text.c_str());
    else
        host->ShowMessage(Form(DialogKind::Message, text));
    RValue_AssignReal(result, 0);
    IO_Clear();
}

HANDLER(F_ShowQuestion) {
    Debug_AddEventMessage(kEventMessageText, "Show modal dialog");
    ModalProfilerPause pause;
    ModalDebuggerService served;
    const bool yes = Dialog_Host().AskQuestion(Form(DialogKind::Question, TextForm(args, argc, 0)));
    Console_Printf(yes ? "Finished dialog - IDOK\n" : "Finished dialog - IDCANCEL\n");
    RValue_AssignReal(result, yes ? 1 : 0);
    IO_Clear();
}

HANDLER(F_ShowMessageAsync) {
    RValue_AssignReal(result, Dialog_Queue(DialogKind::Message, TextForm(args, argc, 0), "", ""));
    IO_Clear();
}

HANDLER(F_ShowQuestionAsync) {
    RValue_AssignReal(result, Dialog_Queue(DialogKind::Question, TextForm(args, argc, 0), "", ""));
    IO_Clear();
}

HANDLER(F_ShowError) {
    Debug_AddEventMessage(kEventMessageText, "Show error");
    const char* text = Arg_GetString(args, argc, 0);
    const bool abort = Arg_GetBool(args, argc, 1);
    RValue_AssignReal(result, 0);
    if (Core_State().errors.suppressed) {
        Core_State().errors.whileSuppressed = true;
        return;
    }
    // An aborting error is thrown like any runtime error; another is shown and the game goes on.
    Error_Display(text, abort, !abort);
}

HANDLER(F_ShowInfo) {
    (void)argc, (void)args;
    Console_Printf("show_info(str) not supported\n");
    RValue_AssignReal(result, 0);
    IO_Clear();
}

HANDLER(F_LoadInfo) {
    (void)argc, (void)args;
    Console_Printf("load_info(str) not supported\n");
    RValue_AssignReal(result, 0);
}

HANDLER(F_GetInteger) {
    std::string answer;
    // Cancel leaves the result as it was.
    if (RunInput(args, argc, &answer)) RValue_AssignReal(result, std::atof(answer.c_str()));
    IO_Clear();
}

HANDLER(F_GetString) {
    std::string answer;
    RunInput(args, argc, &answer);
    RValue_AssignString(result, answer.c_str());
    IO_Clear();
}

HANDLER(F_GetIntegerAsync) {
    RValue_AssignReal(result, Dialog_Queue(DialogKind::Input, TextForm(args, argc, 0), TextForm(args, argc, 1), ""));
}

HANDLER(F_GetStringAsync) { F_GetIntegerAsync(result, nullptr, nullptr, argc, args); }

HANDLER(F_GetLoginAsync) {
    std::string password = TextForm(args, argc, 1);
    RValue_AssignReal(result, Dialog_Queue(DialogKind::Login, "", TextForm(args, argc, 0), password));
    std::fill(password.begin(), password.end(), '\0');
}

HANDLER(F_GetOpenFilename) { FileDialog(result, argc, args, {}); }
HANDLER(F_GetSaveFilename) { FileDialog(result, argc, args, {.save = true}); }
HANDLER(F_GetOpenFilenameExt) { FileDialog(result, argc, args, {.ext = true}); }
HANDLER(F_GetSaveFilenameExt) { FileDialog(result, argc, args, {.save = true, .ext = true}); }
