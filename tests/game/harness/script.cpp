// The harness's script: one command a line ("#" starts a comment), positions in room units.
//   seed n | window w h | device null|gl (null unless set) | set global.<name> v | start | press d x y | move d x y
//   | release d | key k | step n | draws on | draws off | until <record text> <max steps> | monkey n
//   | shot <name> | mem | boot | goto c | answer TEXT|cancel (TEXT: the rest of the line) | network on|off | glyphs
#include <sstream>
#include <stdexcept>

#include "tests/game/harness/kitchen.h"

namespace kitchen {

namespace {

// Cuts the line at its first '#', wherever that stands, and splits the rest on white space: "step
// 5 # wait" gives "step" and "5". Without a '#', find returns npos and substr keeps the whole
// line. A blank or comment line gives no words.
std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line.substr(0, line.find('#')));
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// Word 0 is the command, so i counts the arguments from 1. A missing or bad argument throws, and
// RunScript turns that into its error text.
double NumberAt(const std::vector<std::string>& w, size_t i) {
    if (i >= w.size()) throw std::invalid_argument("missing argument " + std::to_string(i));
    size_t used = 0;
    double d = 0;
    try {
        d = std::stod(w[i], &used);
    } catch (const std::exception&) {
        // stod throws on text that starts no number and on a value outside double's range; both
        // end in the message below.
        used = 0;
    }
    // used is how many characters stod took. For "12x" that is 2 of 3, so a number with a tail is
    // refused instead of being cut short.
    if (used == 0 || used != w[i].size()) throw std::invalid_argument("not a number: " + w[i]);
    return d;
}

// count includes the command word, so a command with two arguments passes 3. RunScript's comma
// expressions run this check before they read any argument.
void Expect(const std::vector<std::string>& w, size_t count) {
    if (w.size() != count) throw std::invalid_argument("expected " + std::to_string(count - 1) + " arguments");
}

}  // namespace

// Stops at the first line that throws. What earlier lines did stays done, so a later call carries
// on with the same game. error is written only on failure and may be null.
bool Harness::RunScript(const std::string& text, std::string* error) {
    PrepareBetweenDays(text);
    std::istringstream in(text);
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        // Blank and comment lines count too, so an error names the line's place in the script
        // text.
        ++number;
        const std::vector<std::string> w = Words(line);
        if (w.empty()) continue;
        try {
            const std::string& c = w[0];
            if (c == "seed") Expect(w, 2), Seed(uint32_t(NumberAt(w, 1)));
            else if (c == "window") Expect(w, 3), Window(int(NumberAt(w, 1)), int(NumberAt(w, 2)));
            else if (c == "set") {
                Expect(w, 3);
                if (w[1].rfind("global.", 0) != 0) throw std::invalid_argument("only global.<name> can be set");
                // 7 is the length of "global.": "global.day" sets "day".
                SetGlobal(w[1].substr(7), NumberAt(w, 2));
            } else if (c == "start") Expect(w, 1), Start();
            else if (c == "press") Expect(w, 4), Press(int(NumberAt(w, 1)), NumberAt(w, 2), NumberAt(w, 3));
            else if (c == "move") Expect(w, 4), Move(int(NumberAt(w, 1)), NumberAt(w, 2), NumberAt(w, 3));
            else if (c == "release") Expect(w, 2), Release(int(NumberAt(w, 1)));
            else if (c == "key") Expect(w, 2), Key(int(NumberAt(w, 1)));
            else if (c == "step") Expect(w, 2), Step(int(NumberAt(w, 1)));
            else if (c == "draws") {
                Expect(w, 2);
                if (w[1] != "on" && w[1] != "off") throw std::invalid_argument("draws takes on or off");
                RecordDraws(w[1] == "on");
            }
            else if (c == "device") {
                Expect(w, 2);
                if (w[1] != "null" && w[1] != "gl") throw std::invalid_argument("device takes null or gl");
                NullDevice(w[1] == "null");
            } else if (c == "textures") {
                Expect(w, 2);
                if (w[1] != "game") throw std::invalid_argument("textures takes game");
                TexturesAsTheGameLoadsThem();
            } else if (c == "until") {
                if (w.size() < 3) throw std::invalid_argument("until takes a record text and a step count");
                std::string text = w[1];
                // The words between the command and the last one are joined by single spaces:
                // "until create obj_zbon_come 3000" looks for "create obj_zbon_come" for up to
                // 3000 steps.
                for (size_t i = 2; i + 1 < w.size(); ++i) text += " " + w[i];
                const int limit = int(NumberAt(w, w.size() - 1));
                if (!Until(text, limit))
                    throw std::runtime_error("until: \"" + text + "\" not seen in " + std::to_string(limit) + " steps");
            } else if (c == "monkey") Expect(w, 2), Monkey(int(NumberAt(w, 1)));
            else if (c == "shot") Expect(w, 2), Shot(w[1]);
            else if (c == "mem") Expect(w, 1), Mem();
            else if (RunBetweenDaysCommand(w, line)) {
            } else throw std::invalid_argument("unknown command " + c);
        } catch (const std::exception& e) {
            // Errors thrown by the harness's own methods land here as well as bad arguments, so
            // each gets its line number.
            if (error) *error = "line " + std::to_string(number) + ": " + e.what();
            return false;
        }
    }
    return true;
}

}  // namespace kitchen
