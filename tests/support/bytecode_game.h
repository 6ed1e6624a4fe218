#pragma once
// A tool-written game whose one object runs assembled bytecode: object "obj_vm" placed once (id
// 100001 at 1, 2) in room "rm_vm"; its Create event is unit "unit_0" with two locals. Header only:
// its includers link the gamedata tool and the shell's code chunk reader.
#include <string>
#include <vector>

#include "runner/core/gamedata/gamedata_file.h"
#include "runner/core/gamedata/gamedata_tags.h"
#include "runner/shell/gamedata/gamedata_code.h"
#include "runner/shell/gamedata/gamedata_general.h"
#include "tests/support/bytecode_assembler.h"
#include "tools/gamedata/manifest.h"

namespace vmasm {

// The manifest; `at` gives the bytecode's file offset (empty: not known yet, links at 0).
inline std::string GameManifest(const Unit& unit, const std::vector<std::string>& strings, uint32_t at) {
    std::string variables, texts;
    for (const VariableUse& use : unit.variables)
        variables += (variables.empty() ? "" : ", ") + std::string(R"({"name": ")") + use.name +
                     R"(", "kind": -1, "occurrences": 1, "first": )" + std::to_string(at ? at + use.at : 0) + "}";
    for (const std::string& s : strings) texts += (texts.empty() ? "\"" : ", \"") + s + "\"";
    return R"({"general": {"name": "VmTest"}, "strings": [)" + texts +
           R"(], "code": [{"name": "unit_0", "locals": 2, "bytecode": ")" + unit.Hex() +
           R"("}], "objects": [{"name": "obj_vm", "events": [{"type": "Create", "number": 0, "code": 0}]}],)"
           R"( "rooms": [{"name": "rm_vm", "instances": [{"x": 1, "y": 2, "object": "obj_vm"}]}])" +
           (variables.empty() ? "" : R"(, "variables": {"entries": [)" + variables + "]}") + "}";
}

// Builds the game twice: the second time the variable links name their places in the code.
inline std::vector<uint8_t> BuildGame(const std::string& create, const std::vector<std::string>& strings) {
    const Unit unit = Assemble(create, strings);
    const GameDataFile probe = GameDataFile::FromBytes(GameData_BuildFromManifestText(GameManifest(unit, strings, 0)));
    const uint32_t at =
        GameData_ReadCode(probe, *probe.Find(GameData_Tag("CODE")), kGameDataFormatVersion).at(0).bytecodeOffset;
    return GameData_BuildFromManifestText(GameManifest(unit, strings, at));
}

}  // namespace vmasm
