// kavrasto_code_table FILE: writes the game's compiled-function table, one name a line in row order,
// for the data build (its CODE rows and the names the content's events bind to).
#include <cstdio>
#include <fstream>

#include "game/base/code_registry.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: kavrasto_code_table FILE\n", stderr);
        return 2;
    }
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    for (const VhlFunction& f : GameCode_Functions()) out << f.name << '\n';
    out.flush();
    if (!out) {
        std::fprintf(stderr, "kavrasto_code_table: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
