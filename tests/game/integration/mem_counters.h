#pragma once
// The counters of a harness `mem` line by name.
#include <map>
#include <sstream>
#include <string>

struct MemCounters {
    std::map<std::string, long long> values;
    static MemCounters Parse(const std::string& line) {
        MemCounters c;
        std::istringstream in(line);
        std::string word;
        in >> word;  // "mem"
        for (std::string name; in >> name;) in >> c.values[name];
        return c;
    }
    long long At(const std::string& name) const { return values.count(name) ? values.at(name) : -1; }
};
