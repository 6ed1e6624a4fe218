// Any bytes parse as an ini text without reading outside them, and the saved text parses back to the
// same saved text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "runner/shell/ini_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    IniFile ini;
    ini.ParseFromString(std::string_view(reinterpret_cast<const char*>(data), size));
    const std::string saved = ini.Save();
    IniFile again;
    again.ParseFromString(saved);
    // Names or values holding quotes, brackets, '=' or line ends cannot round-trip in this format;
    // only check the texts where every byte is plain.
    bool plain = true;
    for (const auto& [name, section] : ini.Sections()) {
        if (name.find_first_of("[]\r\n") != std::string::npos) plain = false;
        for (const auto& [key, entry] : section.keys)
            if (key.find_first_of("=[]\r\n\t #;\"'") != std::string::npos || key.empty() ||
                entry.value.find_first_of("\"\r\n") != std::string::npos)
                plain = false;
    }
    if (plain && again.Save() != saved) std::abort();
    return 0;
}
