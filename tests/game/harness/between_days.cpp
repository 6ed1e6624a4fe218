// The harness's commands for the rooms between days: the game booted as a player starts it, rooms
// reached through the fade, the input forms answered, the network's status given, and the letters
// drawn without a glyph listed.
#include <cstdio>
#include <sstream>
#include <stdexcept>

#include "content/asset_indices.h"
#include "runner/assets/glyph_misses.h"
#include "runner/core/builtin_table.h"
#include "runner/input/dialogs.h"
#include "runner/shell/input_recorder.h"
#include "tests/game/harness/kitchen.h"

namespace kitchen {

namespace {

// The rooms of scr_fade_in's codes, as the loading room maps them.
constexpr int kRoomOfCode[] = {asset::room_flags, asset::room_logo, asset::room_mm,
                               asset::room_board, asset::room_game, asset::room_shop};

// Answers input forms from the script: the next one to be polled after an answer was given takes it.
// Messages and questions are answered as nobody watching would: OK, No.
class ScriptHost final : public DialogHost {
public:
    void ShowMessage(const DialogForm&) override {}
    bool AskQuestion(const DialogForm&) override { return false; }
    DialogAnswer RunInput(const DialogForm& form) override {
        // With no answer waiting, the form gets a default DialogAnswer, the same value a scripted
        // cancel gives.
        if (form.kind != DialogKind::Input || !m_pending) return {};
        DialogAnswer a = std::move(*m_pending);
        // Moving out of the optional leaves it engaged, so without the reset the next input form
        // would take an emptied answer.
        m_pending.reset();
        return a;
    }
    // Only the kind is kept; the answer itself is made in Poll.
    void Open(const DialogForm& form) override { m_open = form.kind; }
    bool Poll(DialogAnswer* answer) override {
        if (!m_open) return false;
        if (*m_open != DialogKind::Input) {
            *answer = {*m_open == DialogKind::Message, "", ""};
        } else {
            // The form stays open and is polled again until Give supplies an answer.
            if (!m_pending) return false;
            *answer = std::move(*m_pending);
            m_pending.reset();
        }
        m_open.reset();
        return true;
    }
    std::string ChooseFile(const FileDialogRequest&) override { return ""; }
    // There is one slot: an answer may be given before its form opens, and a second one given
    // before the first is taken replaces it.
    void Give(DialogAnswer a) { m_pending = std::move(a); }

private:
    std::optional<DialogKind> m_open;
    std::optional<DialogAnswer> m_pending;
};

// Shared by every Harness in the process, so EndBetweenDays has to put it back before the next
// run. An empty host or a null handler means that part is not installed.
struct Installed {
    std::optional<ScriptHost> host;
    BuiltinHandler network = nullptr;  // the built-in as it was
    bool connected = true;
};
Installed g_installed;

void NetworkAnswer(RValue* result, QBObjectBase*, QBObjectBase*, int, RValue*) {
    RValue_AssignReal(result, g_installed.connected ? 1 : 0);
}

// The text after `word` and one separator, inner spaces kept: for "answer Jo Ann" the word ends at
// 6 and the result starts at 7, "Jo Ann". Nothing after the word gives "".
std::string Rest(const std::string& line, const std::string& word) {
    const size_t at = line.find(word);
    if (at == std::string::npos || at + word.size() >= line.size()) return "";
    return line.substr(at + word.size() + 1);
}

}  // namespace

bool Harness::Goto(int code, int limit) {
    Boot();
    if (code < 0 || code >= int(std::size(kRoomOfCode))) throw std::invalid_argument("goto: no room of code " + std::to_string(code));
    InputRecorder_Line("goto " + std::to_string(code));
    Call("script_execute", {CallReal("asset_get_index", {"scr_fade_in"}), double(code)});
    // A replay's goto runs these steps itself.
    InputRecorder_Hold(true);
    // Until searches only lines added from now on, and Observe adds one such as "12 room 3" when
    // the room index changes. The step number in front supplies the leading space.
    const bool entered = Until(" room " + std::to_string(kRoomOfCode[code]), limit);
    InputRecorder_Hold(false);
    return entered;
}

void Harness::AwaitAnswers() {
    // A second call must keep the host, since it may hold an answer not yet taken.
    if (g_installed.host) return;
    g_installed.host.emplace();
    Dialog_SetHost(&*g_installed.host);
}

// Run over the whole script, this puts the host in place ahead of the first answer command. It
// does not boot the game, and a script without answers leaves the dialogs' host alone.
void Harness::PrepareBetweenDays(const std::string& script) {
    std::istringstream in(script);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string first;
        if (words >> first && first == "answer") return AwaitAnswers();
    }
}

