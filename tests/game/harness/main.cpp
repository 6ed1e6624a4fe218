// kitchen_run DATA SCRIPT: runs the game headless on DATA under SCRIPT and prints the record, a line
// per event with its step. The save area is a fresh folder below the system's temporary folder.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/game/harness/kitchen.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: kitchen_run DATA SCRIPT\n", stderr);
        return 2;
    }
    std::ifstream in(argv[2]);
    if (!in) {
        std::fprintf(stderr, "kitchen_run: cannot read %s\n", argv[2]);
        return 2;
    }
    const std::string script((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::filesystem::path scratch =
        std::filesystem::temp_directory_path() / ("kitchen_run." + std::to_string(getpid()));
    int code = 0;
    {
        kitchen::Harness harness(scratch, argv[1]);
        std::string error;
        if (!harness.RunScript(script, &error)) {
            std::fprintf(stderr, "kitchen_run: %s: %s\n", argv[2], error.c_str());
            code = 2;
        }
        for (const std::string& line : harness.Record()) std::printf("%s\n", line.c_str());
        if (code == 0 && !harness.Errors().empty()) code = 1;
    }
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
    return code;
}
