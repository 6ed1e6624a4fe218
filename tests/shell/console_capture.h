#pragma once
// Collects console lines through the output callback for the lifetime of the object.
#include <mutex>
#include <string>
#include <vector>

#include "runner/shell/console.h"

namespace shelltest {

class ConsoleCapture {
public:
    ConsoleCapture() {
        Lines().clear();
        Console_SetOutputCallback(&Record);
    }
    ~ConsoleCapture() { Console_SetOutputCallback(nullptr); }

    std::vector<std::string> Taken() {
        std::lock_guard<std::mutex> guard(Lock());
        return Lines();
    }
    bool Contains(const std::string& text) {
        for (const std::string& line : Taken())
            if (line.find(text) != std::string::npos) return true;
        return false;
    }

private:
    static std::mutex& Lock() {
        static std::mutex lock;
        return lock;
    }
    static std::vector<std::string>& Lines() {
        static std::vector<std::string> lines;
        return lines;
    }
    static void Record(const char* text) {
        std::lock_guard<std::mutex> guard(Lock());
        Lines().emplace_back(text);
    }
};

}  // namespace shelltest
