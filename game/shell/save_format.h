#pragma once
// The text of "save.dat": ini-like, a "[save]" section, a "version" key, then one "name=value" line
// per saved global (numbers in shortest round-trip form). game/shell/README.md describes it.
#include <map>
#include <string>

constexpr int kSaveFormatVersion = 1;

std::string SaveFormat_Write(const std::map<std::string, double>& values);

struct SaveReadResult {
    bool ok = false;
    int errorLine = 0;  // 1-based line of the first fault when not ok
    std::string error;
    std::map<std::string, double> values;
};
// A leading UTF-8 byte-order mark is skipped. Blank lines and lines starting with ";" or "#" are skipped; anything else must be the section
// line (first), "version=1", or "name=number" with a finite number. Unknown names are kept (a newer
// game may have written them) but not used.
SaveReadResult SaveFormat_Read(const std::string& text);
