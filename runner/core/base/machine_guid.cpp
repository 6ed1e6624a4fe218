/*
 * Takes the first non-blank first line from two id files tried in order, else the fixed text, and
 * copies it out, so the result is never an empty string.
 */
#include "runner/core/base/machine_guid.h"

#include <cctype>
#include <cstring>
#include <fstream>
#include <string>

#include "runner/core/memory_manager.h"

namespace {

std::string ReadFirstLine(const char* path) {
    std::ifstream in(path);
    std::string line;
    // A missing, unreadable or blank file gives an empty string, which sends the caller to its
    // next source.
    if (!in || !std::getline(in, line)) return {};
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
    return line;
}

}  // namespace

char* OS_GetMachineGuid() {
    std::string id = ReadFirstLine("/etc/machine-id");
    if (id.empty()) id = ReadFirstLine("/var/lib/dbus/machine-id");
    if (id.empty()) id = "varnholt-unknown-machine-0000";
    char* out = static_cast<char*>(VH_ALLOC(id.size() + 1));
    std::memcpy(out, id.c_str(), id.size() + 1);
    return out;
}