void Harness::Answer(const std::optional<std::string>& text) {
    Boot();
    InputRecorder_Line(text ? "answer " + *text : std::string("answer cancel"));
    AwaitAnswers();
    // An empty text is still an accepted answer; only nullopt cancels.
    g_installed.host->Give(text ? DialogAnswer{true, *text, ""} : DialogAnswer{});
}

void Harness::Network(bool on) {
    Boot();
    InputRecorder_Line(on ? "network on" : "network off");
    g_installed.connected = on;
    // The handler is saved once. Saving again would store NetworkAnswer as the original, and later
    // calls need only the flag set above.
    if (g_installed.network) return;
    int id = -1;
    if (!Function_ResolveName("os_is_network_connected", &id)) throw std::runtime_error("no os_is_network_connected");
    g_installed.network = Builtin_EntryAt(id)->handler;
    Builtin_ReplaceHandler("os_is_network_connected", &NetworkAnswer);
}

std::vector<std::string> Harness::Glyphs() {
    std::vector<std::string> lines;
    // Taking empties the list, so a second call reports only the misses since this one.
    for (const auto& [miss, count] : GlyphMisses_Take()) {
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X", miss.second);
        lines.push_back("glyph-miss " + (miss.first.empty() ? std::string("(unnamed)") : miss.first) + " " + code);
        Add(lines.back());
    }
    return lines;
}

void Harness::EndBetweenDays() {
    // The dialogs let go of the host before the reset below destroys it.
    if (g_installed.host) Dialog_SetHost(nullptr);
    if (g_installed.network) Builtin_ReplaceHandler("os_is_network_connected", g_installed.network);
    g_installed.host.reset();
    g_installed.network = nullptr;
    g_installed.connected = true;
}

bool Harness::RunBetweenDaysCommand(const std::vector<std::string>& w, const std::string& line) {
    const std::string& c = w[0];
    // `n` counts the command word too: "goto 3" is 2 words, reported as 1 argument.
    auto expect = [&](size_t n) {
        if (w.size() != n) throw std::invalid_argument("expected " + std::to_string(n - 1) + " arguments");
    };
    if (c == "boot") {
        expect(1);
        Boot();
    } else if (c == "goto") {
        expect(2);
        const int code = std::stoi(w[1]);
        if (!Goto(code)) throw std::runtime_error("goto: the room of code " + w[1] + " was not entered");
    } else if (c == "answer") {
        if (w.size() < 2) throw std::invalid_argument("answer takes a text or cancel");
        // Only the lone word cancels; "answer cancel it" is given as text.
        if (w.size() == 2 && w[1] == "cancel")
            Answer(std::nullopt);
        else
            Answer(Rest(line, "answer"));
    } else if (c == "network") {
        expect(2);
        if (w[1] != "on" && w[1] != "off") throw std::invalid_argument("network takes on or off");
        Network(w[1] == "on");
    } else if (c == "glyphs") {
        expect(1);
        Glyphs();
    } else {
        // False means the word is not one of these commands; a known command with bad arguments
        // throws instead.
        return false;
    }
    return true;
}

}  // namespace kitchen
