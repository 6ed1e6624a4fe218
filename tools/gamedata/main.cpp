// gamedata: builds a game data file from a manifest, or lists one.
//   gamedata build MANIFEST.json -o FILE
//   gamedata asm ASSEMBLY -o CODE.json     (the manifest's code entries from assembly text)
//   gamedata build CONTENT_FOLDER -o FILE [--code-table TABLE]
//   gamedata header CONTENT_FOLDER -o FILE
//   gamedata texts CONTENT_FOLDER -o FILE   (and upgrade_texts.h beside FILE)
//   gamedata fit CONTENT_FOLDER           (writes the upgrade descriptions' narrowing factors)
//   gamedata dump FILE [CONTENT_FOLDER]   (with the folder: each font's code points its texts need and lacks)
//   gamedata sheet FILE -o PNG            (every sprite's frames with its name, for review; fails naming
//                                          a sprite whose frames are all one picture or a flat rectangle)
#include <cstdio>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#include "runner/core/base/console.h"
#include "runner/core/gamedata/gamedata_file.h"
#include "tools/content/content_command.h"
#include "tools/content/content_sheet.h"
#include "tools/content/content_sheet_check.h"
#include "tools/content/upgrade_fit.h"
#include "tools/gamedata/bytecode_assembler.h"
#include "tools/gamedata/dump.h"
#include "tools/gamedata/gamedata_writer.h"
#include "tools/gamedata/manifest.h"
#include "tools/gamedata/whole_file.h"

static int usage() {
    std::fputs("usage: gamedata build MANIFEST.json|CONTENT_FOLDER -o FILE [--code-table TABLE]\n       gamedata asm ASSEMBLY -o CODE.json\n       gamedata header CONTENT_FOLDER -o FILE\n       gamedata texts CONTENT_FOLDER -o FILE\n       gamedata fit CONTENT_FOLDER\n       gamedata dump FILE [CONTENT_FOLDER]\n       gamedata sheet FILE -o PNG\n", stderr);
    return 2;
}

int main(int argc, char** argv) {
    Console_SetStdoutOutput(false);  // a failed test compile is reported once, by the error below
    try {
        if (argc == 7 && std::strcmp(argv[1], "build") == 0 && std::strcmp(argv[3], "-o") == 0 &&
            std::strcmp(argv[5], "--code-table") == 0 && ContentCommand_IsFolder(argv[2])) {
            ContentCommand_Build(argv[2], argv[4], ContentCode_ReadTable(argv[6]));
            return 0;
        }
        if (argc == 5 && std::strcmp(argv[1], "build") == 0 && std::strcmp(argv[3], "-o") == 0) {
            if (ContentCommand_IsFolder(argv[2])) ContentCommand_Build(argv[2], argv[4]);
            else GameData_WriteBuild(GameData_BuildAllFromManifest(argv[2]), argv[4]);
            return 0;
        }
        if (argc == 5 && std::strcmp(argv[1], "asm") == 0 && std::strcmp(argv[3], "-o") == 0) {
            std::string text;
            if (!GameData_ReadWholeFile(argv[2], text)) throw std::runtime_error(std::string("cannot read ") + argv[2]);
            std::vector<vmasm::CodeUnit> units;
            try {
                units = vmasm::AssembleFile(text);
            } catch (const std::invalid_argument& e) {
                throw std::runtime_error(std::string(argv[2]) + ": " + e.what());
            }
            const std::string json = vmasm::CodeEntriesJson(units);
            GameData_WriteFileAtomically(argv[4], std::vector<uint8_t>(json.begin(), json.end()));
            return 0;
        }
        if (argc == 5 && std::strcmp(argv[1], "header") == 0 && std::strcmp(argv[3], "-o") == 0) {
            ContentCommand_WriteHeader(argv[2], argv[4]);
            return 0;
        }
        if (argc == 5 && std::strcmp(argv[1], "texts") == 0 && std::strcmp(argv[3], "-o") == 0) {
            ContentCommand_WriteTextHeader(argv[2], argv[4]);
            return 0;
        }
        if (argc == 3 && std::strcmp(argv[1], "fit") == 0) {
            std::fputs(Upgrade_Fit(argv[2]).c_str(), stdout);
            return 0;
        }
        if (argc == 5 && std::strcmp(argv[1], "sheet") == 0 && std::strcmp(argv[3], "-o") == 0) {
            ContentSheet_Write(argv[2], argv[4]);
            const std::vector<std::string> faults = ContentSheet_Check(argv[2]);
            for (const std::string& f : faults) std::fprintf(stderr, "gamedata: sheet: %s\n", f.c_str());
            return faults.empty() ? 0 : 1;
        }
        if ((argc == 3 || argc == 4) && std::strcmp(argv[1], "dump") == 0) {
            int errors = 0;
            std::fputs(GameData_DumpText(GameDataFile::Load(argv[2]), &errors).c_str(), stdout);
            if (argc == 4) std::printf("fonts against %s/texts:\n%s", argv[3], ContentCommand_FontCoverage(argv[3], argv[2]).c_str());
            if (errors == 0) return 0;
            std::fprintf(stderr, "gamedata: %s: %d chunk%s could not be read (see the error lines)\n", argv[2], errors,
                         errors == 1 ? "" : "s");
            return 1;
        }
        return usage();
    } catch (const std::exception& e) {
        std::string text = e.what();
        if (text.empty() || text.back() != '\n') text += '\n';
        std::fprintf(stderr, "gamedata: %s", text.c_str());
        return 1;
    }
}
