/*
 * Turns a map of named numbers into the save text and back. The writer puts the section line and
 * the version ahead of the values; the reader trims and checks line by line and stops at the first
 * fault, handing back its line number and no values. Whether a number is in range for its name is
 * left to the caller.
 */
#include "game/shell/save_format.h"

#include <charconv>
#include <cmath>
#include <sstream>

namespace {

std::string Trim(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return "";
    const size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

bool ParseNumber(const std::string& text, double* out) {
    const char* end = text.data() + text.size();
    // from_chars ignores the locale, so the decimal point is always a dot. It stops at the first
    // character it cannot use, hence the end test: "12x" fails. It also takes "inf" and "nan",
    // which isfinite refuses.
    auto [ptr, ec] = std::from_chars(text.data(), end, *out);
    return ec == std::errc() && ptr == end && std::isfinite(*out);
}

}  // namespace

std::string SaveFormat_Write(const std::map<std::string, double>& values) {
    std::string out = "[save]\nversion=" + std::to_string(kSaveFormatVersion) + "\n";
    for (const auto& [name, value] : values) {
        char buffer[64];
        auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
        out += name + "=" + std::string(buffer, ptr) + "\n";
    }
    return out;
}

SaveReadResult SaveFormat_Read(const std::string& text) {
    SaveReadResult r;
    // Editors that save UTF-8 often put a byte-order mark first.
    const bool bom = text.compare(0, 3, "\xEF\xBB\xBF") == 0;
    std::istringstream in(bom ? text.substr(3) : text);
    std::string raw;
    int line = 0;
    bool section = false, version = false;
    auto fail = [&](const std::string& why) {
        r.ok = false;
        r.errorLine = line;
        r.error = why;
        r.values.clear();
        return r;
    };
    while (std::getline(in, raw)) {
        ++line;
        const std::string s = Trim(raw);
        if (s.empty() || s[0] == ';' || s[0] == '#') continue;
        if (!section) {
            if (s != "[save]") return fail("expected [save]");
            section = true;
            continue;
        }
        const size_t eq = s.find('=');
        if (eq == std::string::npos) return fail("expected name=value");
        const std::string name = Trim(s.substr(0, eq));
        double value = 0;
        if (name.empty() || !ParseNumber(Trim(s.substr(eq + 1)), &value)) return fail("bad value for \"" + name + "\"");
        if (name == "version") {
            if (value != kSaveFormatVersion) return fail("unknown version");
            version = true;
        } else {
            // A name given twice keeps its last value.
            r.values[name] = value;
        }
    }
    if (!section || !version) {
        line = line == 0 ? 1 : line;
        return fail(section ? "no version" : "expected [save]");
    }
    r.ok = true;
    return r;
}
