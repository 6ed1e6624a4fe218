// What a recorded run is told besides its input: the answers of input forms (through a host that
// wraps the one the run would use) and the network's status (through a wrapper of the built-in that
// reports it). Each is written as a line between steps; a replay's "answer" and "network" lines give
// the run the same answers.
#include <optional>
#include <string>

#include "runner/core/builtin_table.h"
#include "runner/core/rvalue_convert.h"
#include "runner/core/rvalue_local.h"
#include "runner/input/dialogs.h"
#include "runner/shell/input_recorder.h"
#include "runner/shell/shell_state.h"

namespace {

constexpr char kNetworkBuiltin[] = "os_is_network_connected";

// Passes every form to the run's own host; an input form's answer is kept back until the recorder
// has written it, then given at the next poll.
class WatchHost final : public DialogHost {
public:
    explicit WatchHost(DialogHost& inner) : m_inner(inner) {}
    void ShowMessage(const DialogForm& form) override { m_inner.ShowMessage(form); }
    bool AskQuestion(const DialogForm& form) override { return m_inner.AskQuestion(form); }
    DialogAnswer RunInput(const DialogForm& form) override { return m_inner.RunInput(form); }
    void Open(const DialogForm& form) override {
        m_openKind = form.kind;
        m_inner.Open(form);
    }
    bool Poll(DialogAnswer* answer) override {
        if (m_held && m_written) {
            *answer = std::move(*m_held);
            m_held.reset();
            return true;
        }
        if (m_held) return false;
        DialogAnswer a;
        if (!m_inner.Poll(&a)) return false;
        if (m_openKind != DialogKind::Input) {
            *answer = std::move(a);
            return true;
        }
        m_held = std::move(a);
        m_written = false;
        return false;
    }
    std::string ChooseFile(const FileDialogRequest& request) override { return m_inner.ChooseFile(request); }

    // The held answer's line, once.
    std::optional<std::string> TakeLine() {
        if (!m_held || m_written) return std::nullopt;
        m_written = true;
        std::string text = m_held->ok ? m_held->text : "";
        for (char& c : text)
            if (c == '\n' || c == '\r') c = ' ';
        return m_held->ok ? "answer " + text : std::string("answer cancel");
    }

private:
    DialogHost& m_inner;
    DialogKind m_openKind = DialogKind::Message;
    std::optional<DialogAnswer> m_held;
    bool m_written = false;
};

}  // namespace

// What a recorded run is watched through: made on first use, never freed (shell_state.h).
struct InputWatch {
    std::optional<WatchHost> host;     // wraps the run's own forms host while watching
    BuiltinHandler network = nullptr;  // the built-in as it was
    int lastNetwork = -1;              // -1 before the first line
    std::optional<std::string> networkLine;  // the change not yet written; empty: none
};

namespace {
InputWatch& Watched() {
    InputWatch*& watch = Shell_State().recording.watch;
    if (!watch) watch = new InputWatch();
    return *watch;
}

std::string NetworkLine(bool on) { return on ? "network on" : "network off"; }

void WatchedNetwork(RValue* result, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args) {
    Watched().network(result, self, other, argc, args);
    const int on = RValue_ToBool(result) ? 1 : 0;
    if (on != Watched().lastNetwork) {
        Watched().lastNetwork = on;
        Watched().networkLine = NetworkLine(on != 0);
    }
}

}  // namespace

void InputRecorder_WatchRun() {
    InputRecorder_StopWatching();
    Watched().host.emplace(Dialog_Host());
    Dialog_SetHost(&*Watched().host);
    int id = -1;
    if (Function_ResolveName(kNetworkBuiltin, &id) && Builtin_EntryAt(id) && Builtin_EntryAt(id)->handler) {
        Watched().network = Builtin_EntryAt(id)->handler;
        LocalValue status;
        Watched().network(status.get(), nullptr, nullptr, 0, nullptr);
        Watched().lastNetwork = RValue_ToBool(status.get()) ? 1 : 0;
        InputRecorder_Line(NetworkLine(Watched().lastNetwork != 0));
        Builtin_ReplaceHandler(kNetworkBuiltin, WatchedNetwork);
    }
}

void InputRecorder_StopWatching() {
    if (Watched().host) {
        Dialog_SetHost(nullptr);
        Watched().host.reset();
    }
    if (Watched().network) Builtin_ReplaceHandler(kNetworkBuiltin, Watched().network);
    Watched().network = nullptr;
    Watched().lastNetwork = -1;
    Watched().networkLine.reset();
}

void InputRecorder_FlushWatched() {
    if (Watched().networkLine) {
        InputRecorder_Line(*Watched().networkLine);
        Watched().networkLine.reset();
    }
    if (Watched().host)
        if (std::optional<std::string> line = Watched().host->TakeLine()) InputRecorder_Line(*line);
}
