#pragma once
// Collects every console line through the output callback while alive. Lines may arrive from
// worker threads; the console calls Record under its own lock, so ours is never held across
// installing the callback.
#include <mutex>
#include <string>
#include <vector>

#include "runner/core/base/console.h"

namespace vhtest {

class ConsoleCapture {
public:
    ConsoleCapture() {
        Clear();
        Console_SetOutputCallback(&Record);
    }
    ~ConsoleCapture() { Console_SetOutputCallback(nullptr); }
    ConsoleCapture(const ConsoleCapture&) = delete;
    ConsoleCapture& operator=(const ConsoleCapture&) = delete;

    std::vector<std::string> Taken() const {
        std::lock_guard<std::mutex> guard(Lock());
        return Lines();
    }
    // Every line joined.
    std::string Text() const {
        std::string text;
        for (const std::string& line : Taken()) text += line;
        return text;
    }
    bool Contains(const std::string& text) const {
        for (const std::string& line : Taken())
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
    void Clear() {
        std::lock_guard<std::mutex> guard(Lock());
        Lines().clear();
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

}  // namespace vhtest
